// The named-layer table and masks built from names.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Errors.h"
#include "platform/physics/Physics.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;

// Exercises the static table that maps layer names to numbers and the integer masks built from it.
// Names set through it would outlast a test, so the teardown resets them after each one. A table
// of cases covers lookup both ways, and the other tests cover masks, renaming and refusals,
// counting warnings through the captured log.
class Layers : public ::testing::Test {
protected:
    void TearDown() override { LayerMask::ResetLayerNames(); }
    LogCapture logs;
};

struct NameCase {
    const char* name;
    int layer;
};

class LayerNames : public Layers, public ::testing::WithParamInterface<NameCase> {};

TEST_P(LayerNames, BuiltInNamesMapToTheirLayers) {
    const NameCase& c = GetParam();
    EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer);
    // Names expected to give -1 have no layer to look up in reverse.
    if (c.layer >= 0) {
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
}

// The lower-case entry expects -1, so lookup is case-sensitive.
INSTANTIATE_TEST_SUITE_P(Table, LayerNames,
                         ::testing::Values(NameCase{"Default", 0}, NameCase{"TransparentFX", 1},
                                           NameCase{"Ignore Raycast", 2}, NameCase{"Water", 4}, NameCase{"UI", 5},
                                           NameCase{"Cars", -1}, NameCase{"", -1}, NameCase{"default", -1}));

TEST_F(Layers, GetMaskCombinesNamedLayersAndWarnsAboutUnknownOnes) {
    EXPECT_EQ(LayerMask::GetMask("Default"), 1);
    // Each layer contributes 1 << layer: Water is 1 << 4 = 16 and UI is 1 << 5 = 32.
    EXPECT_EQ(LayerMask::GetMask("Default", "Water", "UI"), 1 | 16 | 32);
    EXPECT_EQ(LayerMask::GetMask("Default", "Nope"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "LayerMask.GetMask: no layer is named 'Nope'"), 1);
    EXPECT_EQ(LayerMask::GetMask({}), 0);
    LayerMask mask = LayerMask::GetMask("Water");
    EXPECT_EQ(mask.value, 16);
    EXPECT_EQ(static_cast<int>(mask), 16);
}

TEST_F(Layers, ConfiguredNamesCanBeUsedUpToLayer31AndReset) {
    LayerMask::SetLayerName(8, "Cars");
    LayerMask::SetLayerName(31, "Last");
    EXPECT_EQ(LayerMask::NameToLayer("Cars"), 8);
    // Bit 31 is the sign bit of an int, so it is shifted as unsigned and then cast.
    EXPECT_EQ(LayerMask::GetMask("Cars", "Last"), (1 << 8) | static_cast<int>(1u << 31));
    LayerMask::SetLayerName(8, "");
    EXPECT_EQ(LayerMask::NameToLayer("Cars"), -1);
    LayerMask::ResetLayerNames();
    EXPECT_EQ(LayerMask::NameToLayer("Last"), -1);
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
}

TEST_F(Layers, FixedOrOutOfRangeLayersAndTakenNamesAreRefused) {
    // Layers 0 and 2 have fixed names; -1 and 32 lie just outside the range 0 to 31.
    for (int layer : {0, 2, -1, 32}) {
        try {
            LayerMask::SetLayerName(layer, "X");
            ADD_FAILURE() << "layer " << layer << " was accepted";
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "layer");
        }
    }
    // Layer 9 is free here, so the refusal comes from the name, which layer 4 already holds.
    EXPECT_THROW(LayerMask::SetLayerName(9, "Water"), InvalidOperationException);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
}

}  // namespace
