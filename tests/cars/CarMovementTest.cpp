// Both movement variants: the lane follower with its clamps, floor and gear cap, the physics body with
// its movement types, and the lane installers.
#include "cars/CarMovement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cars/CarEngine.h"
#include "cars/CarPhysicsBodyMovement.h"
#include "cars/CarSplineMovement.h"
#include "cars/CarTransmission.h"
#include "platform/physics/Physics.h"
#include "platform/spline/Spline.h"
#include "tests/cars/CarTestSupport.h"

namespace CarTests {
namespace {
using namespace Kavo::Source::Cars;
using Platform::Vector3;

// SetSpeed clamps to the range from 0 to MaxSpeed plus the engine's CurrentAdditionalSpeed, and
// OnSpeedChanged carries the clamped value, not the requested one. With a top of 50, -3 becomes 0
// and 1000 becomes 50; an extra of 10 lifts the same request to 60.
TEST(CarSplineMovement, WrittenSpeedsAreClampedToZeroAndTheTopPlusTheTurboExtra) {
    Race race;
    CarMovement& movement = race.Movement();
    movement.MaxSpeed = 50.0f;
    std::vector<float> seen;
    movement.OnSpeedChanged.Subscribe([&](float v) { seen.push_back(v); });
    movement.SetSpeed(-3.0f);
    movement.SetSpeed(1000.0f);
    race.Engine().CurrentAdditionalSpeed = 10.0f;
    movement.SetSpeed(1000.0f);
    // SetCurrentSpeed looks the same as SetSpeed to listeners and to the follower: one callback,
    // and followSpeed ends on the last value written.
    movement.SetCurrentSpeed(42.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 50.0f, 60.0f, 42.0f}));
    EXPECT_EQ(race.Player()->GetComponent<Platform::SplineFollower>()->followSpeed, 42.0f);
}

TEST(CarSplineMovement, SlowingDownNeverGoesBelowTwoMetresPerSecond) {
    struct Case {
        float from;
        float step;
        float expected;
    };
    // The floor looks at the speed before the step. At 2 or less the result is 2, so even a
    // standing car is raised to 2. Above 2 the whole step is taken off and only the clamp at 0
    // holds it: 2.5 - 1.5 gives 1, and 3 - 100 gives 0.
    const Case cases[] = {{1, 0.5f, 2}, {0, 0.5f, 2}, {2, 1.5f, 2}, {8, 1.5f, 6.5f}, {2.5f, 1.5f, 1}, {3, 100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // A fresh race for each row keeps the speed left by one case out of the next.
        Race race;
        CarMovement& movement = race.Movement();
        movement.SetSpeed(c.from);
        movement.SpeedDown(Platform::Vectors::Forward, c.step);
        EXPECT_EQ(movement.CurrentSpeed(), c.expected);
    }
}

// The cap is the speed gap, MaxSpeed / MaxGearCount, times the current gear: 50 / 5 * 3 = 30. Only
// the speed before the step is compared with it, so 29 may step to 31, past the cap, while 30 is
// already at it and stays.
TEST(CarSplineMovement, SpeedingUpTestsTheGearCapBeforeTheStep) {
    Race race;
    CarMovement& movement = race.Movement();
    CarTransmission& t = race.Transmission();
    movement.MaxSpeed = 50.0f;
    t.MaxGearCount = 5;  // a speed gap of 10
    t.SetCurrentGear(3);
    int changes = 0;
    movement.OnSpeedChanged.Subscribe([&](float) { ++changes; });

    movement.SetSpeed(29.0f);
    // SetSpeed raises the event itself, so the count restarts here to cover SpeedUp alone.
    changes = 0;
    movement.SpeedUp(Platform::Vectors::Forward, 2.0f);
    EXPECT_EQ(movement.CurrentSpeed(), 31.0f);
    EXPECT_EQ(changes, 1);

    movement.SetSpeed(30.0f);
    changes = 0;
    movement.SpeedUp(Platform::Vectors::Forward, 2.0f);
    EXPECT_EQ(movement.CurrentSpeed(), 30.0f);
    EXPECT_EQ(changes, 0) << "no callback when nothing changes";

    // The speed is still 30, the value that was just refused, so the step to 32 can only come from
    // the added speed.
    race.Engine().CurrentAdditionalSpeed = 10.0f;
    movement.SpeedUp(Platform::Vectors::Forward, 2.0f);
    EXPECT_EQ(movement.CurrentSpeed(), 32.0f) << "the turbo extra raises the cap";
}

// The two limits act differently. Past the gear cap, 50 / 5 * 1 = 10, SpeedUp leaves the speed
// where it is, so 14 stays 14. Past the top speed it writes the top back, so 70 drops to 50.
TEST(CarSplineMovement, InGearOneTheCapIsOneSpeedGapAndAboveTheTopTheSpeedIsPulledBack) {
    Race race;
    CarMovement& movement = race.Movement();
    movement.MaxSpeed = 50.0f;
    race.Transmission().MaxGearCount = 5;
    movement.SetSpeed(9.0f);
    movement.SpeedUp(Platform::Vectors::Forward, 5.0f);
    EXPECT_EQ(movement.CurrentSpeed(), 14.0f);
    movement.SpeedUp(Platform::Vectors::Forward, 5.0f);
    EXPECT_EQ(movement.CurrentSpeed(), 14.0f) << "14 is past the gear-1 cap of 10";

    // Without the extra, SetSpeed would cut 70 to 50; a limit of 50 + 30 lets it through. Taking
    // the extra away afterwards leaves the car above its top, the state SpeedUp then has to
    // correct.
    race.Engine().CurrentAdditionalSpeed = 30.0f;
    movement.SetSpeed(70.0f);
    race.Engine().CurrentAdditionalSpeed = 0.0f;
    movement.SpeedUp(Platform::Vectors::Forward, 5.0f);
    EXPECT_EQ(movement.CurrentSpeed(), 50.0f);
}

TEST(CarSplineMovement, BeforeTheRaceACarStandsStillWhateverItsSpeedAndThenFollowsItsLane) {
    Race race;
    Platform::Transform* car = race.Player()->GetTransform();
    const Vector3 start = car->Position();
    race.Movement().SetSpeed(40.0f);
    race.Step(30);
    EXPECT_EQ(car->Position(), start);

    race.StartRace();
    race.Step(1);
    EXPECT_TRUE(race.Player()->GetComponent<Platform::SplineFollower>()->follow);
    float travelled = 0;
    for (int frame = 0; frame < 75; ++frame) {
        // The speed is sampled before each step and counted for a frame of 1/75 s, so the 75
        // rounds add up to one second of travel. The 20 percent tolerance below absorbs speed
        // changes within a step and the one frame run before the loop.
        const float speed = race.Movement().CurrentSpeed();
        race.Step();
        travelled += speed / 75.0f;
    }
    // The engine now sets the speed each frame and the follower carries the car by it.
    EXPECT_GT(travelled, 1.0f);
    EXPECT_NEAR(car->Position().z - start.z, travelled, 0.2f * travelled);
}

// With isOn false the follower gets no path, and this counts as a valid setting: no error is
// logged, unlike the missing marker in the next case.
TEST(CarSplineMovement, AnInstallerThatIsOffLeavesTheFollowerAsTheTemplateSetIt) {
    Race race("{\"objects\": [" + SceneServices() + R"(,
        {"template": "PlayerCar", "overrides": {".": {"PlayerSplineInstaller": {"isOn": false}}}}]})");
    EXPECT_EQ(race.Player()->GetComponent<Platform::SplineFollower>()->Spline(), nullptr);
    EXPECT_EQ(race.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST(CarSplineMovement, ASceneWithoutTheLaneMarkerLogsTheCarAndTheMissingMarker) {
    // The scene is spelled out instead of using SceneServices(), so it holds just the listed
    // objects and none carries a lane marker. Naming the car Hero proves that the message quotes
    // the scene object's name.
    Race race(R"({"objects": [
        {"name": "Systems", "components": [{"type": "ZellCacheEntry"}, {"type": "GameStartup"},
            {"type": "GameStateMachine"}, {"type": "GameStateEvents"}]},
        {"name": "Hud", "components": [{"type": "UiMessagesRoot"}]},
        {"template": "PlayerCar", "name": "Hero"}]})");
    EXPECT_EQ(race.Logs().Count(Platform::LogLevel::Error, "PlayerSplineInstaller on car 'Hero': the scene has no "
                                                           "PlayerCarSplineComputer marker"),
              1);
    EXPECT_EQ(race.Player()->GetComponent<Platform::SplineFollower>()->Spline(), nullptr);
}

TEST(CarSplineMovement, AMarkerWithoutAPathIsLoggedToo) {
    // The marker exists but its object has no SplinePath, which is a separate error from a missing
    // marker. Here the message names the lane object, where the component is lacking, and not the
    // car.
    Race race(R"({"objects": [
        {"name": "Systems", "components": [{"type": "ZellCacheEntry"}, {"type": "GameStartup"},
            {"type": "GameStateMachine"}, {"type": "GameStateEvents"}]},
        {"name": "Hud", "components": [{"type": "UiMessagesRoot"}]},
        {"name": "BareLane", "components": [{"type": "PlayerCarSplineComputer"}]},
        {"template": "PlayerCar"}]})");
    EXPECT_EQ(race.Logs().Count(Platform::LogLevel::Error, "marker on 'BareLane' has no SplinePath"), 1);
}

// A car driven through a dynamic body, facing +X.
std::string BodyLevel(const char* movementType) {
    // A yaw of 90 degrees turns the forward axis from +Z to +X, which is why the body tests step
    // along Vectors::Right and read Velocity().x. Gravity is off, so it adds no vertical part to
    // the speed.
    return "{\"objects\": [" + SceneServices() + R"(,
        {"name": "BodyCar", "rotation": [0, 90, 0], "components": [
            {"type": "Rigidbody", "fields": {"useGravity": false, "mass": 2}},
            {"type": "BoxCollider"},
            {"type": "EnemyCar", "fields": {"carConfig": "Cars/Rival"}},
            {"type": "CarEngine"}, {"type": "CarTransmission"},
            {"type": "CarPhysicsBodyMovement", "fields": {"movementType": ")" +
           std::string(movementType) + R"("}},
            {"type": "ZellCacheInstallMachine"}]}]})";
}

// Needs a race whose level holds an EnemyCar, as BodyLevel does. Members are initialised in
// declaration order and the other two are read through car, so car has to stay first. movement is
// null if the car runs another movement variant.
struct BodyCar {
    explicit BodyCar(Race& race)
        : car(race.Enemy()),
          movement(dynamic_cast<CarPhysicsBodyMovement*>(car->Movement())),
          body(car->GetComponent<Platform::Rigidbody>()) {}
    EnemyCar* car;
    CarPhysicsBodyMovement* movement;
    Platform::Rigidbody* body;
};

TEST(CarPhysicsBodyMovement, SetSpeedPointsTheVelocityAlongTheCarAndStopsTurning) {
    Race race(BodyLevel("Velocity"));
    BodyCar c(race);
    ASSERT_NE(c.movement, nullptr);
    ASSERT_NE(c.body, nullptr);
    std::vector<float> seen;
    c.movement->OnSpeedChanged.Subscribe([&](float v) { seen.push_back(v); });
    // The spin is set first, so that a zero angular velocity afterwards proves SetSpeed cleared
    // it.
    c.body->SetAngularVelocity({0, 3, 0});
    c.movement->SetSpeed(20.0f);
    EXPECT_NEAR(c.body->Velocity().x, 20.0f, 1e-4f);
    EXPECT_NEAR(c.body->Velocity().z, 0.0f, 1e-4f);
    EXPECT_EQ(c.body->AngularVelocity(), Platform::Vectors::Zero);
    // Fatal on failure, because seen[0] below would read past the end of an empty vector.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0], 20.0f, 1e-4f);
    EXPECT_NEAR(c.car->CurrentSpeed(), 20.0f, 1e-4f);
}

TEST(CarPhysicsBodyMovement, VelocityStepsAddAlongTheDirectionUntilTheGearCap) {
    Race race(BodyLevel("Velocity"));
    BodyCar c(race);
    const Vector3 right = Platform::Vectors::Right;
    c.movement->SetSpeed(10.0f);
    c.movement->SpeedUp(right, 2.0f);
    EXPECT_NEAR(c.movement->CurrentSpeed(), 12.0f, 1e-4f);
    // Rival: 112 over 6 gears, a gear-1 cap of 18.67.
    c.movement->SetSpeed(18.7f);
    // 18.7 is just past the gear-1 cap, so the step is refused and the speed kept, as with the
    // lane follower.
    c.movement->SpeedUp(right, 2.0f);
    EXPECT_NEAR(c.movement->CurrentSpeed(), 18.7f, 1e-4f);
    c.movement->SetSpeed(160.0f);
    c.movement->SpeedUp(right, 2.0f);
    EXPECT_NEAR(c.movement->CurrentSpeed(), 112.0f, 1e-3f) << "pulled back to MaxSpeed";
}

TEST(CarPhysicsBodyMovement, SlowingDownStepsAgainstTheDirectionAndKeepsAFloorOfTwoMetresPerSecond) {
    Race race(BodyLevel("Velocity"));
    BodyCar c(race);
    const Vector3 right = Platform::Vectors::Right;
    c.movement->SetSpeed(20.0f);
    c.movement->SpeedDown(right, 4.0f);
    EXPECT_NEAR(c.movement->CurrentSpeed(), 16.0f, 1e-4f);
    // The step alone would give 0.5; the floor makes it 2.
    c.movement->SetSpeed(1.0f);
    c.movement->SpeedDown(right, 0.5f);
    EXPECT_NEAR(c.movement->CurrentSpeed(), 2.0f, 1e-4f);
}

TEST(CarPhysicsBodyMovement, ForceStepsActOverTheNextPhysicsStep) {
    Race race(BodyLevel("AddForce"));
    BodyCar c(race);
    c.movement->SetSpeed(10.0f);
    c.movement->SpeedUp(Platform::Vectors::Right, 100.0f);
    // 100 N on 2 kg is 50 m/s², or 1 m/s over a 0.02 s step, so 10 becomes about 11 and clears the
    // 10.5 bound. Two frames of 1/75 s cover about 0.027 s, long enough for one physics step; a
    // single frame of 0.013 s is shorter than one.
    race.Step(2);
    EXPECT_GT(c.movement->CurrentSpeed(), 10.5f) << "100 N on 2 kg for at least one 0.02 s step";
}

TEST(CarPhysicsBodyMovement, AnUnknownMovementTypeNamesMovementTypeAndMovesNothing) {
    Race race(BodyLevel("Velocity"));
    BodyCar c(race);
    c.movement->SetSpeed(10.0f);
    // SpeedUp has to reject the value before it touches the body or raises the event, so the speed
    // stays 10 and the listener, added after SetSpeed, counts nothing.
    c.movement->movementType = static_cast<MovementType>(7);
    int changes = 0;
    c.movement->OnSpeedChanged.Subscribe([&](float) { ++changes; });
    try {
        c.movement->SpeedUp(Platform::Vectors::Right, 2.0f);
        FAIL() << "expected an error";
    } catch (const Platform::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "MovementType");
    }
    EXPECT_NEAR(c.movement->CurrentSpeed(), 10.0f, 1e-4f);
    EXPECT_EQ(changes, 0);
}

TEST(CarPhysicsBodyMovement, ACarWithoutABodyNamesRigidbody) {
    Race race;
    Platform::SceneObject* object = race.Host().CreateObject("NoBody");
    // Borrowing the player's record rules out a missing configuration as the cause of the error.
    object->AddComponent<EnemyCar>()->carConfig = race.Player()->Config();
    auto* movement = object->AddComponent<CarPhysicsBodyMovement>();
    try {
        // Adding the movement without a body succeeds; the error comes when the speed is read. Its
        // text is compared in full, so it must be the bare component name.
        movement->CurrentSpeed();
        FAIL() << "expected an error";
    } catch (const Platform::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "Rigidbody");
    }
}

}  // namespace
}  // namespace CarTests
