// The engine on a level with real cars, frames stepped: revolution gain and its caps, speed placed in
// the gear's band, the slow-downs after graded shifts, turbos, and routines of a destroyed engine.
#include "cars/CarEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cars/CarMovement.h"
#include "cars/CarTransmission.h"
#include "platform/engine/Random.h"
#include "tests/cars/CarTestSupport.h"

namespace CarTests {
namespace {
using namespace Kavo::Source::Cars;

constexpr float kDt = 1.0f / 75.0f;

// Frames until the engine leaves neutral (a running slow-down ends); -1 when it does not within `limit`.
int FramesUntilOutOfNeutral(Race& race, int limit = 400) {
    for (int frames = 1; frames <= limit; ++frames) {
        race.Step();
        if (!race.Engine().IsNeutralGear) return frames;
    }
    return -1;
}

TEST(CarEngine, WritesAreClampedToTheBandAndEachRaisesTheEventWithTheStoredValue) {
    Race race;
    CarEngine& engine = race.Engine();
    std::vector<float> seen;
    engine.OnRevolutionsChanged.Subscribe([&](float v) { seen.push_back(v); });
    engine.SetCurrentRevolutions(12000.0f);
    engine.SetCurrentRevolutions(-50.0f);
    engine.SetCurrentRevolutions(0.0f);
    engine.SetCurrentRevolutions(4321.5f);
    EXPECT_EQ(seen, (std::vector<float>{9000.0f, 0.0f, 0.0f, 4321.5f}));
    EXPECT_EQ(engine.CurrentRevolutions(), 4321.5f);
}

TEST(CarEngine, RevolutionsNeverLeaveTheBandDuringARaceWithShifts) {
    Race race;
    CarEngine& engine = race.Engine();
    float low = 1e9f, high = -1e9f;
    int events = 0;
    engine.OnRevolutionsChanged.Subscribe([&](float v) {
        low = std::min(low, v);
        high = std::max(high, v);
        ++events;
    });
    engine.Acceleration = 10000.0f;
    race.StartRace();
    engine.Acceleration = 10000.0f;
    for (int frame = 0; frame < 900; ++frame) {
        race.Step();
        // Shift late now and then, so the revolutions also sit at the top for a while.
        if (frame % 150 == 149) race.Transmission().TrySwitchUpGear();
    }
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 9000.0f);
    EXPECT_EQ(high, 9000.0f) << "the revolutions reached the clamp";
    EXPECT_GT(events, 700);
}

struct CapCase {
    float multiplier;
    float cap;
};

TEST(CarEngine, NoFrameAddsMoreThanTheCapOfItsMultiplier) {
    const CapCase cases[] = {{1.0f, 50.0f}, {0.5f, 50.0f}, {0.1f, 10.0f}};
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.multiplier);
        Race race;
        CarEngine& engine = race.Engine();
        race.StartRace();
        engine.Acceleration = 10000.0f;
        engine.AccelerationLimit = 50.0f;
        engine.SetSwitchMultiplier(c.multiplier);
        float largest = 0;
        for (int frame = 0; frame < 300 && engine.CurrentRevolutions() < 8500.0f; ++frame) {
            const float before = engine.CurrentRevolutions();
            race.Step();
            largest = std::max(largest, engine.CurrentRevolutions() - before);
        }
        // Differences of stored revolutions carry the float rounding of values in the thousands.
        EXPECT_LE(largest, c.cap + 1e-3f);
        EXPECT_NEAR(largest, c.cap, 1e-3f) << "the cap is reached once the moment has grown";
    }
}

TEST(CarEngine, TheFirstFrameOfARaceAddsNothingAndTheGainThenGrows) {
    Race race;
    CarEngine& engine = race.Engine();
    race.StartRace();
    EXPECT_EQ(engine.AdditiveMoment(), 0.0f);
    race.Step();
    EXPECT_EQ(engine.CurrentRevolutions(), 0.0f);
    EXPECT_FLOAT_EQ(engine.AdditiveMoment(), kDt);
    std::vector<float> gains;
    for (int i = 0; i < 5; ++i) {
        const float before = engine.CurrentRevolutions();
        race.Step();
        gains.push_back(engine.CurrentRevolutions() - before);
    }
    EXPECT_FLOAT_EQ(gains[0], 3000.0f * kDt * kDt);
    for (std::size_t i = 1; i < gains.size(); ++i) EXPECT_GT(gains[i], gains[i - 1]);
}

TEST(CarEngine, HalfTheRevolutionsInGearOneGiveHalfTheGearsTopSpeed) {
    Race race;
    CarEngine& engine = race.Engine();
    ASSERT_EQ(engine.RpmAfterSlowDown(), 0.0f);
    ASSERT_EQ(engine.LastSpeedOnSlowDown(), 0.0f);
    engine.SetCurrentRevolutions(4500.0f);
    engine.TransferEnergyToMovement();
    EXPECT_FLOAT_EQ(race.Movement().CurrentSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(engine.NotEffectedSpeed(), 10.0f);
    engine.SetCurrentRevolutions(9000.0f);
    engine.TransferEnergyToMovement();
    EXPECT_FLOAT_EQ(race.Player()->CurrentSpeed(), 20.0f);
}

TEST(CarEngine, APerfectShiftFrom7000LandsInAQuarterToAHalfWithinAFifthOfASecond) {
    for (std::uint32_t seed : {1u, 7u, 42u, 1234u, 99999u}) {
        SCOPED_TRACE(seed);
        Platform::Random::InitState(seed);
        Race race;
        CarEngine& engine = race.Engine();
        race.StartRace();
        race.Step(30);
        engine.SetCurrentRevolutions(7000.0f);
        race.Transmission().TrySwitchUpGear();
        ASSERT_EQ(race.Transmission().CurrentGear(), 2);
        EXPECT_EQ(engine.SwitchMultiplier(), 1.0f);
        EXPECT_TRUE(engine.IsNeutralGear);
        EXPECT_FALSE(engine.CanApplyRpm);

        const int frames = FramesUntilOutOfNeutral(race);
        EXPECT_GE(frames * kDt, 0.2f - 1e-4f);
        EXPECT_LE(frames * kDt, 0.2f + kDt + 1e-4f);
        EXPECT_GE(engine.CurrentRevolutions(), 1750.0f - 0.01f);
        EXPECT_LE(engine.CurrentRevolutions(), 3500.0f + 0.01f);
        EXPECT_NEAR(engine.RpmAfterSlowDown(), engine.CurrentRevolutions(), 1e-3f);
    }
}

TEST(CarEngine, APerfectShiftEasesTheSpeedToTheMiddleOfTheNewBandInAThirdOfASecond) {
    Race race;
    CarEngine& engine = race.Engine();
    race.StartRace();
    race.Step(30);
    std::vector<float> speeds;
    race.Movement().OnSpeedChanged.Subscribe([&](float v) { speeds.push_back(v); });
    engine.SetCurrentRevolutions(7000.0f);
    race.Transmission().TrySwitchUpGear();
    EXPECT_FALSE(engine.AllowSpeedUp()) << "the ease runs";
    int frames = 0;
    while (!engine.AllowSpeedUp() && frames < 200) {
        race.Step();
        ++frames;
    }
    // Gear 2 of 6 on a top speed of 120 m/s spans 20..40; its middle is 30.
    EXPECT_FLOAT_EQ(engine.LastSpeedOnSlowDown(), 30.0f);
    EXPECT_NE(std::find(speeds.begin(), speeds.end(), 30.0f), speeds.end());
    EXPECT_NEAR(frames * kDt, 1.0f / 3.0f, 2 * kDt);
    EXPECT_FALSE(engine.AfterSlowDown) << "the ease settled the slow-down";
    race.Step();
    EXPECT_GE(race.Player()->CurrentSpeed(), 30.0f) << "the transfer goes on from the middle of the band";
}

struct SlowDownCase {
    const char* grade;
    float revolutions;
    float slowDownTime;
    float duration;
    float lowest;
    float highest;
};

TEST(CarEngine, GoodAndBadSlowDownsLastTheirTimeAndEndAtTheirTarget) {
    const SlowDownCase cases[] = {
        {"bad, short slow-down time", 8000.0f, 0.1f, 0.2f, 1000.0f, 1000.0f},
        {"bad", 8000.0f, 0.5f, 0.5f, 1000.0f, 1000.0f},
        {"good, long slow-down time", 5000.0f, 2.0f, 1.0f, 1000.0f, 2500.0f},
        {"good, short slow-down time", 5000.0f, 0.3f, 0.2f, 1000.0f, 2500.0f},
    };
    for (const SlowDownCase& c : cases) {
        SCOPED_TRACE(c.grade);
        Race race;
        CarEngine& engine = race.Engine();
        engine.SlowDownTime = c.slowDownTime;
        engine.SetCurrentRevolutions(c.revolutions);
        race.Transmission().TrySwitchUpGear();
        ASSERT_TRUE(engine.IsNeutralGear);
        const int frames = FramesUntilOutOfNeutral(race);
        EXPECT_GE(frames * kDt, c.duration - 1e-4f);
        EXPECT_LE(frames * kDt, c.duration + kDt + 1e-4f);
        EXPECT_GE(engine.CurrentRevolutions(), c.lowest - 0.01f);
        EXPECT_LE(engine.CurrentRevolutions(), c.highest + 0.01f);
        EXPECT_TRUE(engine.AfterSlowDown);
        EXPECT_TRUE(engine.CanApplyRpm);
        EXPECT_TRUE(engine.AllowSpeedUp()) << "good and bad shifts give no speed boost";
    }
}

TEST(CarEngine, AGradeArrivingDuringASlowDownStartsNoSecondSlowDownButAPerfectOneStillEases) {
    Race race;
    CarEngine& engine = race.Engine();
    engine.SlowDownTime = 0.5f;
    engine.SetCurrentRevolutions(8000.0f);
    race.Transmission().TrySwitchUpGear();  // bad: down to 1000 over 0.5 s
    race.Step(3);
    ASSERT_TRUE(engine.IsNeutralGear);
    engine.GoodSlowDown();
    engine.PerfectSlowDown();
    EXPECT_FALSE(engine.AllowSpeedUp()) << "the perfect reaction's speed ease started";
    const int frames = FramesUntilOutOfNeutral(race);
    EXPECT_LE((frames + 3) * kDt, 0.5f + kDt + 1e-4f) << "the first slow-down kept its length";
    EXPECT_NEAR(engine.CurrentRevolutions(), 1000.0f, 0.01f) << "and its target";
}

TEST(CarEngine, ABadShiftBrakesTheCarInNeutralByDecelerationMomentAndGear) {
    Race race;
    CarEngine& engine = race.Engine();
    race.StartRace();
    race.Step(2);
    race.Movement().SetSpeed(16.0f);
    engine.SetCurrentRevolutions(8000.0f);
    race.Transmission().TrySwitchUpGear();
    ASSERT_TRUE(engine.IsNeutralGear);
    const float before = race.Player()->CurrentSpeed();
    race.Step(5);
    // Deceleration 0.4 x min(0.5 + dt, DecelerationLimit 0.5) x gear 2 = 0.4 m/s per frame.
    EXPECT_NEAR(race.Player()->CurrentSpeed(), before - 2.0f, 1e-3f);
    EXPECT_TRUE(engine.AfterSlowDown);
    EXPECT_NEAR(engine.LastSpeedOnSlowDown(), race.Player()->CurrentSpeed(), 1e-4f);
}

TEST(CarEngine, SwitchMultiplierIsClampedToItsMinimumAndOne) {
    Race race;
    CarEngine& engine = race.Engine();
    std::vector<float> seen;
    engine.OnSwitchMultiplierChanged.Subscribe([&](float v) { seen.push_back(v); });
    engine.SetSwitchMultiplier(0.0f);
    EXPECT_FLOAT_EQ(engine.SwitchMultiplier(), 0.1f);
    engine.SetSwitchMultiplier(3.0f);
    EXPECT_EQ(engine.SwitchMultiplier(), 1.0f);
    engine.SetSwitchMultiplier(1.0f);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0], 0.1f);
    EXPECT_EQ(seen[1], 1.0f);
    EXPECT_EQ(seen[2], 1.0f);
}

TEST(CarEngine, ATurboAddsSpeedGapsAboveTheGearsTopAndIgnoresBraking) {
    Race race;
    CarEngine& engine = race.Engine();
    race.StartRace();
    race.Step(5);
    engine.SetSwitchMultiplier(0.1f);
    int started = 0;
    engine.OnTurboStarted.Subscribe([&] { ++started; });
    engine.TryUseTurbo(1.0f);
    EXPECT_TRUE(engine.InTurbo);
    EXPECT_EQ(engine.SwitchMultiplier(), 1.0f);
    EXPECT_EQ(engine.AdditiveMoment(), 10.0f) << "the configuration's turbo jerk";
    EXPECT_FLOAT_EQ(engine.TurboDuration, 1.0f);
    engine.TryUseTurbo(1.0f);
    EXPECT_EQ(started, 1) << "a second turbo does not start while one runs";

    engine.SetCurrentRevolutions(9000.0f);
    race.Step();
    // Gear 1: top 20, gap 20, turbo multiplier 2.
    EXPECT_FLOAT_EQ(engine.CurrentAdditionalSpeed, 40.0f);
    EXPECT_FLOAT_EQ(race.Player()->CurrentSpeed(), 60.0f);
    EXPECT_FLOAT_EQ(engine.NotEffectedSpeed(), 20.0f);

    engine.TrySpeedDown(5.0f, 1.0f);
    EXPECT_FLOAT_EQ(race.Player()->CurrentSpeed(), 60.0f) << "no braking during a turbo";
}

TEST(CarEngine, ATurboEndsByItselfAndEasesBackToTheSpeedWithoutIt) {
    Race race;
    CarEngine& engine = race.Engine();
    race.StartRace();
    race.Step(5);
    int ended = 0;
    engine.OnTurboEnded.Subscribe([&] { ++ended; });
    engine.TryUseTurbo(0.2f);
    int frames = 0;
    while (engine.InTurbo && frames < 100) {
        race.Step();
        ++frames;
    }
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(frames * kDt, 0.2f, kDt + 1e-4f);
    EXPECT_FALSE(engine.AllowSpeedUp()) << "the ease back to the speed without the turbo runs";
}

TEST(CarEngine, AShiftAttemptEndsATurboEarlyAndTheMomentReturnsWithTheTimeItRan) {
    Race race;
    CarEngine& engine = race.Engine();
    race.StartRace();
    race.Step(30);
    const float before = engine.AdditiveMoment();
    int ended = 0;
    engine.OnTurboEnded.Subscribe([&] { ++ended; });
    engine.TryUseTurbo(1.0f);
    race.Step(5);
    ASSERT_TRUE(engine.InTurbo);
    EXPECT_GT(engine.AdditiveMoment(), 10.0f) << "the turbo moment grows too";

    engine.SetCurrentRevolutions(999.0f);
    race.Transmission().TrySwitchUpGear();
    EXPECT_EQ(race.Transmission().CurrentGear(), 1) << "refused below 1000 revolutions";
    EXPECT_FALSE(engine.InTurbo) << "but the attempt ended the turbo";
    race.Step();
    EXPECT_EQ(ended, 1);
    // The turbo's loop ran once when it started and once in each of the 5 frames after.
    EXPECT_NEAR(engine.AdditiveMoment(), before + 6 * kDt, 1e-4f);
}

TEST(CarEngine, AZeroTransferRangeCountsAsAClimbThatIsCompleteAndNeverDividesByZero) {
    Race race;
    CarEngine& engine = race.Engine();
    engine.MaxRevolutions = 1000;
    engine.SetCurrentRevolutions(1000.0f);
    engine.BadSlowDown();
    ASSERT_GT(FramesUntilOutOfNeutral(race), 0);
    ASSERT_EQ(engine.RpmAfterSlowDown(), 1000.0f);
    race.StartRace();
    race.Step(60);
    const float speed = race.Player()->CurrentSpeed();
    EXPECT_TRUE(std::isfinite(speed));
    EXPECT_FLOAT_EQ(speed, 20.0f) << "the top of gear 1";
}

TEST(CarEngine, AnEngineDestroyedMidRoutineEndsItsRoutinesSilently) {
    Race race;
    CarEngine& engine = race.Engine();
    race.StartRace();
    race.Step(10);
    engine.SetCurrentRevolutions(7000.0f);
    race.Transmission().TrySwitchUpGear();  // a slow-down and a speed ease
    engine.TryUseTurbo(1.0f);               // and a turbo
    race.Step(2);
    int writes = 0;
    engine.OnRevolutionsChanged.Subscribe([&](float) { ++writes; });
    Platform::Destroy(&engine);
    race.Step();  // destroyed at the end of this frame
    writes = 0;
    race.Step(60);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(race.Player()->Engine(), nullptr);
    EXPECT_EQ(race.Logs().Count(Platform::LogLevel::Error), 0);
    EXPECT_EQ(race.Logs().Count(Platform::LogLevel::Warning), 0);
    EXPECT_EQ(race.Host().GetEngine().GetScheduler().PendingTaskCount(), 0u)
        << "the routines are gone, and the transmission's block has passed";
}

}  // namespace
}  // namespace CarTests
