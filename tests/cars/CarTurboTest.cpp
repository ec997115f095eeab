// The turbo charge on a level with real cars: shares by grade, the cap at 1, the execute rules and
// the "percent" error.
#include "cars/CarTurbo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "cars/CarEngine.h"
#include "cars/CarTransmission.h"
#include "tests/cars/CarTestSupport.h"

namespace CarTests {
namespace {
using namespace Kavo::Source::Cars;

// Shifts up at `revolutions` and waits out the slow-down and the block.
void ShiftAndSettle(Race& race, float revolutions) {
    // The 1.1 s wait outlasts both the 0.3 s block and a bad shift's slow-down, so the next call's
    // shift is accepted whatever the grade of this one.
    race.Engine().SetCurrentRevolutions(revolutions);
    race.Transmission().TrySwitchUpGear();
    race.StepSeconds(1.1f);
}

// A perfect shift adds 0.5, so two of them reach exactly 1. The recorded values show one event per
// shift, each carrying the new total and not the share.
TEST(CarTurbo, TwoPerfectShiftsFillTheChargeToOneNotOneAndAHalf) {
    Race race;
    std::vector<float> seen;
    race.Turbo().OnChargeChanged.Subscribe([&](float v) { seen.push_back(v); });
    ShiftAndSettle(race, 7000.0f);
    ShiftAndSettle(race, 7000.0f);
    // Gear 3 proves that both shifts were accepted; a refused one would leave the charge short for
    // another reason.
    ASSERT_EQ(race.Transmission().CurrentGear(), 3);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(race.Turbo().CurrentCharge(), 1.0f);
}

// A good shift adds 0.25 and a bad one still adds 0.1, which gives 0.35 in total.
TEST(CarTurbo, EachGradeAddsItsShare) {
    Race race;
    ShiftAndSettle(race, 5000.0f);
    EXPECT_FLOAT_EQ(race.Turbo().CurrentCharge(), 0.25f);
    ShiftAndSettle(race, 8000.0f);
    EXPECT_FLOAT_EQ(race.Turbo().CurrentCharge(), 0.35f);
}

// A charge of 0.25 is under the threshold for firing, while the 0.4 used further down is enough.
// The refusal must come before the engine is called, so OnTurboStarted stays silent.
TEST(CarTurbo, OneGoodShiftIsNotEnoughToFireAndTouchesNoEngine) {
    Race race;
    ShiftAndSettle(race, 5000.0f);
    ASSERT_FLOAT_EQ(race.Turbo().CurrentCharge(), 0.25f);
    int started = 0;
    race.Engine().OnTurboStarted.Subscribe([&] { ++started; });
    EXPECT_FALSE(race.Turbo().CanExecute());
    EXPECT_FALSE(race.Turbo().TryExecute());
    EXPECT_FALSE(race.Engine().InTurbo);
    EXPECT_EQ(started, 0);
}

// The turbo lasts the charge times the maximum duration, here 0.75 x 1 s. Since executing doesn't
// drain the charge, the running turbo is what blocks a second execute, and after 0.8 s the same
// charge can fire again.
TEST(CarTurbo, ExecutingRunsATurboOfChargeTimesMaxDurationOnceAtATime) {
    Race race;
    CarTurbo& turbo = race.Turbo();
    turbo.SetCurrentCharge(0.75f);
    EXPECT_TRUE(turbo.CanExecute());
    EXPECT_TRUE(turbo.TryExecute());
    EXPECT_TRUE(race.Engine().InTurbo);
    EXPECT_FLOAT_EQ(race.Engine().TurboDuration, 0.75f);
    EXPECT_EQ(turbo.CurrentCharge(), 0.75f) << "draining the charge is the HUD's job";
    EXPECT_FALSE(turbo.CanExecute());
    EXPECT_FALSE(turbo.TryExecute()) << "a second execute during the turbo";
    race.StepSeconds(0.8f);
    EXPECT_FALSE(race.Engine().InTurbo);
    EXPECT_TRUE(turbo.CanExecute());
}

TEST(CarTurbo, AShiftDuringATurboEndsItAndAddsTheNewShareToWhatWasLeft) {
    Race race;
    race.StartRace();
    race.Step(5);
    CarTurbo& turbo = race.Turbo();
    turbo.SetCurrentCharge(0.4f);
    ASSERT_TRUE(turbo.TryExecute());
    // Three frames are 0.04 s of a 0.4 s turbo, so it is still running when the shift comes.
    race.Step(3);
    race.Engine().SetCurrentRevolutions(5000.0f);
    race.Transmission().TrySwitchUpGear();
    EXPECT_FALSE(race.Engine().InTurbo);
    // The 0.4 is still there because executing takes nothing away; the good shift adds its 0.25.
    EXPECT_FLOAT_EQ(turbo.CurrentCharge(), 0.65f);
}

TEST(CarTurbo, ChargingByNothingOrLessNamesPercentAndKeepsTheCharge) {
    Race race;
    CarTurbo& turbo = race.Turbo();
    turbo.SetCurrentCharge(0.2f);
    // NaN is in the list because a comparison with it is false, so a plain "percent <= 0" test
    // would let it through and spoil the charge for good.
    for (float bad : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) {
        try {
            turbo.Charge(bad);
            ADD_FAILURE() << "expected an error for " << bad;
        } catch (const Platform::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "percent");
        }
        EXPECT_FLOAT_EQ(turbo.CurrentCharge(), 0.2f);
    }
}

// Unlike the gear, a write of the same value raises the event again: -1 becomes 0, 2 becomes 1,
// and the second 1 is reported although nothing changed.
TEST(CarTurbo, ChargeWritesAreClampedAndAlwaysRaiseTheEvent) {
    Race race;
    CarTurbo& turbo = race.Turbo();
    std::vector<float> seen;
    turbo.OnChargeChanged.Subscribe([&](float v) { seen.push_back(v); });
    turbo.SetCurrentCharge(-1.0f);
    turbo.SetCurrentCharge(2.0f);
    turbo.SetCurrentCharge(1.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 1.0f, 1.0f}));
}

TEST(CarTurbo, AZeroShareInTheSettingsIsLoggedAndTheShiftGoesOn) {
    // Declared before the race, so the changed settings are in force while the car is built and
    // outlive it.
    ScopedGameplaySettings settings;
    settings.Get().carTurboValues.perfectChargePercent = 0.0f;
    Race race;
    race.Engine().SetCurrentRevolutions(7000.0f);
    race.Transmission().TrySwitchUpGear();
    EXPECT_EQ(race.Transmission().CurrentGear(), 2);
    EXPECT_FALSE(race.Transmission().CanPerformSwitch()) << "the block still started";
    EXPECT_EQ(race.Turbo().CurrentCharge(), 0.0f);
    // The share of 0 is an error for the charge, but it is logged under the name of the setting
    // and doesn't break off the shift that caused it.
    EXPECT_EQ(race.Logs().Count(Platform::LogLevel::Error, "perfectChargePercent"), 1);
}

}  // namespace
}  // namespace CarTests
