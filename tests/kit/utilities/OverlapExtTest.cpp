// Overlap queries around a root node into the fixed slots of OverlapSettings.
#include "kit/utilities/OverlapExt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/host/TestHost.h"

namespace UtilitiesTests {
namespace {
using Development::Global::Code::System::OverlapExt;
using Development::Global::Code::System::OverlapSettings;
using Development::Global::Code::System::OverlapType;
using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::TestHost;

// GoogleTest builds a new fixture for each test, so no colliders carry over from one test to the
// next.
class OverlapScene : public ::testing::Test {
protected:
    TestHost host;
    // Members are initialised in the order they are declared, so host must stay above this line.
    // The overlap tests need this system in the engine to have colliders to query.
    Platform::PhysicsWorld* world = host.GetEngine().AddSystem<Platform::PhysicsWorld>();

    // The ball reaches 0.25 beyond its centre, so it can touch a query shape even when its centre
    // lies outside. The layer is an index here, not a mask.
    SceneObject* Ball(const std::string& name, const Vector3& at, int layer = 0) {
        SceneObject* o = host.CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->layer = layer;
        o->AddComponent<Platform::SphereCollider>()->radius = 0.25f;
        return o;
    }
    // Only the first size slots hold results of the last query. The names are sorted so that the
    // tests do not depend on the order in which colliders were found.
    std::vector<std::string> Found(const OverlapSettings& s) {
        std::vector<std::string> names;
        for (int i = 0; i < s.size; ++i) names.push_back(s.Colliders[static_cast<std::size_t>(i)]->GetSceneObject()->Name());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(OverlapScene, SphereIsCentredOnTheRootPlusTheOffset) {
    SceneObject* root = host.CreateObject("unit");
    root->GetTransform().SetPosition({10, 0, 0});
    Ball("close", {11, 0, 0});
    Ball("shifted", {10, 0, 3});
    OverlapSettings s;
    s.unitRoot = root;
    s.overlapType = OverlapType::Sphere;
    s.sphereRadius = 1.0f;
    // The sphere of radius 1 around (10, 0, 0) touches the ball at x 11, while the ball at z 3
    // begins at 2.75. With the offset the centre moves to (10, 0, 3) and the two change places.
    OverlapExt::PerformOverlap(s);
    EXPECT_EQ(Found(s), (std::vector<std::string>{"close"}));
    s.positionOffset = {0, 0, 3};
    OverlapExt::PerformOverlap(s);
    EXPECT_EQ(Found(s), (std::vector<std::string>{"shifted"}));
}

TEST_F(OverlapScene, BoxIsHalfItsSizeAroundTheCentreAndTurnsWithTheRoot) {
    SceneObject* root = host.CreateObject("unit");
    Ball("alongZ", {0, 0, 3});
    OverlapSettings s;
    s.unitRoot = root;
    s.overlapType = OverlapType::Box;
    // A full size of 8 reaches 4 each way along z, so the ball at z 3 is inside.
    s.boxSize = {1, 1, 8};
    OverlapExt::PerformOverlap(s);
    EXPECT_EQ(Found(s), (std::vector<std::string>{"alongZ"}));
    // After a quarter turn about y the long side lies along x and the box reaches only 0.5 along
    // z. The ball drops out, and its old slot must be cleared too.
    root->GetTransform().SetEulerAngles({0, 90, 0});
    OverlapExt::PerformOverlap(s);
    EXPECT_EQ(s.size, 0);
    EXPECT_EQ(s.Colliders[0], nullptr);
}

TEST_F(OverlapScene, TheSearchLayerFiltersAndAtMostThirtyTwoAreWritten) {
    SceneObject* root = host.CreateObject("unit");
    // The 40 balls sit between x 0 and 0.39, all inside the default radius of 0.8, so there are
    // more matches than slots.
    for (int i = 0; i < 40; ++i) Ball("b" + std::to_string(i), {0.01f * static_cast<float>(i), 0, 0}, 3);
    Ball("other", {0, 0, 0}, 4);
    OverlapSettings s;
    s.unitRoot = root;
    s.overlapType = OverlapType::Sphere;
    // The search layer is a bit mask while an object's layer is an index, hence the shift.
    s.searchLayer = 1 << 4;
    OverlapExt::PerformOverlap(s);
    EXPECT_EQ(Found(s), (std::vector<std::string>{"other"}));
    s.searchLayer = 1 << 3;
    OverlapExt::PerformOverlap(s);
    EXPECT_EQ(s.size, OverlapSettings::kSlots);
    for (Platform::Collider* c : s.Colliders) EXPECT_EQ(c->GetSceneObject()->layer, 3);
}

TEST_F(OverlapScene, AMissingRootLeavesTheSettingsAlone) {
    OverlapSettings s;
    // A marker value: a query that ran would replace it with its own count, so finding 5
    // afterwards shows that the settings were not touched. The same holds below for a root that
    // was set and then destroyed.
    s.size = 5;
    EXPECT_NO_THROW(OverlapExt::PerformOverlap(s));
    EXPECT_EQ(s.size, 5);
    SceneObject* root = host.CreateObject("unit");
    s.unitRoot = root;
    Platform::DestroyImmediate(root);
    OverlapExt::PerformOverlap(s);
    EXPECT_EQ(s.size, 5);
}

TEST_F(OverlapScene, AnUnknownOverlapTypeFailsNamingIt) {
    OverlapSettings s;
    s.unitRoot = host.CreateObject("unit");
    // No enumerator has the value 7, so the call has to reject it rather than fall back to one of
    // the known shapes.
    s.overlapType = static_cast<OverlapType>(7);
    try {
        OverlapExt::PerformOverlap(s);
        FAIL() << "expected an out-of-range error";
    } catch (const Platform::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "overlapType");
    }
}

TEST(OverlapSettings, DefaultsHoldThirtyTwoEmptySlotsAndARadiusOfPointEight) {
    OverlapSettings s;
    EXPECT_EQ(s.Colliders.size(), 32u);
    EXPECT_EQ(s.size, 0);
    EXPECT_FLOAT_EQ(s.sphereRadius, 0.8f);
    EXPECT_EQ(s.overlapType, OverlapType::Box);
    // Pins the number behind the name, since changing it would alter the meaning of any value kept
    // as a number.
    EXPECT_EQ(static_cast<int>(OverlapType::Sphere), 1);
}

}  // namespace
}  // namespace UtilitiesTests
