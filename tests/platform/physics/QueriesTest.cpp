// Ray casts, sphere casts and overlap queries: what they report and how masks and triggers filter them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/platform/physics/PhysicsFixture.h"

namespace {
using namespace Platform;
using Platform::Testing::PhysicsTest;

// Places boxes and spheres in the fixture's world and checks what the static Physics queries
// report about them. Most tests use distances worked out from box faces, then vary the mask,
// trigger setting or length so that a query just reaches or just misses. Parameterised suites
// cover mask and trigger combinations and degenerate rays. Two tests outside the fixture build
// their own host, since they need a world that does not sync by itself, or no world.
class PhysicsQueries : public PhysicsTest {
protected:
    SceneObject* OnLayer(SceneObject* o, int layer) {
        // Callers change the layer after the collider has been added, so queries have to pick up
        // the later value. Returning the object lets the call wrap BoxObject.
        o->layer = layer;
        return o;
    }
    // Keeps the order in which the query reported the colliders, so comparisons against a list
    // check order as well as content.
    std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> names;
        for (Collider* c : colliders) names.push_back(c->GetSceneObject()->Name());
        return names;
    }
};

TEST_F(PhysicsQueries, RaycastReportsPointNormalDistanceColliderBodyAndTransform) {
    // Centred at z = 10 and 2 deep, so the face towards the origin is at z = 9.
    SceneObject* wall = BoxObject("wall", {0, 0, 10}, {4, 4, 2});
    Rigidbody* body = Body(wall, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.transform, &wall->GetTransform());
    // The other overloads agree.
    RaycastHit again;
    // The direction has length 3 but the distance stays 9: it is measured in world units, not in
    // multiples of the direction.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 3}, again, 100.0f));
    EXPECT_NEAR(again.distance, 9.0f, 1e-3f);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 8.5f));
}

struct MaskCase {
    const char* name;
    int mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    const char* expected;  // name of the nearest object hit, "" for none
};

class PhysicsRayMasks : public PhysicsQueries, public ::testing::WithParamInterface<MaskCase> {};

// Along +z: a trigger (Default) at 3, a box (Default) at 6, a box on layer 8 at 9, one on Ignore Raycast at 12.
TEST_P(PhysicsRayMasks, LayerMaskAndTriggerSettingPickTheNearestHit) {
    const MaskCase& c = GetParam();
    BoxObject("zone", {0, 0, 3}, {1, 1, 1}, true);
    BoxObject("near", {0, 0, 6}, {1, 1, 1});
    OnLayer(BoxObject("far", {0, 0, 9}, {1, 1, 1}), 8);
    OnLayer(BoxObject("hidden", {0, 0, 12}, {1, 1, 1}), 2);
    // Set in every case, because the UseGlobal cases read it and the Collide and Ignore cases must
    // win over it.
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit, c.mask, c.triggers);
    // The collider is read only after a hit; a miss leaves nothing to dereference and compares as
    // an empty name.
    EXPECT_EQ(found ? hit.collider->GetSceneObject()->Name() : std::string(), c.expected);
}

// The mask is applied as well as the trigger setting. ~1 clears only bit 0, which drops the zone
// at 3 and the box at 6, so the box on layer 8 at 9 is nearest. With mask 0 even Collide finds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRayMasks,
    ::testing::Values(
        MaskCase{"DefaultLayersHitTriggersByDefault", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, "zone"},
        MaskCase{"IgnoringTriggers", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, "near"},
        MaskCase{"GlobalSettingOff", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, "near"},
        MaskCase{"CollideOverridesGlobalOff", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide, false, "zone"},
        MaskCase{"OnlyLayer8", 1 << 8, QueryTriggerInteraction::UseGlobal, true, "far"},
        MaskCase{"OnlyIgnoreRaycast", Physics::IgnoreRaycastLayer, QueryTriggerInteraction::UseGlobal, true, "hidden"},
        MaskCase{"LayersWithoutDefault", ~1, QueryTriggerInteraction::UseGlobal, true, "far"},
        MaskCase{"EmptyMask", 0, QueryTriggerInteraction::Collide, true, ""}),
    [](const ::testing::TestParamInfo<MaskCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsQueries, DefaultRaycastLayersLeaveOutIgnoreRaycast) {
    OnLayer(BoxObject("hidden", {0, 0, 5}, {1, 1, 1}), 2);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50.0f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50.0f, Physics::AllLayers));
}

TEST_F(PhysicsQueries, RaycastAllIsNearestFirstAndNonAllocWritesAtMostItsBuffer) {
    // Created farthest first, so a nearest-first result cannot come from creation order.
    for (int i = 4; i >= 1; --i) BoxObject("box" + std::to_string(i), {0, 0, 3.0f * i}, {1, 1, 1});
    std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_EQ(all.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all[static_cast<std::size_t>(i)].collider->GetSceneObject()->Name(), "box" + std::to_string(i + 1));
        // Box n is centred at 3n with half a unit in front of its centre, giving distances 2.5,
        // 5.5, 8.5 and 11.5.
        EXPECT_NEAR(all[static_cast<std::size_t>(i)].distance, 3.0f * (i + 1) - 0.5f, 1e-3f);
    }
    std::array<RaycastHit, 2> two;
    // Four boxes lie on the ray but the return value is the number written, and the two kept are
    // the nearest.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, two, 100.0f), 2);
    EXPECT_EQ(two[0].collider->GetSceneObject()->Name(), "box1");
    EXPECT_EQ(two[1].collider->GetSceneObject()->Name(), "box2");
    std::array<RaycastHit, 8> eight;
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, eight, 100.0f), 4);
    EXPECT_EQ(eight[4].collider, nullptr);  // untouched past the count
    // An empty span has no room, so the count is 0 although the ray crosses four boxes.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, std::span<RaycastHit>(), 100.0f), 0);
}

TEST_F(PhysicsQueries, RayStartingInsideAColliderDoesNotHitThatCollider) {
    // Spans -2 to 2 on each axis, so the ray starts inside and leaves through the face at z = 2
    // without reporting it.
    BoxObject("room", {0, 0, 0}, {4, 4, 4});
    BoxObject("beyond", {0, 0, 10}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.collider->GetSceneObject()->Name(), "beyond");
}

struct BadRay {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float distance;
};

class PhysicsBadRays : public PhysicsQueries, public ::testing::WithParamInterface<BadRay> {};

TEST_P(PhysicsBadRays, DegenerateRaysFindNothing) {
    BoxObject("box", {0, 0, 5}, {1, 1, 1});
    const BadRay& r = GetParam();
    RaycastHit hit;
    // The single-hit and the list form must both reject the ray.
    EXPECT_FALSE(Physics::Raycast(r.origin, r.direction, r.distance, hit));
    EXPECT_TRUE(Physics::RaycastAll(r.origin, r.direction, r.distance).empty());
}

// NaN fails every ordered comparison, so a plain test for distance <= 0 would let it through. The
// last case is a well-formed ray that ends at 4.4, just before the box's face at 4.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBadRays,
    ::testing::Values(BadRay{"ZeroDirection", {0, 0, 0}, {0, 0, 0}, 10.0f},
                      BadRay{"ZeroDistance", {0, 0, 0}, {0, 0, 1}, 0.0f},
                      BadRay{"NegativeDistance", {0, 0, 0}, {0, 0, 1}, -5.0f},
                      BadRay{"NaNDistance", {0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::quiet_NaN()},
                      BadRay{"NaNOrigin", {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {0, 0, 1}, 10.0f},
                      BadRay{"TooShort", {0, 0, 0}, {0, 0, 1}, 4.4f}),
    [](const ::testing::TestParamInfo<BadRay>& p) { return std::string(p.param.name); });

TEST_F(PhysicsQueries, InfiniteRayReachesFarButNotBeyondTheClamp) {
    BoxObject("far", {0, 0, 90000}, {1, 1, 1});
    // Moved to x = 1000 so that its ray cannot meet the nearer box. The two results place the
    // clamp on an unlimited ray between roughly 90000 and 200000 units.
    BoxObject("tooFar", {1000, 0, 200000}, {1, 1, 1});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast({1000, 0, 0}, {0, 0, 1}, hit));
}

// Ten spheres along x, even ones on layer 9: overlaps filter by mask and never write past the buffer.
TEST_F(PhysicsQueries, OverlapSphereFiltersByMaskAndWritesAtMostTheBuffersSize) {
    for (int i = 0; i < 10; ++i) {
        SceneObject* o = Object("s" + std::to_string(i), {static_cast<float>(i), 0, 0});
        o->AddComponent<SphereCollider>()->radius = 0.25f;
        o->layer = i % 2 == 0 ? 9 : 0;
    }
    std::array<Collider*, 3> three{};
    // The farthest centre is 4.5 away, so a radius of 10 covers all ten spheres and only the
    // buffer limits the count.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({4.5f, 0, 0}, 10.0f, three), 3);
    // The braces set every slot to null, which is what makes the check of slot 10 below
    // meaningful.
    std::array<Collider*, 16> sixteen{};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({4.5f, 0, 0}, 10.0f, sixteen), 10);
    EXPECT_EQ(sixteen[10], nullptr);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({4.5f, 0, 0}, 10.0f, sixteen, 1 << 9), 5);
    // The list is compared in order, so this also expects the spheres in the order they were
    // created.
    EXPECT_EQ(Names(Physics::OverlapSphere({4.5f, 0, 0}, 10.0f, 1 << 9)), (std::vector<std::string>{"s0", "s2", "s4", "s6", "s8"}));
    // Touching counts, a hair short does not.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 1, 0}, 0.75f)), (std::vector<std::string>{"s0"}));
    // The centres are 1 apart and the target's radius is 0.25: 0.75 + 0.25 just touches, while 0.7
    // + 0.25 = 0.95 falls short.
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 0.7f).empty());
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({4.5f, 0, 0}, 10.0f, std::span<Collider*>()), 0);
}

TEST_F(PhysicsQueries, OverlapBoxHonoursItsOrientationAndTheTriggerSetting) {
    BoxObject("corner", {3, 0, 3}, {0.5f, 0.5f, 0.5f});
    BoxObject("zone", {-3, 0, 3}, {0.5f, 0.5f, 0.5f}, true);
    // A long thin box along x misses both; turned 45 degrees about y it reaches the corner at (3, 0, 3).
    const Vector3 half{4.5f, 0.2f, 0.2f};
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, half).empty());
    // The box at (3, 0, 3) is about 4.24 from the origin, within the half length of 4.5. Turning
    // by -45 swings the +x end towards +z; turning by +45 swings the -x end there instead and
    // reaches the zone.
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, half, Quat::Euler(0, -45, 0))), (std::vector<std::string>{"corner"}));
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, half, Quat::Euler(0, 45, 0))), (std::vector<std::string>{"zone"}));
    // The same pose touches only the trigger, so ignoring triggers leaves nothing.
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, half, Quat::Euler(0, 45, 0), Physics::AllLayers,
                                    QueryTriggerInteraction::Ignore)
                    .empty());
    std::array<Collider*, 1> one{};
    // This box spans x from -5 to 5 and z from 2 to 4 and so touches both objects, but there is
    // one slot.
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 3}, {5, 1, 1}, one), 1);
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 3}, {5, 1, 1}, std::span<Collider*>(one.data(), 0)), 0);
}

TEST_F(PhysicsQueries, CheckSphereAndCheckBoxAnswerWhetherAnythingIsThere) {
    OnLayer(BoxObject("box", {0, 0, 0}, {1, 1, 1}), 8);
    // The box's top is at y = 0.5, 0.7 below the sphere's centre: a radius of 0.8 reaches it and
    // 0.6 does not.
    EXPECT_TRUE(Physics::CheckSphere({0, 1.2f, 0}, 0.8f));
    EXPECT_FALSE(Physics::CheckSphere({0, 1.2f, 0}, 0.6f));
    EXPECT_FALSE(Physics::CheckSphere({0, 1.2f, 0}, 0.8f, 1 << 3));
    // The box's side is at x = 0.5. A half width of 0.6 reaches back to 0.4 and overlaps; 0.4
    // reaches only to 0.6.
    EXPECT_TRUE(Physics::CheckBox({1, 0, 0}, {0.6f, 0.1f, 0.1f}));
    EXPECT_FALSE(Physics::CheckBox({1, 0, 0}, {0.4f, 0.1f, 0.1f}));
}

// No step runs in this test, so each result depends on the query itself noticing the edit just
// before it. Every edit flips the answer, which shows that none was missed.
TEST_F(PhysicsQueries, QueriesSeeTransformAndFieldEditsBeforeAnyStep) {
    SceneObject* box = BoxObject("box", {0, 0, 5}, {1, 1, 1});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    box->GetTransform().SetPosition({0, 3, 5});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    // Centred at y = 3 and 7 tall, the box now spans -0.5 to 6.5 and crosses the ray at y = 0.
    box->GetComponent<BoxCollider>()->size = {1, 7, 1};
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    // Half the height is 3.5, so the box spans 1.25 to 4.75 and the ray passes below it.
    box->GetTransform().SetLocalScale({1, 0.5f, 1});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    box->GetComponent<BoxCollider>()->center = {0, -6, 0};  // scaled by 0.5: three units down
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    box->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
}

// Follows one box through both ways of syncing. It is not found until SyncTransforms is called, is
// still found at its old place after being moved, and is gone from there once a step has run.
TEST(PhysicsWithoutAutoSync, QueriesWaitForTheStepOrAnExplicitSync) {
    PhysicsWorldDef def;
    def.autoSyncTransforms = false;
    Testing::TestHost other{EngineConfig{50, 4}};
    other.GetEngine().AddSystem<PhysicsWorld>(def);
    SceneObject* box = other.CreateObject("box");
    box->GetTransform().SetPosition({0, 0, 5});
    box->AddComponent<BoxCollider>();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    box->GetTransform().SetPosition({0, 3, 5});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    other.Step(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
}

// A body built of parts on objects of different layers: each part answers for itself.
TEST_F(PhysicsQueries, PartsOfOneBodyAreReportedSeparatelyWithTheirOwnLayers) {
    SceneObject* car = Object("car", {0, 0, 10});
    Rigidbody* body = Body(car, true);
    BoxObject("cabin", {0, 1, 10}, {1, 1, 1}, false, &car->GetTransform());
    // Parented to the car but placed by world position, so its front face is at z = 8.5.
    OnLayer(BoxObject("bumper", {0, 0, 9}, {1, 1, 1}, false, &car->GetTransform()), 8);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.collider->GetSceneObject()->Name(), "bumper");
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    // With only Default in the mask the bumper is skipped, and the cabin, which spans y from 0.5
    // to 1.5, lies above this ray.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit, 1 << 0));
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 50.0f, hit, 1 << 0));
    EXPECT_EQ(hit.collider->GetSceneObject()->Name(), "cabin");
    // The car object is left on its own layer, so finding the bumper through layer 8 shows that
    // the mask is tested against the collider's object and not the body's.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0.5f, 9.5f}, 2.0f, 1 << 8)), (std::vector<std::string>{"bumper"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0.5f, 9.5f}, 2.0f)), (std::vector<std::string>{"cabin", "bumper"}));
    // The collider sits on a child object, yet its attached body is the one on the parent.
    EXPECT_EQ(car->GetComponentInChildren<BoxCollider>()->AttachedRigidbody(), body);
}

TEST_F(PhysicsQueries, SphereCastFindsTheFirstSurfaceItsSphereTouches) {
    BoxObject("wall", {0, 0, 10}, {4, 4, 2});
    // Surrounds the sphere's starting point; a collider already overlapped at the start is not
    // reported, so the wall is the first hit.
    BoxObject("start", {0, 0, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 50.0f));
    EXPECT_EQ(hit.collider->GetSceneObject()->Name(), "wall");
    // The distance is how far the centre travels, 9 - 0.5 = 8.5, while the hit point lies on the
    // wall's face at z = 9.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-2f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-2f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // After 8 units the sphere's front is at 8.5, still short of the wall.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 8.0f));
    // Passing beside the wall, the sphere's radius decides.
    EXPECT_TRUE(Physics::SphereCast({2.4f, 0, 0}, 0.5f, {0, 0, 1}, hit, 50.0f));
    // The wall's edge is at x = 2. From 2.4 the sphere reaches in to 1.9 and hits; from 2.6 it
    // reaches only 2.1 and passes.
    EXPECT_FALSE(Physics::SphereCast({2.6f, 0, 0}, 0.5f, {0, 0, 1}, hit, 50.0f));
}

// With no PhysicsWorld added, queries return empty results instead of failing, and each kind of
// component logs its warning once. The body still keeps the velocity it was given, and gravity
// reads as -9.81 along y.
TEST(PhysicsWithoutWorld, QueriesFindNothingAndPhysicsComponentsWarnOnce) {
    Testing::TestHost host;
    SceneObject* box = host.CreateObject("box");
    box->AddComponent<BoxCollider>();
    // VelocityChange adds to the velocity directly, without mass or time step, so the value can be
    // compared exactly below.
    box->AddComponent<Rigidbody>()->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(Physics::Raycast({0, -5, 0}, {0, 1, 0}, 10.0f));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 5.0f).empty());
    EXPECT_EQ(host.Logs().Count(LogLevel::Warning, "BoxCollider on 'box' has no effect: the engine has no PhysicsWorld"), 1);
    EXPECT_EQ(host.Logs().Count(LogLevel::Warning, "Rigidbody on 'box' has no effect"), 1);
    EXPECT_EQ(box->GetComponent<Rigidbody>()->Velocity(), Vector3(0, 5, 0));
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
}

}  // namespace
