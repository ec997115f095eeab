// Ray casts from nodes, fans of rays, and the forward-casting component.
#include "kit/utilities/DRay.h"

#include <gtest/gtest.h>

#include "tests/host/TestHost.h"

namespace UtilitiesTests {
namespace {
using Platform::BoxCollider;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;
using Platform::Testing::TestHost;
using RayUtil = Tessel::Utilities::DRay;

// 50 frames per second: one fixed step per frame.
class RayScene : public ::testing::Test {
protected:
    // Declared before `world`, whose initialiser adds the physics system to this host's engine.
    TestHost host{Platform::EngineConfig{50, 4}};
    Platform::PhysicsWorld* world = host.GetEngine().AddSystem<Platform::PhysicsWorld>();

    // The box is 2 units wide and centred on `at`, so a wall at z = 5 has its near face at z = 4.
    // The distances in the tests follow from that.
    SceneObject* Wall(const std::string& name, const Vector3& at, int layer = 0) {
        SceneObject* o = host.CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->layer = layer;
        o->AddComponent<BoxCollider>()->size = {2, 2, 2};
        return o;
    }
    Transform& Eye(const Vector3& at = {0, 0, 0}) {
        SceneObject* o = host.CreateObject("eye");
        o->GetTransform().SetPosition(at);
        return o->GetTransform();
    }
};

TEST_F(RayScene, GetHitReportsTheNearestColliderWithinTheLength) {
    SceneObject* near = Wall("near", {0, 0, 5});
    Wall("far", {0, 0, 9});
    Transform& eye = Eye();
    // The direction is 3 units long, yet the distance comes back as 4: its length affects neither
    // the reach nor the reported distance.
    auto hit = RayUtil::GetHit(eye, {0, 0, 3}, 10, Platform::Physics::AllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetSceneObject(), near);
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
    // The face is 4 units away, so 3.9 falls just short and 4.1 just reaches it.
    EXPECT_FALSE(RayUtil::GetHit(eye, {0, 0, 1}, 3.9f, Platform::Physics::AllLayers));
    EXPECT_TRUE(RayUtil::IsHit(eye, {0, 0, 1}, 4.1f, Platform::Physics::AllLayers));
    EXPECT_FALSE(RayUtil::IsHit(eye, {0, 0, -1}, 100, Platform::Physics::AllLayers));
}

TEST_F(RayScene, TheMaskSelectsLayers) {
    Wall("onEight", {0, 0, 5}, 8);
    Transform& eye = Eye();
    // The mask holds one bit per layer: layer 8 is matched by 1 << 8 and not by 1 << 9.
    EXPECT_TRUE(RayUtil::IsHit(eye, {0, 0, 1}, 10, 1 << 8));
    EXPECT_FALSE(RayUtil::IsHit(eye, {0, 0, 1}, 10, 1 << 9));
}

TEST_F(RayScene, ForwardFollowsTheNodesRotation) {
    Wall("right", {5, 0, 0});
    Transform& eye = Eye();
    EXPECT_FALSE(RayUtil::IsForwardHit(eye, 10, Platform::Physics::AllLayers));
    // A quarter turn about the vertical swings forward from +z to +x, onto the wall that the cast
    // before the turn missed.
    eye.SetEulerAngles({0, 90, 0});
    auto hit = RayUtil::GetForwardHit(eye, 10, Platform::Physics::AllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetSceneObject()->Name(), "right");
}

TEST_F(RayScene, AFanTurnsAboutTheVerticalAndAveragesTheHitAngles) {
    Wall("ahead", {0, 0, 5});
    Wall("right", {5, 0, 0});
    Transform& eye = Eye();
    // Four rays split the full circle into steps of 90 degrees, starting at the given direction
    // and turning toward +x. Those at 0 and 90 hit, and their average is 45. Turning the other way
    // would meet the right-hand wall at 270 and average 135.
    const auto hits = RayUtil::GetHitAngular(eye, {0, 0, 1}, 10, Platform::Physics::AllLayers, 4);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->GetSceneObject()->Name(), "ahead");
    EXPECT_EQ(hits[1].collider->GetSceneObject()->Name(), "right");
    EXPECT_TRUE(RayUtil::IsHitAngular(eye, {0, 0, 1}, 10, Platform::Physics::AllLayers, 4));
    auto average = RayUtil::GetAverageHitAngle(eye, {0, 0, 1}, 10, Platform::Physics::AllLayers, 4);
    ASSERT_TRUE(average);
    EXPECT_NEAR(*average, 45.0f, 1e-4f);
}

TEST_F(RayScene, AFanWithoutHitsOrWithoutRaysFindsNothing) {
    Transform& eye = Eye();
    EXPECT_TRUE(RayUtil::GetHitAngular(eye, {0, 0, 1}, 10, Platform::Physics::AllLayers).empty());
    EXPECT_FALSE(RayUtil::GetAverageHitAngle(eye, {0, 0, 1}, 10, Platform::Physics::AllLayers));
    Wall("ahead", {0, 0, 5});
    // A ray count of 0 finds nothing even though a wall stands straight ahead.
    EXPECT_FALSE(RayUtil::IsHitAngular(eye, {0, 0, 1}, 10, Platform::Physics::AllLayers, 0));
}

// Creates the casting component with a reach of 10, enough for a wall at z = 5. A delay of -1
// casts on every step, 0 never casts, and a positive n casts in frames divisible by n.
Tessel::DRay* Caster(TestHost& host, float checkFramesDelay) {
    auto* ray = host.CreateObject("caster")->AddComponent<Tessel::DRay>();
    ray->_distance = 10;
    ray->_checkFramesDelay = checkFramesDelay;
    return ray;
}

TEST_F(RayScene, TheComponentCastsEveryStepByDefault) {
    Wall("ahead", {0, 0, 5});
    Tessel::DRay* ray = Caster(host, -1);
    // Nothing is cast on creation; the result stays empty until the first step.
    EXPECT_FALSE(ray->IsHit());
    host.Step();
    EXPECT_TRUE(ray->IsHit());
    ASSERT_TRUE(ray->Hit());
    EXPECT_EQ(ray->Hit()->collider->GetSceneObject()->Name(), "ahead");
}

TEST_F(RayScene, TheComponentCastsOnlyInFramesThatAreMultiplesOfItsDelay) {
    SceneObject* wall = Wall("ahead", {0, 0, 5});
    Tessel::DRay* ray = Caster(host, 3);
    host.Step(2);
    EXPECT_FALSE(ray->IsHit());
    host.Step();  // frame 3
    EXPECT_TRUE(ray->IsHit());
    // Moves the wall out of the ray's path between two casts. The old hit must survive frames 4
    // and 5, and the miss in frame 6 must clear it.
    wall->GetTransform().SetPosition({0, 50, 5});
    host.Step(2);  // frames 4 and 5 keep the old result
    EXPECT_TRUE(ray->IsHit());
    host.Step();  // frame 6
    EXPECT_FALSE(ray->IsHit());
    EXPECT_FALSE(ray->Hit());
}

TEST_F(RayScene, AZeroDelayNeverCasts) {
    Wall("ahead", {0, 0, 5});
    Tessel::DRay* ray = Caster(host, 0);
    host.Step(10);
    EXPECT_FALSE(ray->IsHit());
}

TEST_F(RayScene, AKeptHitReadsNullOnceItsColliderIsDestroyed) {
    SceneObject* wall = Wall("ahead", {0, 0, 5});
    Tessel::DRay* ray = Caster(host, 0);
    ray->_checkFramesDelay = -1;
    host.Step();
    // Stops further casting once one hit has been stored, so that a later cast can't replace the
    // hit under test.
    ray->_checkFramesDelay = 0;
    Platform::DestroyImmediate(wall);
    ASSERT_TRUE(ray->Hit());
    // The stored hit itself stays, with its distance; only the links to the destroyed objects read
    // as null.
    EXPECT_EQ(ray->Hit()->collider, nullptr);
    EXPECT_EQ(ray->Hit()->transform, nullptr);
    EXPECT_NEAR(ray->Hit()->distance, 4.0f, 1e-3f);
}

}  // namespace
}  // namespace UtilitiesTests
