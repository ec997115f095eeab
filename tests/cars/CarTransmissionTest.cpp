// The transmission on a level with real cars: speed bands, grading by revolutions, the side effects of
// the shift check, the switch block, gear-switch states, and the graded HUD message.
#include "cars/CarTransmission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cars/CarEngine.h"
#include "cars/CarTransmissionMessages.h"
#include "flow/GameState.h"
#include "flow/GameStateMachine.h"
#include "platform/ui/UI.h"
#include "tests/cars/CarTestSupport.h"

namespace CarTests {
namespace {
using namespace Kavo::Source::Cars;
using Tessel::Core::GearSwitchState;

// Turns a count of steps into seconds of game time; it has to equal Race::FrameTime().
constexpr float kDt = 1.0f / 75.0f;

// What one shift attempt did.
struct ShiftRecord {
    // Kept in the order the listeners fired, so a comparison checks the sequence of events as well
    // as their presence.
    std::vector<std::string> events;
    int gearAfter = 0;
    float multiplierAfter = 0;
};

// Subscribes to the transmission's events before the attempt, then sets the revolutions and shifts
// without a frame in between, so the grade is taken at exactly the value passed in. A refused
// attempt leaves the event list empty.
ShiftRecord ShiftAt(Race& race, float revolutions) {
    ShiftRecord record;
    CarTransmission& t = race.Transmission();
    t.OnGearChanged.Subscribe([&](int g) { record.events.push_back("gear " + std::to_string(g)); });
    t.OnPerfectSwitch.Subscribe([&] { record.events.push_back("perfect"); });
    t.OnGoodSwitch.Subscribe([&] { record.events.push_back("good"); });
    t.OnBadSwitch.Subscribe([&] { record.events.push_back("bad"); });
    t.OnGearSwitchedUp.Subscribe([&](int g) { record.events.push_back("switched up " + std::to_string(g)); });
    race.Engine().SetCurrentRevolutions(revolutions);
    t.TrySwitchUpGear();
    record.gearAfter = t.CurrentGear();
    record.multiplierAfter = race.Engine().SwitchMultiplier();
    return record;
}

// An empty event list stands for a refused shift; the test derives the expected gear from it.
struct GradeCase {
    float revolutions;
    std::vector<std::string> events;
    float multiplier;
};

TEST(CarTransmission, ShiftsAreGradedByTheRevolutionsAtTheShift) {
    // The values sit on both sides of each bound. 6500 and 7500 are still perfect, 7500.5 is
    // already bad, 6499 and 1000 are good, and 999 is refused with the multiplier left at 1.
    const GradeCase cases[] = {
        {6500.0f, {"gear 2", "perfect", "switched up 2"}, 1.0f},
        {7500.0f, {"gear 2", "perfect", "switched up 2"}, 1.0f},
        {7000.0f, {"gear 2", "perfect", "switched up 2"}, 1.0f},
        {7500.5f, {"gear 2", "bad", "switched up 2"}, 0.1f},
        {9000.0f, {"gear 2", "bad", "switched up 2"}, 0.1f},
        {6499.0f, {"gear 2", "good", "switched up 2"}, 0.5f},
        {1000.0f, {"gear 2", "good", "switched up 2"}, 0.5f},
        {999.0f, {}, 1.0f},
    };
    for (const GradeCase& c : cases) {
        SCOPED_TRACE(c.revolutions);
        // Each case needs its own race, since an accepted shift leaves a higher gear, a running
        // block and a changed multiplier behind.
        Race race;
        const ShiftRecord r = ShiftAt(race, c.revolutions);
        EXPECT_EQ(r.events, c.events);
        // A race starts in gear 1, so an accepted shift ends in 2 and a refused one stays in 1.
        EXPECT_EQ(r.gearAfter, c.events.empty() ? 1 : 2);
        EXPECT_FLOAT_EQ(r.multiplierAfter, c.multiplier);
    }
}

// Listeners read the car's state from inside the event, so the gear must be written before the
// grade is raised and the multiplier before OnGearSwitchedUp. At 8000 revolutions the shift is
// bad, which gives 0.1, a value that can't be confused with the initial 1.
TEST(CarTransmission, GradeListenersAlreadySeeTheNewGearAndTheNewMultiplier) {
    Race race;
    CarTransmission& t = race.Transmission();
    int gearAtGrade = 0;
    float multiplierAtSwitchedUp = 0;
    t.OnBadSwitch.Subscribe([&] { gearAtGrade = t.CurrentGear(); });
    t.OnGearSwitchedUp.Subscribe([&](int) { multiplierAtSwitchedUp = race.Engine().SwitchMultiplier(); });
    race.Engine().SetCurrentRevolutions(8000.0f);
    t.TrySwitchUpGear();
    EXPECT_EQ(gearAtGrade, 2);
    EXPECT_FLOAT_EQ(multiplierAtSwitchedUp, 0.1f);
}

// The revolutions are perfect here, so only the top gear can cause the refusal. It has to be
// decided before the step that ends a turbo, unlike the refusal for low revolutions in the next
// test.
TEST(CarTransmission, InTheTopGearAShiftDoesNothingAndLeavesARunningTurboAlone) {
    Race race;
    CarTransmission& t = race.Transmission();
    t.SetCurrentGear(6);
    race.Engine().TryUseTurbo(1.0f);
    const ShiftRecord r = ShiftAt(race, 7000.0f);
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(r.gearAfter, 6);
    EXPECT_TRUE(race.Engine().InTurbo);
}

// The shift check has a side effect: a turbo ends even though the shift itself is then turned down
// at 999 revolutions.
TEST(CarTransmission, BelowTheMinimumRevolutionsAShiftIsRefusedButEndsATurbo) {
    Race race;
    race.Engine().TryUseTurbo(1.0f);
    const ShiftRecord r = ShiftAt(race, 999.0f);
    EXPECT_TRUE(r.events.empty());
    EXPECT_FALSE(race.Engine().InTurbo);
}

// Follows one delay of 0.3 s with the slow-down cut to 0.2 s, so the two reasons for a refusal can
// be told apart. After 0.22 s only the block is left; after another 0.1 s, 0.32 s in total, the
// block is over too.
TEST(CarTransmission, TwoPressesWithinTheDelayGiveOneShift) {
    Race race;
    CarTransmission& t = race.Transmission();
    CarEngine& engine = race.Engine();
    ASSERT_FLOAT_EQ(t.Delay(), 0.3f);
    engine.SetCurrentRevolutions(5000.0f);
    engine.SlowDownTime = 0.2f;  // a good shift's slow-down is over before the delay
    t.TrySwitchUpGear();
    t.TrySwitchUpGear();
    EXPECT_EQ(t.CurrentGear(), 2) << "the second press of the same frame";
    EXPECT_FALSE(t.CanPerformSwitch());

    race.StepSeconds(0.22f);
    ASSERT_FALSE(engine.IsNeutralGear);
    // Set again before each press, so the frames stepped in between can't decide whether the
    // revolutions allow a shift.
    engine.SetCurrentRevolutions(5000.0f);
    t.TrySwitchUpGear();
    EXPECT_EQ(t.CurrentGear(), 2) << "a press after the slow-down, still within the delay";

    race.StepSeconds(0.1f);
    EXPECT_TRUE(t.CanPerformSwitch());
    engine.SetCurrentRevolutions(5000.0f);
    t.TrySwitchUpGear();
    EXPECT_EQ(t.CurrentGear(), 3) << "after the delay";
}

TEST(CarTransmission, TheBlockLastsTheDelayInGameTime) {
    Race race;
    CarTransmission& t = race.Transmission();
    t.SetDelay(0.5f);
    race.Engine().SetCurrentRevolutions(7000.0f);
    t.TrySwitchUpGear();
    int frames = 0;
    // The limit of 200 frames, about 2.7 s, makes a block that never ends fail the test instead of
    // hanging it.
    while (!t.CanPerformSwitch() && frames < 200) {
        race.Step();
        ++frames;
    }
    // Half a second is 37.5 frames, so the tolerance of one frame accepts 37 or 38 frames and
    // rejects 36 or 39.
    EXPECT_NEAR(frames * kDt, 0.5f, kDt + 1e-4f);
}

// The reverse of the two-press test: the delay is cut to 0.05 s, so the block ends after 5 frames
// (0.067 s) while the slow-down of a bad shift still holds the car in neutral.
TEST(CarTransmission, AShiftDuringASlowDownIsRefused) {
    Race race;
    CarTransmission& t = race.Transmission();
    t.SetDelay(0.05f);
    race.Engine().SetCurrentRevolutions(8000.0f);
    t.TrySwitchUpGear();
    race.Step(5);  // past the block, still in the bad slow-down
    // Both preconditions are asserted, so the refusal below can only come from the slow-down and
    // not from the block.
    ASSERT_TRUE(t.CanPerformSwitch());
    ASSERT_TRUE(race.Engine().IsNeutralGear);
    race.Engine().SetCurrentRevolutions(7000.0f);
    EXPECT_FALSE(t.CanPerformSwitchUp());
    t.TrySwitchUpGear();
    EXPECT_EQ(t.CurrentGear(), 2);
}

// Sets the flags by hand with no slow-down behind them. CanPerformSwitchUp clears both and then
// allows the shift, so calling it changes the engine and isn't a plain query.
TEST(CarTransmission, AStraySlowDownFlagIsClearedWithNeutralByTheShiftCheck) {
    Race race;
    CarEngine& engine = race.Engine();
    engine.InSlowDown = true;
    engine.IsNeutralGear = true;
    engine.SetCurrentRevolutions(7000.0f);
    EXPECT_TRUE(race.Transmission().CanPerformSwitchUp());
    EXPECT_FALSE(engine.InSlowDown);
    EXPECT_FALSE(engine.IsNeutralGear);
}

// A band is the top speed divided by the gear count, 120 / 6 = 20, and gear g runs from (g - 1) x
// 20 to g x 20. Gear 3, for example, covers 40 to 60.
TEST(CarTransmission, OneHundredTwentyOverSixGearsGivesBandsOfTwenty) {
    Race race;
    CarTransmission& t = race.Transmission();
    ASSERT_EQ(race.Movement().MaxSpeed, 120.0f);
    EXPECT_FLOAT_EQ(t.GetSpeedGapForGear(), 20.0f);
    const float expected[][2] = {{0, 20}, {20, 40}, {40, 60}, {60, 80}, {80, 100}, {100, 120}};
    for (int gear = 1; gear <= 6; ++gear) {
        t.SetCurrentGear(gear);
        EXPECT_FLOAT_EQ(t.GetMinSpeedForCurrentGear(), expected[gear - 1][0]) << gear;
        EXPECT_FLOAT_EQ(t.GetMaxSpeedForCurrentGear(), expected[gear - 1][1]) << gear;
    }
}

TEST(CarTransmission, GearsAreClampedAndOnlyAChangeRaisesTheEvent) {
    Race race;
    CarTransmission& t = race.Transmission();
    std::vector<int> seen;
    t.OnGearChanged.Subscribe([&](int g) { seen.push_back(g); });
    t.SetCurrentGear(0);
    t.SetCurrentGear(1);
    t.SetCurrentGear(9);
    t.SetCurrentGear(6);
    // Of four writes one raises the event: 0 is clamped to 1, the gear already set, 1 changes
    // nothing, 9 is clamped to 6 and is a change, and the last 6 repeats it.
    EXPECT_EQ(seen, (std::vector<int>{6}));
    // With no gears the upper bound lies under the lower one, so the order of clamping matters: 4
    // has to end at 1 and not at 0.
    t.MaxGearCount = 0;
    t.SetCurrentGear(4);
    EXPECT_EQ(t.CurrentGear(), 1) << "1 wins without gears";
    EXPECT_FLOAT_EQ(t.GetSpeedGapForGear(), 120.0f) << "one band instead of a division by zero";
}

// 10 s is cut to the maximum from the settings and 0 is raised to 0.05 s, so a shift is followed
// by a block even when the delay is set to nothing.
TEST(CarTransmission, TheDelayIsClampedToTheSettingsBounds) {
    Race race;
    CarTransmission& t = race.Transmission();
    t.SetDelay(10.0f);
    EXPECT_EQ(t.Delay(), Tessel::Gameplay::GameplaySettings::Current().carMaxValues.maxTransmissionDelay);
    t.SetDelay(0.0f);
    EXPECT_FLOAT_EQ(t.Delay(), 0.05f);
}

// Both cars push onto the same machine, so a state has to carry whose shift it was. No frame
// passes between the two shifts, and the count of 2 shows that the opponent's state is added to
// the player's and doesn't replace it.
TEST(CarTransmission, ShiftsPushAGearSwitchStateFlaggedForThePlayersCar) {
    Race race;
    race.StartRace();
    race.Engine().SetCurrentRevolutions(7000.0f);
    race.Transmission().TrySwitchUpGear();
    auto* state = dynamic_cast<GearSwitchState*>(race.Machine().Last());
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->IsPlayer);

    race.Enemy()->Engine()->SetCurrentRevolutions(7000.0f);
    race.Enemy()->Transmission()->TrySwitchUpGear();
    state = dynamic_cast<GearSwitchState*>(race.Machine().Last());
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->IsPlayer);
    EXPECT_EQ(race.Machine().Count<GearSwitchState>(), 2);
}

// A shift down has its own rules: in gear 1 it is ignored without a state, and above that it
// pushes a GearSwitchState but raises no grade, no OnGearSwitchedUp and no block.
TEST(CarTransmission, ShiftingDownAboveGearOneNeedsNoGradeAndNoBlock) {
    Race race;
    race.StartRace();
    CarTransmission& t = race.Transmission();
    int grades = 0, switchedUp = 0;
    t.OnPerfectSwitch.Subscribe([&] { ++grades; });
    t.OnGoodSwitch.Subscribe([&] { ++grades; });
    t.OnBadSwitch.Subscribe([&] { ++grades; });
    t.OnGearSwitchedUp.Subscribe([&](int) { ++switchedUp; });

    t.TrySwitchDownGear();
    EXPECT_EQ(t.CurrentGear(), 1);
    EXPECT_EQ(race.Machine().Count<GearSwitchState>(), 0) << "gear 1 pushes nothing";

    t.SetCurrentGear(3);
    t.TrySwitchDownGear();
    EXPECT_EQ(t.CurrentGear(), 2);
    EXPECT_EQ(race.Machine().Count<GearSwitchState>(), 1);
    // Checked in the same frame as the shift, when a block would still be running.
    EXPECT_TRUE(t.CanPerformSwitch());
    EXPECT_EQ(grades, 0);
    EXPECT_EQ(switchedUp, 0);
}

// The messages created under the HUD root, oldest first.
std::vector<Platform::Text*> Messages(Race& race) {
    std::vector<Platform::Text*> labels;
    // The object is used unchecked, so the scene must have been built with the message root.
    Platform::SceneObject* hud = race.Host().GetEngine().FindObject("Hud");
    for (Platform::Transform* child : hud->GetTransform().Children())
        if (auto* m = child->GetSceneObject()->GetComponent<UiMessage>()) labels.push_back(m->messageLabel.Get());
    return labels;
}

// Shifts from gear 1 to 4, one grade per shift. The short delay keeps the block out of the way,
// and the third grade is the bad one, so its longer slow-down holds up no further shift.
TEST(CarTransmissionMessages, EachShiftUpShowsItsGradeInItsColourOneAtATimeAndTheMessageGoesAway) {
    Race race;
    CarTransmission& t = race.Transmission();
    t.SetDelay(0.05f);
    struct Case {
        float revolutions;
        const char* text;
        Platform::Color colour;
    };
    const Case cases[] = {{7000.0f, "Perfect!", Platform::Color::Green()},
                          {5000.0f, "Good!", Platform::Color::Yellow()},
                          {8000.0f, "Bad!", Platform::Color::Red()}};
    for (const Case& c : cases) {
        race.Engine().SetCurrentRevolutions(c.revolutions);
        t.TrySwitchUpGear();
        race.StepSeconds(0.1f);
        const std::vector<Platform::Text*> labels = Messages(race);
        ASSERT_EQ(labels.size(), 1u) << "a new message replaces the one before it";
        ASSERT_TRUE(labels[0]);
        EXPECT_EQ(labels[0]->text, c.text);
        EXPECT_EQ(labels[0]->color, c.colour);
        // Shifts are about 1 s apart, less than the second and a half a message may last, so the
        // next message can arrive while the old one is still up and the size check above covers
        // the replacement.
        race.StepSeconds(0.9f);  // past the block and the slow-down
    }
    // Together with the 1 s already stepped since the last shift, the final message is now about
    // 2.2 s old.
    race.StepSeconds(1.2f);
    EXPECT_TRUE(Messages(race).empty()) << "a message fades and goes within a second and a half";
    EXPECT_EQ(race.Logs().Count(Platform::LogLevel::Error), 0);
}

// Calls the text function directly with chosen multipliers: 1 is perfect, 0.5 up to just under 1
// is good, and anything lower is bad. 0.99 and 0.49 are there to pin both bounds from below.
TEST(CarTransmissionMessages, TheGradeFollowsTheMultiplierBounds) {
    Race race;
    auto* messages = race.Player()->GetModule<CarTransmissionMessages>();
    ASSERT_NE(messages, nullptr);
    Platform::SceneObject* object = race.Host().CreateObject("Probe");
    auto* label = object->AddComponent<Platform::Text>();
    auto* message = object->AddComponent<UiMessage>();
    // The probe object isn't built from a template, so its label has to be wired by hand.
    message->messageLabel = label;
    ScopedGameplaySettings settings;
    // The minimum goes down to 0 so that the list of multipliers can reach 0 itself.
    settings.Get().carTransmissionBase.minSwitchUpMultiplier = 0.0f;
    const std::pair<float, const char*> cases[] = {{1.0f, "Perfect!"}, {0.99f, "Good!"}, {0.5f, "Good!"},
                                                   {0.49f, "Bad!"},    {0.1f, "Bad!"},   {0.0f, "Bad!"}};
    for (const auto& [m, text] : cases) {
        race.Engine().SetSwitchMultiplier(m);
        messages->SetMessageTextAndColor(*message);
        EXPECT_EQ(label->text, text) << m;
    }
}

// Without the root the messages can't be set up, and the error has to name the type the scene
// lacks. The shift afterwards shows that the failure stays within the messages module.
TEST(CarTransmissionMessages, ASceneWithoutAMessageRootFailsTheirSetupWithTheTypeName) {
    Race race("{\"objects\": [" + SceneServices(false) + R"(, {"template": "PlayerCar"}]})");
    EXPECT_GE(race.Logs().Count(Platform::LogLevel::Error, "UiMessagesRoot"), 1);
    // The car itself still drives and shifts.
    race.StartRace();
    race.Engine().SetCurrentRevolutions(7000.0f);
    race.Transmission().TrySwitchUpGear();
    EXPECT_EQ(race.Transmission().CurrentGear(), 2);
}

TEST(CarTransmissionMessages, ABrokenMessageTemplateIsLoggedAndTheShiftGoesOn) {
    // The override path goes from the template's object to its component and then to the field, so
    // only the message template changes and the rest of the car is the usual one.
    Race race("{\"objects\": [" + SceneServices() + R"(, {"template": "PlayerCar", "overrides": {"ShiftMessages":
        {"CarTransmissionMessages": {"messageTemplate": "NoSuchMessage"}}}}]})");
    race.StartRace();
    race.Engine().SetCurrentRevolutions(7000.0f);
    race.Transmission().TrySwitchUpGear();
    // One shift attempts one message, so the error appears once.
    EXPECT_EQ(race.Logs().Count(Platform::LogLevel::Error, "NoSuchMessage"), 1);
    EXPECT_EQ(race.Machine().Count<GearSwitchState>(), 1) << "the state was still pushed";
}

}  // namespace
}  // namespace CarTests
