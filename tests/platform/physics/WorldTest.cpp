// Contacts: trigger enter/exit and collision enter, who is told, when, and how often.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/physics/PhysicsFixture.h"

namespace {
using namespace Platform;
using Platform::Testing::ContactLog;
using Platform::Testing::PhysicsTest;
using V = std::vector<std::string>;

// Builds tiny scenes out of boxes and bodies, runs the engine a set number of steps and compares
// what the listeners recorded with an exact expectation. Each ContactLog keeps its own counters
// and the details of its last contact, while all of them append to one shared journal, which is
// how the order across objects is checked. Enters are found during a step, so a test changes the
// scene first and then calls Steps; exits caused by disabling or immediate destruction arrive
// inside that call instead. Fifty steps make one simulated second, and the fall times and speeds
// below rest on that.
class PhysicsWorldTest : public PhysicsTest {};

// The smallest physics scene: a box falls onto the ground and both hear about it, once.
TEST_F(PhysicsWorldTest, DynamicBodyFallsOntoStaticBoxAndBothObjectsHearCollisionEnterOnce) {
    SceneObject* ground = BoxObject("ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* crate = BoxObject("crate", {0, 3, 0}, {1, 1, 1});
    Rigidbody* body = Body(crate, false);
    ContactLog* groundLog = Listen(ground, "ground");
    ContactLog* crateLog = Listen(crate, "crate");

    // The crate falls 2 units, from y = 3 to y = 1, which takes about 0.64 s or 32 steps. The rest
    // of the three seconds lets it settle and would show up a collision enter that repeats while
    // the boxes stay in contact.
    Steps(150);

    EXPECT_NEAR(crate->GetTransform().Position().y, 1.0f, 0.05f);  // resting on the top face at 0.5
    EXPECT_NEAR(body->Velocity().y, 0.0f, 0.05f);
    EXPECT_EQ(groundLog->collisions, 1);
    EXPECT_EQ(crateLog->collisions, 1);
    EXPECT_EQ(journal, (V{"ground collide crate", "crate collide ground"}));
    // As the crate sees it: the ground pushes up, and came at it from below at falling speed.
    EXPECT_GT(crateLog->lastNormal.y, 0.99f);
    // A fall of 2 units ends at sqrt(2 * 9.81 * 2), about 6.3 units per second, so 5 leaves room
    // for stepping error. The value must be the speed before the impact, because the resting crate
    // has almost none.
    EXPECT_GT(crateLog->lastRelativeVelocity.y, 5.0f);
    EXPECT_GT(crateLog->lastImpulse.y, 0.0f);
    EXPECT_GT(crateLog->lastContactCount, 0);
    EXPECT_EQ(crateLog->lastOther, ground->GetComponent<BoxCollider>());
    // The ground has a collider but no Rigidbody, so the other body is null and a callback has to
    // identify the ground by its collider.
    EXPECT_EQ(crateLog->lastOtherBody, nullptr);
    // As the ground sees it: everything mirrored.
    EXPECT_LT(groundLog->lastNormal.y, -0.99f);
    EXPECT_LT(groundLog->lastRelativeVelocity.y, -5.0f);
    EXPECT_EQ(groundLog->lastOtherBody, body);
}

// A car-like rig: the body on the root, its collider on a child, moved only by writing the transform.
TEST_F(PhysicsWorldTest, KinematicBodyMovedThroughTriggerByItsTransformEntersOnceAndExitsOnceOnBothObjects) {
    // The gate spans x = 4.5 to 5.5 and the shell reaches 0.5 to either side of the car, which
    // gives the touching positions 4 and 6 used below.
    SceneObject* gate = BoxObject("gate", {5, 0, 0}, {1, 1, 1}, true);
    SceneObject* car = Object("car", {0, 0, 0});
    Body(car, true);
    SceneObject* shell = BoxObject("shell", {0, 0, 0}, {1, 1, 1}, false, &car->GetTransform());
    ContactLog* gateLog = Listen(gate, "gate");
    ContactLog* carLog = Listen(car, "car");
    ContactLog* shellLog = Listen(shell, "shell");

    // No visited position is negative, so -1 means "not yet" and the guards in the loop keep only
    // the first position at which each count was seen.
    float enteredAt = -1;
    float exitedAt = -1;
    for (int i = 0; i <= 40; ++i) {
        // The position is written before the step, so each step tests exactly the place that is
        // recorded. Multiples of 0.25 have no rounding error in a float, which matters because x =
        // 4 is an exact touch.
        car->GetTransform().SetPosition({0.25f * i, 0, 0});
        Steps(1);
        if (enteredAt < 0 && gateLog->enters == 1) enteredAt = 0.25f * i;
        if (exitedAt < 0 && gateLog->exits == 1) exitedAt = 0.25f * i;
    }

    // The gate hears first, then the object holding the touching collider, then the object holding
    // its body. The car has no collider of its own and is told only through its Rigidbody.
    EXPECT_EQ(journal, (V{"gate enter shell", "shell enter gate", "car enter gate", "gate exit shell",
                          "shell exit gate", "car exit gate"}));
    // Touching counts: the faces meet at x = 4; they part once the gap opens past x = 6.
    EXPECT_FLOAT_EQ(enteredAt, 4.0f);
    EXPECT_FLOAT_EQ(exitedAt, 6.25f);
    EXPECT_EQ(carLog->enters, 1);
    EXPECT_EQ(shellLog->exits, 1);
}

// Two independent properties in one value: what moves the object (no body, a kinematic body or a
// dynamic body) and whether its collider is a trigger.
enum class Role { StaticSolid, StaticTrigger, KinematicSolid, KinematicTrigger, DynamicSolid, DynamicTrigger };

struct PairingCase {
    const char* name;
    Role mover;
    Role still;
    bool trigger;    // enter/exit expected
    bool collision;  // collision enter expected
};

class PhysicsPairing : public PhysicsTest, public ::testing::WithParamInterface<PairingCase> {
protected:
    // Turns a role into a unit box. The trigger flag is worked out first because it goes into the
    // collider's creation; the static roles then match neither body branch and stay without a
    // Rigidbody, which is what makes them static here.
    SceneObject* Make(const std::string& name, Role role, const Vector3& at) {
        const bool trigger = role == Role::StaticTrigger || role == Role::KinematicTrigger || role == Role::DynamicTrigger;
        SceneObject* o = BoxObject(name, at, {1, 1, 1}, trigger);
        if (role == Role::KinematicSolid || role == Role::KinematicTrigger) Body(o, true);
        if (role == Role::DynamicSolid || role == Role::DynamicTrigger) Body(o, false, false);
        return o;
    }
};

// Static things moved by code through each other stay silent; anything on a body is heard.
TEST_P(PhysicsPairing, CallbacksFollowTheBodyRule) {
    const PairingCase& c = GetParam();
    SceneObject* still = Make("still", c.still, {0, 0, 0});
    SceneObject* mover = Make("mover", c.mover, {-3, 0, 0});
    ContactLog* log = Listen(still, "still");
    for (int i = 0; i <= 30; ++i) {
        // The mover goes from x = -3 to x = 3 in steps of 0.2. Unit boxes overlap only while their
        // centres are within 1 of each other, so the run starts and ends well apart and has room
        // for one full enter and exit.
        mover->GetTransform().SetPosition({-3.0f + 0.2f * i, 0, 0});
        // A dynamic body keeps its velocity when its transform is written, so speed gained from a
        // contact would carry into the next step. Zeroing it leaves the written path in charge.
        // Static movers have no body, hence the null check.
        if (Rigidbody* rb = mover->GetComponent<Rigidbody>(); rb && !rb->isKinematic) rb->SetVelocity({0, 0, 0});
        Steps(1);
    }
    // Only the still object listens, so these counts also show that the side that does not move
    // gets told.
    EXPECT_EQ(log->enters, c.trigger ? 1 : 0);
    EXPECT_EQ(log->exits, c.trigger ? 1 : 0);
    EXPECT_EQ(log->collisions, c.collision ? 1 : 0);
}

// The table shows two rules. Enter and exit need a trigger on at least one side and a body on at
// least one side; a collision needs two solids of which one is dynamic, so kinematic solids pass
// through static or kinematic ones unheard. The last argument names each case after its row, and
// those names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Roles, PhysicsPairing,
    ::testing::Values(PairingCase{"StaticTriggerThroughStaticSolid", Role::StaticTrigger, Role::StaticSolid, false, false},
                      PairingCase{"StaticTriggerThroughStaticTrigger", Role::StaticTrigger, Role::StaticTrigger, false, false},
                      PairingCase{"KinematicSolidThroughStaticTrigger", Role::KinematicSolid, Role::StaticTrigger, true, false},
                      PairingCase{"KinematicTriggerThroughStaticSolid", Role::KinematicTrigger, Role::StaticSolid, true, false},
                      PairingCase{"KinematicTriggerThroughStaticTrigger", Role::KinematicTrigger, Role::StaticTrigger, true, false},
                      PairingCase{"KinematicSolidThroughKinematicTrigger", Role::KinematicSolid, Role::KinematicTrigger, true, false},
                      PairingCase{"DynamicSolidThroughStaticTrigger", Role::DynamicSolid, Role::StaticTrigger, true, false},
                      PairingCase{"DynamicTriggerThroughStaticSolid", Role::DynamicTrigger, Role::StaticSolid, true, false},
                      PairingCase{"KinematicSolidThroughStaticSolid", Role::KinematicSolid, Role::StaticSolid, false, false},
                      PairingCase{"KinematicSolidThroughKinematicSolid", Role::KinematicSolid, Role::KinematicSolid, false, false},
                      PairingCase{"DynamicSolidThroughStaticSolid", Role::DynamicSolid, Role::StaticSolid, false, true}),
    [](const ::testing::TestParamInfo<PairingCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsWorldTest, StaticTriggerMovedByCodeOntoAKinematicBodyEnters) {
    SceneObject* zone = BoxObject("zone", {0, 10, 0}, {2, 2, 2}, true);
    SceneObject* car = BoxObject("car", {0, 0, 0}, {1, 1, 1});
    Body(car, true);
    ContactLog* log = Listen(car, "car");
    Steps(3);
    EXPECT_EQ(log->enters, 0);
    // The trigger has no body and the car's body stays where it is, so a search that looked only
    // at bodies that moved would miss this overlap. At y = 0.5 the zone covers -0.5 to 1.5 and
    // contains part of the car.
    zone->GetTransform().SetPosition({0, 0.5f, 0});
    Steps(1);
    EXPECT_EQ(log->enters, 1);
}

TEST_F(PhysicsWorldTest, GrowingATriggerUntilItReachesABodyEntersWithoutAnythingMoving) {
    SceneObject* zone = BoxObject("zone", {0, 0, 0}, {1, 1, 1}, true);
    SceneObject* car = BoxObject("car", {3, 0, 0}, {1, 1, 1});
    Body(car, true);
    ContactLog* log = Listen(zone, "zone");
    Steps(3);
    EXPECT_EQ(log->enters, 0);
    // The zone now reaches x = 3, past the car's near face at 2.5; before, it ended at 0.5. Only a
    // plain field is written, so the next step has to pick up the new shape without any transform
    // change.
    zone->GetComponent<BoxCollider>()->size = {6, 1, 1};
    Steps(1);
    EXPECT_EQ(log->enters, 1);
    // Shifts the box to x = -8 to -2, clear of the car, while the object itself stays at the
    // origin.
    zone->GetComponent<BoxCollider>()->center = {-5, 0, 0};
    Steps(1);
    EXPECT_EQ(log->exits, 1);
}

// Ways a collider can leave a trigger without moving; each tells the other side once, at once.
struct LeaveCase {
    const char* name;
    bool triggerLeaves;  // the trigger goes away instead of the body's collider
    // A plain function pointer, so the lambdas in the table cannot capture anything. It receives
    // the whole object, and each case fetches the collider itself if that is what goes away.
    void (*leave)(SceneObject* leaving);
};

class PhysicsLeaving : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PhysicsLeaving, ColliderThatGoesAwayInsideATriggerRaisesExitOnceOnTheOtherSide) {
    const LeaveCase& c = GetParam();
    SceneObject* zone = BoxObject("zone", {0, 0, 0}, {4, 4, 4}, true);
    SceneObject* car = BoxObject("car", {0, 0, 0}, {1, 1, 1});
    Body(car, true);
    ContactLog* zoneLog = Listen(zone, "zone");
    ContactLog* carLog = Listen(car, "car");
    Steps(2);
    ASSERT_EQ(journal, (V{"zone enter car", "car enter zone"}));
    // Drops the two enters, so that the journal below holds only what the leaving caused.
    journal.clear();

    SceneObject* leaving = c.triggerLeaves ? zone : car;
    c.leave(leaving);
    // Told at once, before any further step.
    EXPECT_EQ(journal, c.triggerLeaves ? V{"car exit zone"} : V{"zone exit car"});
    // The exit was already delivered outside a step, so the following steps must not find the
    // missing pair and report it a second time.
    Steps(5);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(c.triggerLeaves ? carLog->exits : zoneLog->exits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsLeaving,
    ::testing::Values(
        LeaveCase{"ColliderDisabled", false, [](SceneObject* o) { o->GetComponent<BoxCollider>()->SetEnabled(false); }},
        LeaveCase{"ObjectDeactivated", false, [](SceneObject* o) { o->SetActive(false); }},
        LeaveCase{"ObjectDestroyedImmediately", false, [](SceneObject* o) { DestroyImmediate(o); }},
        LeaveCase{"ColliderDestroyedImmediately", false, [](SceneObject* o) { DestroyImmediate(o->GetComponent<BoxCollider>()); }},
        LeaveCase{"TriggerDisabled", true, [](SceneObject* o) { o->GetComponent<BoxCollider>()->SetEnabled(false); }},
        LeaveCase{"TriggerObjectDeactivated", true, [](SceneObject* o) { o->SetActive(false); }}),
    [](const ::testing::TestParamInfo<LeaveCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsWorldTest, DeferredDestroyRaisesExitAtTheEndOfThatFrame) {
    SceneObject* zone = BoxObject("zone", {0, 0, 0}, {4, 4, 4}, true);
    SceneObject* car = BoxObject("car", {0, 0, 0}, {1, 1, 1});
    Body(car, true);
    ContactLog* zoneLog = Listen(zone, "zone");
    Steps(2);
    Destroy(car);
    EXPECT_EQ(zoneLog->exits, 0);
    // Destroy only schedules the removal, so the car still counts as inside until the frame run by
    // this step finishes.
    Steps(1);
    EXPECT_EQ(zoneLog->exits, 1);
    Steps(3);
    EXPECT_EQ(zoneLog->exits, 1);
}

TEST_F(PhysicsWorldTest, ReenabledColliderInsideATriggerEntersAgainAtTheNextStep) {
    SceneObject* zone = BoxObject("zone", {0, 0, 0}, {4, 4, 4}, true);
    SceneObject* car = BoxObject("car", {0, 0, 0}, {1, 1, 1});
    Body(car, true);
    ContactLog* log = Listen(zone, "zone");
    Steps(2);
    // Switching off raises the exit at once, but switching on only makes the collider available to
    // the next step. That is why enters is still 1 right after both calls and becomes 2 one step
    // later.
    car->SetActive(false);
    car->SetActive(true);
    EXPECT_EQ(log->enters, 1);
    Steps(1);
    EXPECT_EQ(log->enters, 2);
    EXPECT_EQ(log->exits, 1);
}

// Game code reacting to an enter may tear things down at once; nothing is told out of order.
struct Destroyer : Component {
    bool immediate = false;
    void OnTriggerEnter(Collider& other) override {
        // The immediate form removes the other object while its enter is still being delivered, so
        // `other` must not be used after this call.
        if (immediate) DestroyImmediate(other.GetSceneObject());
        else Destroy(other.GetSceneObject());
    }
};

TEST_F(PhysicsWorldTest, DestroyingTheOtherObjectInsideEnterStillTellsBothSidesInOrder) {
    SceneObject* zone = BoxObject("zone", {0, 0, 0}, {4, 4, 4}, true);
    Listen(zone, "zone");
    zone->AddComponent<Destroyer>();
    SceneObject* car = BoxObject("car", {0, 0, 0}, {1, 1, 1});
    Body(car, true);
    Listen(car, "car");
    Steps(2);
    // The deferred destroy leaves the car alive for the rest of the delivery, so it still hears
    // its own enter. The exit follows at the end of the frame and goes to the zone alone.
    EXPECT_EQ(journal, (V{"zone enter car", "car enter zone", "zone exit car"}));
}

TEST_F(PhysicsWorldTest, DestroyingTheOtherObjectImmediatelyInsideEnterExitsAndTheGoneSideHearsNothing) {
    SceneObject* zone = BoxObject("zone", {0, 0, 0}, {4, 4, 4}, true);
    Listen(zone, "zone");
    zone->AddComponent<Destroyer>()->immediate = true;
    SceneObject* car = BoxObject("car", {0, 0, 0}, {1, 1, 1});
    Body(car, true);
    Listen(car, "car");
    Steps(3);
    // Here the car is gone before its turn comes, so "car enter zone" is missing, yet the zone
    // still gets an exit to match its enter.
    EXPECT_EQ(journal, (V{"zone enter car", "zone exit car"}));
}

struct Thrower : Component {
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(PhysicsWorldTest, ExceptionInATriggerCallbackIsLoggedAndTheOtherComponentsStillHear) {
    SceneObject* zone = BoxObject("zone", {0, 0, 0}, {4, 4, 4}, true);
    // Added ahead of the listener, so that the throw comes before the listener's turn and would
    // silence it if the exception were not caught for each component separately.
    zone->AddComponent<Thrower>();
    ContactLog* after = Listen(zone, "zone");
    SceneObject* car = BoxObject("car", {0, 0, 0}, {1, 1, 1});
    Body(car, true);
    ContactLog* carLog = Listen(car, "car");
    Steps(2);
    EXPECT_EQ(after->enters, 1);
    EXPECT_EQ(carLog->enters, 1);
    EXPECT_EQ(host.Logs().Count(LogLevel::Error, "Thrower.OnTriggerEnter on 'zone': boom"), 1);
}

TEST_F(PhysicsWorldTest, DisabledComponentsAreNotToldAndABodyWithTwoCollidersGetsOneEnterPerCollider) {
    SceneObject* zone = BoxObject("zone", {0, 0, 0}, {6, 6, 6}, true);
    ContactLog* quiet = Listen(zone, "quiet");
    quiet->SetEnabled(false);
    SceneObject* car = Object("car", {0, 0, 0});
    Body(car, true);
    BoxObject("front", {0, 0, 1}, {1, 1, 1}, false, &car->GetTransform());
    BoxObject("back", {0, 0, -1}, {1, 1, 1}, false, &car->GetTransform());
    ContactLog* carLog = Listen(car, "car");
    Steps(2);
    EXPECT_EQ(quiet->enters, 0);
    EXPECT_EQ(carLog->enters, 2);  // once for each of its colliders: the body's object hears both
}

// Two bodies of two parts each: the callbacks name the parts that touched, not just the bodies.
TEST_F(PhysicsWorldTest, CollisionBetweenMultiPartBodiesNamesThePartsThatTouched) {
    SceneObject* table = Object("table", {0, 0, 0});
    Body(table, true);
    BoxObject("left", {-3, 0, 0}, {2, 1, 2}, false, &table->GetTransform());
    BoxObject("right", {3, 0, 0}, {2, 1, 2}, false, &table->GetTransform());
    SceneObject* crate = Object("crate", {3, 2, 0});
    Rigidbody* crateBody = Body(crate, false);
    // Positions are given in world space even with a parent: the bottom part repeats the crate's
    // own position. The lid sits above it and must not appear in any callback.
    BoxObject("lid", {3, 2.5f, 0}, {1, 0.2f, 1}, false, &crate->GetTransform());
    SceneObject* bottom = BoxObject("bottom", {3, 2, 0}, {1, 1, 1}, false, &crate->GetTransform());
    Listen(bottom, "bottom");
    ContactLog* crateLog = Listen(crate, "crate");
    SceneObject* right = table->GetTransform().Find("right")->GetSceneObject();
    ContactLog* rightLog = Listen(right, "right");
    Steps(60);
    EXPECT_EQ(journal, (V{"right collide bottom", "bottom collide right", "crate collide right"}));
    EXPECT_EQ(crateLog->lastOther, right->GetComponent<BoxCollider>());
    EXPECT_EQ(rightLog->lastOther, bottom->GetComponent<BoxCollider>());
    EXPECT_EQ(rightLog->lastOtherBody, crateBody);
    EXPECT_NEAR(crate->GetTransform().Position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, DynamicBodyWritesItsPoseToTheTransformAndATransformWriteTeleportsIt) {
    SceneObject* ball = Object("ball", {0, 10, 0});
    ball->AddComponent<SphereCollider>();
    Rigidbody* body = Body(ball, false);
    Steps(50);  // one second of free fall
    EXPECT_NEAR(body->Velocity().y, -9.81f, 0.05f);
    // Moving in steps of 0.02 s can differ from the exact formula by about 0.5 * 9.81 * 0.02,
    // roughly 0.1 after one second, which the tolerance covers.
    EXPECT_NEAR(ball->GetTransform().Position().y, 10.0f - 0.5f * 9.81f, 0.15f);
    ball->GetTransform().SetPosition({3, 20, 0});
    Steps(1);
    EXPECT_NEAR(ball->GetTransform().Position().x, 3.0f, 1e-4f);
    EXPECT_GT(ball->GetTransform().Position().y, 19.5f);
    EXPECT_LT(body->Velocity().y, -9.8f);  // the teleport kept the velocity
}

TEST_F(PhysicsWorldTest, GravityCanBeChangedForTheWholeWorld) {
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
    Physics::SetGravity({0, 0, 5});
    SceneObject* ball = Object("ball", {0, 0, 0});
    ball->AddComponent<SphereCollider>();
    Rigidbody* body = Body(ball, false);
    Steps(10);
    // Ten steps are 0.2 s, and 0.2 * 5 gives a speed of 1 along z.
    EXPECT_NEAR(body->Velocity().z, 1.0f, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, 0.0f, 1e-6f);
}

// Scene changes: the level's world starts fresh; an object kept across loads carries over.
TEST_F(PhysicsWorldTest, KeptObjectLeavesTheOldLevelsTriggerAndEntersTheNewOnesWhileTheOldSceneIsNotTold) {
    auto source = std::make_shared<CodeSceneSource>();
    source->Add("Level_1", [&] { Listen(BoxObject("zone1", {0, 0, 0}, {4, 4, 4}, true), "zone1"); });
    source->Add("Level_2", [&] { Listen(BoxObject("zone2", {0, 0, 0}, {4, 4, 4}, true), "zone2"); });
    host.GetEngine().SetSceneSource(source);
    ASSERT_TRUE(host.GetEngine().LoadSceneNow(0));
    SceneObject* player = BoxObject("player", {0, 0, 0}, {1, 1, 1});
    Body(player, true);
    Listen(player, "player");
    // Has to come before the next load, which otherwise would take the player away with the first
    // level.
    DontDestroyOnLoad(player);
    Steps(2);
    ASSERT_EQ(journal, (V{"zone1 enter player", "player enter zone1"}));
    journal.clear();

    ASSERT_TRUE(host.GetEngine().LoadSceneNow(1));
    EXPECT_EQ(journal, (V{"player exit zone1"}));
    Steps(2);
    // The player comes first this time. In these journals the object created earlier hears first,
    // and the player is older than zone2, while zone1 was older than the player.
    EXPECT_EQ(journal, (V{"player exit zone1", "player enter zone2", "zone2 enter player"}));
    // The fresh world still simulates: a crate dropped in the new level lands.
    SceneObject* ground = BoxObject("ground", {0, -5, 0}, {10, 1, 10});
    // At x = 5 the crate falls clear of zone2, which ends at x = 2, and of the player.
    SceneObject* crate = BoxObject("crate", {5, -2, 0}, {1, 1, 1});
    Body(crate, false);
    ContactLog* groundLog = Listen(ground, "ground");
    Steps(80);
    EXPECT_EQ(groundLog->collisions, 1);
}

TEST_F(PhysicsWorldTest, RegisteredCollidersAndBodiesAreCountedAndLeaveWithTheirComponents) {
    SceneObject* a = BoxObject("a", {0, 0, 0}, {1, 1, 1});
    SceneObject* b = BoxObject("b", {3, 0, 0}, {1, 1, 1});
    Body(b, false);
    EXPECT_EQ(world->ColliderCount(), 2);
    EXPECT_EQ(world->BodyCount(), 1);
    DestroyImmediate(b);
    // One object is destroyed and the other only has its collider disabled; both must leave the
    // counts, so a disabled collider is not counted although it still exists.
    a->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(world->ColliderCount(), 0);
    EXPECT_EQ(world->BodyCount(), 0);
}

}  // namespace
