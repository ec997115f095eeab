// A curve over an input range, and its registration as data.
#include "kit/utilities/RangeCurve.h"

#include <gtest/gtest.h>

#include <ostream>

#include "kit/utilities/UtilitiesTypes.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "runtime/RuntimeTypes.h"

namespace UtilitiesTests {
namespace {
using Platform::AnimationCurve;
using Tessel::Utilities::RangeCurve;

// The curve is the straight line from (0, 0) to (1, 1), so a result is simply the position within
// the range times the factor.
RangeCurve Linear(float factor, Platform::Vector2 range) {
    RangeCurve c;
    c.factor = factor;
    c.curve = AnimationCurve::Linear(0, 0, 1, 1);
    c.range = range;
    return c;
}

TEST(RangeCurve, MinAndMaxAcceptTheEndsInEitherOrder) {
    // The larger end is given first, so Min and Max have to compare the two and not just read x
    // and y.
    const RangeCurve c = Linear(1, {20, 10});
    EXPECT_EQ(c.Min(), 10.0f);
    EXPECT_EQ(c.Max(), 20.0f);
}

struct ComputeCase {
    float value;
    float expected;
};
void PrintTo(const ComputeCase& c, std::ostream* os) { *os << c.value << " gives " << c.expected; }
class RangeCurveCompute : public ::testing::TestWithParam<ComputeCase> {};

TEST_P(RangeCurveCompute, MapsTheRangeOntoTheCurveAndScales) {
    // The reversed range must work as 10 to 20. For 17.5 the position is (17.5 - 10) / 10 = 0.75,
    // and the factor 2 makes it 1.5. Values outside, such as 5 and 99, give the results of the
    // nearest end, 0 and 2.
    const RangeCurve c = Linear(2, {20, 10});
    EXPECT_NEAR(c.Compute(GetParam().value), GetParam().expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(TenToTwenty, RangeCurveCompute,
                         ::testing::Values(ComputeCase{5, 0}, ComputeCase{10, 0}, ComputeCase{15, 1},
                                           ComputeCase{17.5f, 1.5f}, ComputeCase{20, 2}, ComputeCase{99, 2}));

TEST(RangeCurve, AnEmptyRangeReadsTheCurveStartAtItsPoint) {
    RangeCurve c = Linear(3, {5, 5});
    // The curve starts at 0.5 so that its start can be told apart from zero. With no span to
    // divide by, 5 and anything below read the start, 0.5 * 3 = 1.5, and anything above reads the
    // end, 1 * 3 = 3.
    c.curve = AnimationCurve::Linear(0, 0.5f, 1, 1);
    EXPECT_FLOAT_EQ(c.Compute(5), 1.5f);
    EXPECT_FLOAT_EQ(c.Compute(4), 1.5f);
    EXPECT_FLOAT_EQ(c.Compute(6), 3.0f);
}

TEST(RangeCurve, IsRegisteredAsARecordWithItsFields) {
    // A registry of its own keeps the test independent of other registrations. Check further down
    // covers all three groups registered here together.
    Platform::TypeRegistry registry;
    Platform::RegisterPhysicsTypes(registry);
    Kavo::Global::RegisterRuntimeTypes(registry);
    Tessel::Utilities::RegisterUtilitiesTypes(registry);
    const Platform::TypeInfo* type = registry.FindType("RangeCurve");
    // ASSERT ends the test here, because the next lines dereference the pointer.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Category(), Platform::TypeCategory::Struct);
    for (const char* field : {"factor", "curve", "range"}) EXPECT_TRUE(type->FindField(field)) << field;
    // The range field must also carry the minMax mark in its type data, not just be present.
    EXPECT_TRUE(type->FindField("range").field->minMax);
    EXPECT_TRUE(registry.Check().empty());
    // Reports each problem as a failure of its own, since the line above only tells that there are
    // some.
    for (const std::string& problem : registry.Check()) ADD_FAILURE() << problem;
}

TEST(UtilitiesTypes, RegisterTheRayComponentAndTheOverlapRecord) {
    Platform::TypeRegistry registry;
    Platform::RegisterPhysicsTypes(registry);
    Kavo::Global::RegisterRuntimeTypes(registry);
    Tessel::Utilities::RegisterUtilitiesTypes(registry);
    const Platform::TypeInfo* ray = registry.FindType("DRay");
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(ray->Category(), Platform::TypeCategory::Component);
    // The lookup goes by registered names, so this checks that the base type is recorded along
    // with the component.
    EXPECT_TRUE(registry.IsA("DRay", "SmartScriptAlloc"));
    for (const char* field : {"_layer", "_distance", "_checkFramesDelay"}) EXPECT_TRUE(ray->FindField(field)) << field;
    const Platform::TypeInfo* overlap = registry.FindType("OverlapSettings");
    ASSERT_NE(overlap, nullptr);
    for (const char* field : {"searchLayer", "unitRoot", "overlapType", "boxSize", "positionOffset", "sphereRadius",
                              "gizmosColor", "drawGizmos"})
        EXPECT_TRUE(overlap->FindField(field)) << field;
    const Platform::EnumInfo* type = registry.FindEnum("OverlapType");
    ASSERT_NE(type, nullptr);
    // Starts at a value other than the expected one, so a ValueOf that never wrote to it could not
    // pass the last check.
    std::int64_t sphere = -1;
    EXPECT_TRUE(type->ValueOf("Sphere", sphere));
    EXPECT_EQ(sphere, 1);
}

}  // namespace
}  // namespace UtilitiesTests
