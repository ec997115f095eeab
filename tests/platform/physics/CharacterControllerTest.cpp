// The character controller: walls, steps, slopes, gravity, and what it trips.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/physics/PhysicsFixture.h"

namespace {
using namespace Platform;
using Platform::Testing::ContactLog;
using Platform::Testing::PhysicsTest;

// A floor whose top is at y = 0 and a controller of radius 0.5 and height 2 standing on it.
class Controller : public PhysicsTest {
protected:
    void SetUp() override {
        BoxObject("floor", {0, -0.5f, 0}, {100, 1, 100});
        player = Object("player", {0, 1, 0});
        cc = player->AddComponent<CharacterController>();
        cc->Move({0, -0.1f, 0});  // settle onto the floor
    }
    Vector3 At() const { return player->GetTransform().Position(); }
    void Walk(const Vector3& perFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            cc->Move(perFrame);
            Steps(1);
        }
    }
    SceneObject* player = nullptr;
    CharacterController* cc = nullptr;
};

TEST_F(Controller, StandsOnTheFloorGrounded) {
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(At().y, 1.0f, 0.02f);
}

TEST_F(Controller, StopsAtAWallItWalksStraightInto) {
    BoxObject("wall", {0, 1, 5}, {10, 4, 1});  // front face at z = 4.5
    Walk({0, 0, 0.1f}, 80);
    EXPECT_NEAR(At().z, 4.0f, 0.02f);
    EXPECT_NEAR(At().x, 0.0f, 1e-3f);
    EXPECT_NEAR(At().y, 1.0f, 0.02f);
    EXPECT_TRUE(HasFlag(cc->LastCollisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(cc->IsGrounded());
}

TEST_F(Controller, SlidesAlongAWallItWalksIntoAtAnAngle) {
    BoxObject("wall", {0, 1, 5}, {40, 4, 1});
    Walk({0.1f, 0, 0.1f}, 80);
    EXPECT_NEAR(At().z, 4.0f, 0.02f);
    EXPECT_NEAR(At().x, 8.0f, 0.05f);  // the sideways part of every move went on
    EXPECT_NEAR(At().y, 1.0f, 0.02f);
    // Sliding along the wall the velocity is only the sideways part.
    EXPECT_NEAR(cc->Velocity().x, 0.1f * 50, 0.1f);
    EXPECT_NEAR(cc->Velocity().z, 0.0f, 0.1f);
}

TEST_F(Controller, SlidesAlongAWallTurnedAwayFromItsPath) {
    SceneObject* wall = BoxObject("wall", {0, 1, 5}, {40, 4, 1});
    wall->GetTransform().SetRotation(Quat::Euler(0, 30, 0));
    Walk({0, 0, 0.1f}, 120);
    // Pushed along the wall's face: it ends away from x = 0 and short of where it aimed.
    EXPECT_GT(std::abs(At().x), 1.0f);
    EXPECT_LT(At().z, 7.0f);
    EXPECT_NEAR(At().y, 1.0f, 0.02f);
}

struct StepCase {
    const char* name;
    float height;
    bool climbs;
};

class ControllerSteps : public Controller, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ControllerSteps, ClimbsStepsUpToTheStepOffsetOnly) {
    const StepCase& c = GetParam();
    BoxObject("step", {0, c.height / 2, 6}, {10, c.height, 6});  // front at z = 3
    Walk({0, -0.05f, 0.1f}, 60);
    if (c.climbs) {
        EXPECT_GT(At().z, 4.0f);
        EXPECT_NEAR(At().y, 1.0f + c.height, 0.03f);
    } else {
        EXPECT_NEAR(At().z, 2.5f, 0.03f);
        EXPECT_NEAR(At().y, 1.0f, 0.03f);
    }
    EXPECT_TRUE(cc->IsGrounded());
}

INSTANTIATE_TEST_SUITE_P(Heights, ControllerSteps,
                         ::testing::Values(StepCase{"Low", 0.2f, true}, StepCase{"AtOffset", 0.28f, true},
                                           StepCase{"High", 0.5f, false}),
                         [](const ::testing::TestParamInfo<StepCase>& p) { return std::string(p.param.name); });

struct SlopeCase {
    const char* name;
    float degrees;
    bool climbs;
};

class ControllerSlopes : public Controller, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(ControllerSlopes, WalksUpSlopesUpToTheSlopeLimitOnly) {
    const SlopeCase& c = GetParam();
    // A ramp hinged at z = 2 on the floor, rising along +z.
    SceneObject* ramp = Object("ramp", {0, 0, 2});
    SceneObject* plate = BoxObject("plate", {0, 0, 0}, {10, 0.2f, 20}, false, &ramp->GetTransform());
    plate->GetTransform().SetLocalPosition({0, -0.1f, 10});
    ramp->GetTransform().SetRotation(Quat::Euler(-c.degrees, 0, 0));
    Walk({0, -0.05f, 0.1f}, 60);
    if (c.climbs) {
        EXPECT_GT(At().y, 1.5f);
    } else {
        EXPECT_LT(At().y, 1.0f + 0.35f);  // at most the step offset onto the ramp's foot
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, ControllerSlopes,
                         ::testing::Values(SlopeCase{"Gentle", 20, true}, SlopeCase{"Steep", 70, false}),
                         [](const ::testing::TestParamInfo<SlopeCase>& p) { return std::string(p.param.name); });

TEST_F(Controller, SimpleMoveFallsWithGravityAndLandsGrounded) {
    player->GetTransform().SetPosition({20, 6, 0});
    cc->Move({0, 0, 0});
    EXPECT_FALSE(cc->IsGrounded());
    int frames = 0;
    while (!cc->SimpleMove({0, 5, 0}) && frames < 200) {  // y of the speed is ignored
        Steps(1);
        ++frames;
    }
    // Falling 5 units under gravity takes about a second.
    EXPECT_NEAR(frames, 50, 4);
    EXPECT_NEAR(At().y, 1.0f, 0.02f);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(cc->SimpleMove({3, 0, 0}));
        Steps(1);
    }
    EXPECT_NEAR(cc->Velocity().x, 3.0f, 0.05f);
    EXPECT_NEAR(At().y, 1.0f, 0.02f);
}

TEST_F(Controller, BumpsItsHeadOnACeilingWhenMovingUp) {
    BoxObject("ceiling", {0, 3, 0}, {10, 1, 10});  // underside at 2.5: one free unit above the head at 2
    CollisionFlags flags = cc->Move({0, 2, 0});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
    EXPECT_NEAR(At().y, 1.5f, 0.02f);
}

TEST_F(Controller, TripsTriggersLikeAKinematicBodyAndIsNotBlockedByThem) {
    SceneObject* zone = BoxObject("zone", {0, 1, 5}, {4, 4, 1}, true);
    ContactLog* zoneLog = Listen(zone, "zone");
    ContactLog* playerLog = Listen(player, "player");
    Walk({0, 0, 0.1f}, 100);
    EXPECT_GT(At().z, 9.0f);
    EXPECT_EQ(zoneLog->enters, 1);
    EXPECT_EQ(zoneLog->exits, 1);
    EXPECT_EQ(playerLog->enters, 1);
}

TEST_F(Controller, IgnoresCollidersOnItsOwnObjectButIsBlockedByBodies) {
    player->AddComponent<BoxCollider>()->size = {3, 3, 3};
    SceneObject* crate = BoxObject("crate", {0, 1, 4}, {1, 1, 1});
    Body(crate, true);
    Walk({0, 0, 0.1f}, 60);
    EXPECT_NEAR(At().z, 3.0f, 0.02f);
}

TEST_F(Controller, PushedOutWhenSomethingAppearsInsideIt) {
    BoxObject("slab", {0.9f, 1, 0}, {1, 4, 4});  // overlaps the capsule by 0.1 from +x
    cc->Move({0, 0, 0});
    EXPECT_NEAR(At().x, -0.1f, 0.02f);
}

TEST(ControllerWithoutWorld, MovesFreelyByTheWholeMotion) {
    Testing::TestHost host;
    SceneObject* o = host.CreateObject("player");
    auto* cc = o->AddComponent<CharacterController>();
    EXPECT_EQ(cc->Move({1, 2, 3}), CollisionFlags::None);
    EXPECT_EQ(o->GetTransform().Position(), Vector3(1, 2, 3));
}

}  // namespace
