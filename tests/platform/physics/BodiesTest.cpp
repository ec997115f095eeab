// Rigid bodies: forces in each mode, torques, gravity, drag, constraints, moves, membership of colliders,
// sleeping, and the type registration of the physics components.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/TypeRegistry.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace {
using namespace Platform;
using Platform::Testing::ContactLog;
using Platform::Testing::PhysicsTest;

// Pushes, turns, freezes, moves and re-parents rigid bodies in a small physics world and compares
// the result with values worked out by hand. Most tests build a body with the fixture's helpers,
// run fixed steps of 0.02 s and read velocity or position back. Component fields such as mass or
// isKinematic are written directly and picked up by the world, so the order of edit, step and
// check matters. The parameterised suites share FreeCube and run one body of code over a table of
// cases.
class PhysicsBodies : public PhysicsTest {
protected:
    // A unit cube of 2 kg floating free: inertia 2/6 about each axis.
    Rigidbody* FreeCube() {
        SceneObject* o = BoxObject("cube", {0, 0, 0}, {1, 1, 1});
        // The two flags are kinematic and gravity; with both off, only what a test applies moves
        // the cube.
        Rigidbody* rb = Body(o, false, false);
        rb->mass = 2.0f;
        // Without this, damping would blur the exact angular velocities the torque tests expect.
        rb->angularDrag = 0.0f;
        return rb;
    }
};

// One row for both the force and the torque suite, so the velocity is linear in the first and
// angular in the second.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float atOnce;         // velocity change before any step
    float afterOneStep;   // velocity change after one 0.02 s step
};

class PhysicsForceModes : public PhysicsBodies, public ::testing::WithParamInterface<ForceCase> {};

// 10 units along x on a 2 kg body: N, m/s^2, N*s and m/s.
TEST_P(PhysicsForceModes, ForceInEachModeChangesVelocityAsItsUnitsSay) {
    const ForceCase& c = GetParam();
    Rigidbody* rb = FreeCube();
    // One step runs before the push, so the mass set after the body was made is in effect.
    Steps(1);
    rb->AddForce({10, 0, 0}, c.mode);
    // Impulse and VelocityChange act inside the call, while Force and Acceleration show nothing
    // until the next step.
    EXPECT_NEAR(rb->Velocity().x, c.atOnce, 1e-5f);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, c.afterOneStep, 1e-5f);
    EXPECT_NEAR(rb->Velocity().y, 0.0f, 1e-6f);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, c.afterOneStep, 1e-5f);  // a force lasts one step only
}

// Expected values for mass 2: Force 10 / 2 x 0.02 = 0.1, Acceleration 10 x 0.02 = 0.2, Impulse 10
// / 2 = 5, and VelocityChange 10 as given.
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.0f, 0.1f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.0f, 0.2f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5.0f, 5.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f, 10.0f}),
                         [](const ::testing::TestParamInfo<ForceCase>& p) { return std::string(p.param.name); });

class PhysicsTorqueModes : public PhysicsBodies, public ::testing::WithParamInterface<ForceCase> {};

// 1 unit about y on the cube of inertia 1/3: N*m, rad/s^2, N*m*s and rad/s.
TEST_P(PhysicsTorqueModes, TorqueInEachModeChangesAngularVelocityAsItsUnitsSay) {
    const ForceCase& c = GetParam();
    Rigidbody* rb = FreeCube();
    Steps(1);
    rb->AddTorque({0, 1, 0}, c.mode);
    EXPECT_NEAR(rb->AngularVelocity().y, c.atOnce, 1e-4f);
    Steps(1);
    EXPECT_NEAR(rb->AngularVelocity().y, c.afterOneStep, 1e-4f);
}

// Here the inertia of 1/3 takes the place of mass: Force 1 x 3 x 0.02 = 0.06, Acceleration 1 x
// 0.02 = 0.02, Impulse 1 x 3 = 3, VelocityChange 1.
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsTorqueModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.0f, 0.06f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.0f, 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 3.0f, 3.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 1.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<ForceCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsBodies, RelativeForceActsAlongTheBodysOwnAxesAndKinematicBodiesIgnoreForces) {
    Rigidbody* rb = FreeCube();
    rb->GetTransform()->SetRotation(Quat::Euler(0, 90, 0));  // its forward now points along world +x
    Steps(1);
    // The local push (0, 0, 4) becomes (4, 0, 0) in the world after the quarter turn.
    rb->AddRelativeForce({0, 0, 4}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->Velocity().x, 4.0f, 1e-4f);
    EXPECT_NEAR(rb->Velocity().z, 0.0f, 1e-4f);

    SceneObject* k = BoxObject("k", {5, 0, 0}, {1, 1, 1});
    Rigidbody* kinematic = Body(k, true);
    // Both kinds are tried, one that would act at once and one that would wait for the step;
    // neither may move a kinematic body.
    kinematic->AddForce({100, 0, 0}, ForceMode::Impulse);
    kinematic->AddForce({100, 0, 0});
    Steps(2);
    EXPECT_NEAR(k->GetTransform().Position().x, 5.0f, 1e-6f);
}

TEST_F(PhysicsBodies, ForceAtAPositionOffTheCentreAlsoTurnsTheBody) {
    Rigidbody* rb = FreeCube();
    Steps(1);
    // A push along +z at the cube's +x face: r x F = (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0).
    rb->AddForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
    // The linear part is the same as for a push through the centre: 1 / 2 kg = 0.5.
    EXPECT_NEAR(rb->Velocity().z, 0.5f, 1e-4f);
    // The angular impulse of -0.5 divided by the inertia of 1/3 gives -1.5.
    EXPECT_NEAR(rb->AngularVelocity().y, -1.5f, 1e-3f);
}

TEST_F(PhysicsBodies, ExplosionPushesAwayWithLinearFalloffAndNothingBeyondItsRadius) {
    Rigidbody* near = FreeCube();
    SceneObject* far = BoxObject("far", {0, 0, 10}, {1, 1, 1});
    Rigidbody* farBody = Body(far, false, false);
    Steps(1);
    const Vector3 blast{-2, 0, 0};
    near->AddExplosionForce(10.0f, blast, 4.0f, 0.0f, ForceMode::VelocityChange);
    // The far body is about 10.2 units from the blast, well outside the radius of 4, and gets
    // exactly nothing.
    farBody->AddExplosionForce(10.0f, blast, 4.0f, 0.0f, ForceMode::VelocityChange);
    EXPECT_NEAR(near->Velocity().x, 5.0f, 1e-4f);  // 2 of 4 units away: half strength
    EXPECT_EQ(farBody->Velocity(), Vector3(0, 0, 0));
    // An upwards modifier lowers the apparent centre, so the push lifts.
    near->SetVelocity({0, 0, 0});
    // The centre the push seems to come from drops to (-2, -2, 0), so the direction is 45 degrees
    // upwards. With the strength still measured from the true centre this gives 5 x 0.707 = 3.5;
    // measured from the lowered centre it would be about 2.1 and fail the bound.
    near->AddExplosionForce(10.0f, blast, 4.0f, 2.0f, ForceMode::VelocityChange);
    EXPECT_GT(near->Velocity().y, 3.0f);
}

TEST_F(PhysicsBodies, GravityAcceleratesOnlyBodiesThatUseIt) {
    SceneObject* a = BoxObject("falls", {0, 0, 0}, {1, 1, 1});
    Rigidbody* falls = Body(a, false, true);
    SceneObject* b = BoxObject("floats", {5, 0, 0}, {1, 1, 1});
    Rigidbody* floats = Body(b, false, false);
    // 25 steps of 0.02 s are half a second, so the speed is 9.81 x 0.5 = 4.905 downwards.
    Steps(25);
    EXPECT_NEAR(falls->Velocity().y, -9.81f * 0.5f, 1e-3f);
    EXPECT_EQ(floats->Velocity(), Vector3(0, 0, 0));
    // The flag is changed on a live body and must take effect without adding the body again.
    floats->useGravity = true;
    Steps(25);
    EXPECT_NEAR(floats->Velocity().y, -9.81f * 0.5f, 1e-3f);
}

TEST_F(PhysicsBodies, DragDividesVelocityByOnePlusDragTimesTheStepEachStep) {
    Rigidbody* rb = FreeCube();
    rb->drag = 5.0f;
    rb->SetVelocity({10, 0, 0});
    Steps(3);
    // The divisor per step is 1 + 5 x 0.02 = 1.1, so after three steps 10 / 1.331 = 7.51 is left.
    // Dividing keeps the velocity from changing sign, however large the drag.
    EXPECT_NEAR(rb->Velocity().x, 10.0f / std::pow(1.1f, 3.0f), 1e-3f);
}

struct FreezeCase {
    const char* name;
    RigidbodyConstraints constraints;
    Vector3 velocity;         // set, then one step under gravity
    Vector3 expectedVelocity;
};

class PhysicsConstraints : public PhysicsBodies, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(PhysicsConstraints, FrozenAxesDoNotMove) {
    const FreezeCase& c = GetParam();
    SceneObject* o = BoxObject("cube", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(o, false, true);
    rb->constraints = c.constraints;
    // Gravity acts in this step too, but the velocity set next replaces whatever it added.
    Steps(1);
    rb->SetVelocity(c.velocity);
    // Ten steps are 0.2 s, so an unfrozen y axis that starts at rest ends at -9.81 x 0.2 = -1.962.
    Steps(10);
    EXPECT_NEAR(rb->Velocity().x, c.expectedVelocity.x, 1e-3f);
    EXPECT_NEAR(rb->Velocity().y, c.expectedVelocity.y, 2e-2f);
    EXPECT_NEAR(rb->Velocity().z, c.expectedVelocity.z, 1e-3f);
    // Cases that leave y free fall during the steps, so the height is checked only when that axis
    // is frozen.
    if (HasConstraint(c.constraints, RigidbodyConstraints::FreezePositionY)) {
        EXPECT_NEAR(o->GetTransform().Position().y, 0.0f, 1e-5f);
    }
}

// The FreezePositionY row starts with an upward speed of 3 and expects 0: freezing an axis removes
// velocity already set on it, not just the pull of gravity.
INSTANTIATE_TEST_SUITE_P(
    Axes, PhysicsConstraints,
    ::testing::Values(FreezeCase{"None", RigidbodyConstraints::None, {1, 0, 1}, {1, -9.81f * 0.2f, 1}},
                      FreezeCase{"FreezePositionY", RigidbodyConstraints::FreezePositionY, {1, 3, 1}, {1, 0, 1}},
                      FreezeCase{"FreezePositionXZ",
                                 RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ,
                                 {1, 0, 1}, {0, -9.81f * 0.2f, 0}},
                      FreezeCase{"FreezePosition", RigidbodyConstraints::FreezePosition, {1, 1, 1}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<FreezeCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsBodies, FrozenRotationIgnoresTorque) {
    Rigidbody* rb = FreeCube();
    rb->constraints = RigidbodyConstraints::FreezeRotationY;
    Steps(1);
    // The torque has a free and a frozen component in one call; x must pass through unchanged
    // while y is dropped.
    rb->AddTorque({1, 1, 0}, ForceMode::VelocityChange);
    // The default mode waits for the step, so the frozen axis is tested on the delayed path as
    // well.
    rb->AddTorque({0, 1, 0});
    Steps(1);
    EXPECT_NEAR(rb->AngularVelocity().x, 1.0f, 1e-4f);
    EXPECT_EQ(rb->AngularVelocity().y, 0.0f);
}

TEST_F(PhysicsBodies, MovePositionPlacesAKinematicBodyAtTheNextStepAndItsTriggerSeesIt) {
    // The trigger covers z from 9 to 11. The car starts far outside and lands in its middle in one
    // step.
    SceneObject* zone = BoxObject("zone", {0, 0, 10}, {2, 2, 2}, true);
    ContactLog* log = Listen(zone, "zone");
    SceneObject* car = BoxObject("car", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(car, true);
    Steps(1);
    rb->MovePosition({0, 0, 10});
    rb->MoveRotation(Quat::Euler(0, 90, 0));
    EXPECT_EQ(car->GetTransform().Position(), Vector3(0, 0, 0));  // nothing moves before the step
    Steps(1);
    EXPECT_NEAR(car->GetTransform().Position().z, 10.0f, 1e-5f);
    EXPECT_NEAR(car->GetTransform().EulerAngles().y, 90.0f, 1e-2f);
    // One enter event, although the body was placed there by a move and not by a velocity.
    EXPECT_EQ(log->enters, 1);
}

TEST_F(PhysicsBodies, KinematicMovePositionPushesADynamicBodyOutOfTheWay) {
    SceneObject* ball = Object("ball", {0, 0, 2});
    ball->AddComponent<SphereCollider>();
    Rigidbody* ballBody = Body(ball, false, false);
    SceneObject* pusher = BoxObject("pusher", {0, 0, 0}, {2, 2, 1});
    Rigidbody* rb = Body(pusher, true);
    ContactLog* log = Listen(ball, "ball");
    Steps(1);
    for (int i = 1; i <= 20; ++i) {
        // 0.1 units per step is 5 units per second. After 20 steps the pusher's centre is at z =
        // 2, where the ball's centre began.
        rb->MovePosition({0, 0, 0.1f * i});
        Steps(1);
    }
    // The ball is pushed over many steps, but the contact counts as one collision.
    EXPECT_EQ(log->collisions, 1);
    EXPECT_GT(ballBody->Velocity().z, 1.0f);
    // The ball must stay ahead of the pusher's front face, which is 0.5 in front of its centre.
    EXPECT_GT(ball->GetTransform().Position().z, pusher->GetTransform().Position().z + 0.9f);
}

TEST_F(PhysicsBodies, AddingABodyLaterMakesAStaticColliderFallAndRemovingItMakesItStaticAgain) {
    SceneObject* crate = BoxObject("crate", {0, 5, 0}, {1, 1, 1});
    BoxCollider* box = crate->GetComponent<BoxCollider>();
    Steps(5);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    EXPECT_EQ(crate->GetTransform().Position().y, 5.0f);
    Rigidbody* rb = crate->AddComponent<Rigidbody>();
    // Ownership changes as soon as the component is added, with no step in between.
    EXPECT_EQ(box->AttachedRigidbody(), rb);
    Steps(10);
    // Ten steps of fall cover about 0.22 units, leaving the crate near 4.78.
    EXPECT_LT(crate->GetTransform().Position().y, 4.9f);
    rb->SetEnabled(false);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    const float y = crate->GetTransform().Position().y;
    Steps(10);
    // Exact equality is meant: without an enabled body the collider is static and nothing writes
    // its position.
    EXPECT_EQ(crate->GetTransform().Position().y, y);
    // Re-enabled, it falls on from the speed it had.
    rb->SetEnabled(true);
    // The ten steps of fall before the body was disabled had built up about -1.96, and that speed
    // is kept.
    EXPECT_LT(rb->Velocity().y, -1.5f);
    Steps(1);
    EXPECT_LT(crate->GetTransform().Position().y, y);
}

TEST_F(PhysicsBodies, SwitchingKinematicOffLetsABodyFallAndBackOnHoldsIt) {
    SceneObject* lift = BoxObject("lift", {0, 10, 0}, {1, 1, 1});
    Rigidbody* rb = Body(lift, true);
    Steps(10);
    EXPECT_EQ(lift->GetTransform().Position().y, 10.0f);
    rb->isKinematic = false;
    Steps(10);
    const float y = lift->GetTransform().Position().y;
    EXPECT_LT(y, 9.9f);
    rb->isKinematic = true;
    Steps(10);
    // Held means no drift at all, so the height is compared exactly; the speed gained while
    // falling must not carry on.
    EXPECT_EQ(lift->GetTransform().Position().y, y);
}

TEST_F(PhysicsBodies, NestedBodyOwnsTheCollidersBelowIt) {
    SceneObject* truck = Object("truck", {0, 0, 0});
    Rigidbody* truckBody = Body(truck, true);
    SceneObject* cab = BoxObject("cab", {0, 0, 0}, {1, 1, 1}, false, &truck->GetTransform());
    SceneObject* trailer = Object("trailer", {0, 0, -3}, &truck->GetTransform());
    Rigidbody* trailerBody = Body(trailer, true);
    SceneObject* load = BoxObject("load", {0, 0, -3}, {1, 1, 1}, false, &trailer->GetTransform());
    // A collider belongs to the nearest body at or above it, so the trailer's body takes the load
    // away from the truck's.
    EXPECT_EQ(cab->GetComponent<BoxCollider>()->AttachedRigidbody(), truckBody);
    EXPECT_EQ(load->GetComponent<BoxCollider>()->AttachedRigidbody(), trailerBody);
    // Re-parented under the truck directly, the load changes body.
    load->GetTransform().SetParent(&truck->GetTransform());
    // The owner is updated by the re-parenting itself, without a step.
    EXPECT_EQ(load->GetComponent<BoxCollider>()->AttachedRigidbody(), truckBody);
    RaycastHit hit;
    // The helpers take world positions, so the load is at z = -3 and still there after its parent
    // changed; the ray from above hits it.
    ASSERT_TRUE(Physics::Raycast({0, 5, -3}, {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.rigidbody, truckBody);
}

TEST_F(PhysicsBodies, MassAtOrBelowZeroIsRefusedWithAnErrorNamingTheObject) {
    SceneObject* o = BoxObject("crate", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(o, false, false);
    rb->mass = 0.0f;
    Steps(1);
    EXPECT_EQ(host.Logs().Count(LogLevel::Error, "Rigidbody on 'crate': mass 0 must be above 0; using 1"), 1);
    // The bad value is replaced in the field itself, so later reads see the mass that is really
    // used.
    EXPECT_EQ(rb->mass, 1.0f);
    rb->AddForce({1, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsBodies, MassEditsChangeHowAForceActs) {
    Rigidbody* rb = FreeCube();
    Steps(1);
    rb->mass = 4.0f;
    // The edited mass takes effect over this step; the impulse then gives 8 / 4 = 2, where the old
    // mass would have given 4.
    Steps(1);
    rb->AddForce({8, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-5f);
    EXPECT_NEAR(rb->WorldCenterOfMass().x, 0.0f, 1e-5f);
}

TEST_F(PhysicsBodies, CentreOfMassIsTheVolumeWeightedCentreOfTheSolidParts) {
    SceneObject* o = Object("dumbbell", {10, 0, 0});
    Rigidbody* rb = Body(o, false, false);
    BoxObject("big", {10, 0, 0}, {2, 2, 2}, false, &o->GetTransform());     // volume 8
    BoxObject("small", {13, 0, 0}, {1, 2, 4}, false, &o->GetTransform());   // volume 8
    // At x = 40 and with a volume of 729, this box would drag the centre far to the right if it
    // counted.
    BoxObject("sensor", {40, 0, 0}, {9, 9, 9}, true, &o->GetTransform());  // triggers weigh nothing
    Steps(1);
    // Both solid boxes have volume 8 despite their different shapes, so the centre is halfway: (8
    // x 10 + 8 x 13) / 16 = 11.5.
    EXPECT_NEAR(rb->WorldCenterOfMass().x, 11.5f, 1e-4f);
    Steps(10);
    // The object's origin is not its centre of mass. Mixing the two up when writing the pose back
    // would shift it by 1.5.
    EXPECT_NEAR(o->GetTransform().Position().x, 10.0f, 1e-4f);  // nothing pushes it: it stays
}

TEST_F(PhysicsBodies, SleepingBodyWakesWhenPushed) {
    Rigidbody* rb = FreeCube();
    Steps(1);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // A push must wake the body by itself, or it would be lost on a sleeping one.
    rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
    rb->Sleep();
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(PhysicsBodies, ShapesFollowTheirObjectsScaleAndACapsuleLiesAlongItsAxis) {
    SceneObject* pole = Object("pole", {0, 0, 10});
    auto* capsule = pole->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 4.0f;
    capsule->direction = 0;  // along x: ends at x = +-2
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 0, 10}, {1, 0, 0}, 10.0f, hit));
    // The height includes the round ends, so half of 4 is where the ray meets the tip.
    EXPECT_NEAR(hit.point.x, -2.0f, 1e-2f);
    pole->GetTransform().SetLocalScale({2, 1, 1});
    // No step runs between the change of scale and this ray, so the query itself must see the new
    // size: 2 x 2 = 4.
    ASSERT_TRUE(Physics::Raycast({-5, 0, 10}, {1, 0, 0}, 10.0f, hit));
    EXPECT_NEAR(hit.point.x, -4.0f, 1e-2f);
    capsule->direction = 7;
    // Applies the edited direction at once, which makes the warning appear before the next query.
    // The bad value falls back to the y axis.
    Physics::SyncTransforms();
    EXPECT_EQ(host.Logs().Count(LogLevel::Warning, "CapsuleCollider on 'pole': direction 7 is not 0 (X), 1 (Y) or 2 (Z)"), 1);
    // Now upright: across it reaches the radius (scaled by the wider axis), up it reaches half the height.
    ASSERT_TRUE(Physics::Raycast({-5, 0, 10}, {1, 0, 0}, 10.0f, hit));
    // The radius takes the larger of the two scales across the axis: 0.5 x 2 = 1.
    EXPECT_NEAR(hit.point.x, -1.0f, 1e-2f);
    ASSERT_TRUE(Physics::Raycast({0, 5, 10}, {0, -1, 0}, 10.0f, hit));
    // The height takes the scale along its own axis, which is 1 for y, so the top is at 4 / 2 = 2.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-2f);

    SceneObject* ball = Object("ball", {0, 0, 20});
    ball->AddComponent<SphereCollider>()->radius = 1.0f;
    ball->GetTransform().SetLocalScale({1, 3, 1});  // a sphere takes the largest axis
    ASSERT_TRUE(Physics::Raycast({-5, 0, 20}, {1, 0, 0}, 10.0f, hit));
    // The ray runs along x, where the scale is 1, yet the radius there is 1 x 3, because a sphere
    // stays round.
    EXPECT_NEAR(hit.point.x, -3.0f, 1e-2f);
}

// Uses a registry of its own and no fixture, since the descriptions can be checked without a
// running engine.
TEST(PhysicsRegistration, BodiesAndCollidersAreRegisteredWithTheirFields) {
    TypeRegistry reg;
    RegisterPhysicsTypes(reg);
    const TypeInfo* box = reg.FindType("BoxCollider");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->FindField("size"));
    EXPECT_TRUE(box->FindField("center"));     // inherited from Collider
    EXPECT_TRUE(box->FindField("isTrigger"));
    EXPECT_TRUE(reg.IsA("CharacterController", "Collider"));
    const TypeInfo* body = reg.FindType("Rigidbody");
    ASSERT_NE(body, nullptr);
    for (const char* field : {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"})
        EXPECT_TRUE(body->FindField(field)) << field;
    // Collider is registered so that the shapes can inherit its fields, but it cannot be added to
    // an object itself.
    EXPECT_FALSE(reg.FindType("Collider")->IsCreatable());
    std::int64_t frozen = 0;
    ASSERT_TRUE(reg.FindEnum("RigidbodyConstraints")->ValueOf("FreezeRotation", frozen));
    EXPECT_EQ(frozen, 112);
    EXPECT_TRUE(reg.Check().empty());

    Testing::TestHost host;
    // The physics world is added before the factory creates a collider, as the collider needs a
    // world to join.
    host.GetEngine().AddSystem<PhysicsWorld>();
    SceneObject* o = host.CreateObject("o");
    Component* made = reg.FindType("SphereCollider")->AddTo(*o);
    EXPECT_NE(dynamic_cast<SphereCollider*>(made), nullptr);
}

}  // namespace
