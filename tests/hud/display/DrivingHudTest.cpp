// The driving HUD template on a small level with the player's car: gear and speed numbers, the speed
// colour, the revolution dial, the turbo bar and button, and what race start and finish do to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cars/CarEngine.h"
#include "cars/CarTransmission.h"
#include "cars/CarTurbo.h"
#include "cars/GameplaySettings.h"
#include "cars/PlayerControls.h"
#include "cars/RaceTypes.h"
#include "flow/GameStateMachine.h"
#include "hud/cameras/HudCameraTypes.h"
#include "hud/display/DisplayMeter.h"
#include "hud/display/FitToTapColorGradient.h"
#include "hud/display/HudDisplayTypes.h"
#include "hud/display/PlayerCarSpeedometer.h"
#include "hud/display/ShiftLight.h"
#include "hud/display/TurboReadyLook.h"
#include "hud/display/UiCarTurboDisplay.h"
#include "hud/display/UiTachometerDisplay.h"
#include "hud/race/HudRaceTypes.h"
#include "hud/settings/PlayerSettings.h"
#include "kit/health/HealthTypes.h"
#include "kit/ui/DButton.h"
#include "kit/ui/UiKitTypes.h"
#include "kit/widgets/WidgetTypes.h"
#include "platform/audio/Audio.h"
#include "platform/data/Data.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/save/SaveDatabase.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "progression/GarageTypes.h"
#include "runtime/Refs.h"
#include "runtime/ZellCacheCore.h"
#include "tests/cars/CarTestSupport.h"
#include "tests/host/TestHost.h"

namespace HudDisplayTests {
namespace {
using namespace Kavo::Source::Cars;
using Platform::Color;

// Scenes and templates name their components as text, so these types must be registered before a
// test builds its level.
void RegisterTypes() {
    CarTests::RegisterTypes();
    Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
    Platform::RegisterTweenTypes(reg);
    Tessel::UI::RegisterKitUiTypes(reg);
    RegisterRaceTypes(reg);
    RegisterHudDisplayTypes(reg);
    RegisterHudRaceTypes(reg);
    RegisterHudSettingsTypes(reg);
    Platform::RegisterAudioTypes(reg);
    // The player's car carries the kit's Player mark; the HUD's progress strip (which names the finish
    // line's mark type) and notch-clear widgets.
    Tessel::Gameplay::RegisterHealthTypes(reg);
    Tessel::UI::RegisterKitWidgetTypes(reg);
    Kavo::Source::Cars::RegisterHudCameraTypes(reg);
    // The start screen's prompt steps aside for the garage.
    RegisterGarageTypes(reg);
}

// The scene's services, the player's car with the dial's driver below it, and the HUD template.
std::string HudLevel() {
    // The services come first in the object list, which is why the raw string opens with a comma.
    // The dial's driver is a child added to the car template, not a scene object of its own.
    return "{\"objects\": [" + CarTests::SceneServices(false) + R"(,
  {"template": "PlayerCar", "id": "player", "children": [
    {"name": "Speedometer", "components": [
      {"type": "PlayerCarSpeedometer"}, {"type": "EnableSpeedometerOnRunningState"},
      {"type": "ZellCacheInstallMachine"}]}]},
  {"template": "Hud"}]})";
}

// 75 frames per second, as the game asks; the screen is a 540 x 960 portrait phone.
class DrivingHud : public ::testing::Test {
protected:
    // Declared before the host, so it is destroyed after it and the save database is still there
    // while the engine goes down.
    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;

    void SetUp() override {
        RegisterTypes();
        // Both caches are static and outlive a fixture. Without the reset, a test could find
        // entries that belong to the scene of the test before.
        Kavo::Global::Cache::ZellCacheCore::Reset();
        Source::Code::References::Refs::Reset();
        host.GetEngine().GetInput().SetScreenSize(540, 960);
        // The systems are added before Build, so the scene's objects find tweens, physics and UI
        // in place from their first frame.
        host.GetEngine().AddSystem<Platform::TweenManager>();
        host.GetEngine().AddSystem<Platform::PhysicsWorld>();
        host.GetEngine().AddSystem<Platform::UiSystem>();
    }
    void TearDown() override {
        // The engine quits before the resets, so whatever its shutdown still puts into the caches
        // is cleared too.
        host.GetEngine().Quit();
        Kavo::Global::Cache::ZellCacheCore::Reset();
        Source::Code::References::Refs::Reset();
    }

    // The frame after building lets the new objects run once before a test looks at them. A test
    // that needs other contents passes its own scene text.
    void Build(const std::string& scene = HudLevel()) {
        Platform::Data::BuildSceneFromText(scene, "scenes/HudLevel.json");
        host.Step();
    }

    // These helpers search again on every call, since objects appear with Build and some vanish
    // during a test. Those that return a reference don't check for null: call them only after
    // Build, with the object in the scene.
    PlayerCar& Car() { return *Platform::FindObjectOfType<PlayerCar>(); }
    CarEngine& Engine() { return *Car().Engine(); }
    CarTransmission& Transmission() { return *Car().Transmission(); }
    CarTurbo& Turbo() { return *Car().GetModule<CarTurbo>(); }
    Tessel::Core::GameStateMachine& Machine() { return *Platform::FindObjectOfType<Tessel::Core::GameStateMachine>(); }
    // The argument includes inactive objects, which this lookup needs because the dial is hidden
    // until the race runs.
    UiTachometerDisplay& Tachometer() { return *Platform::FindObjectOfType<UiTachometerDisplay>(true); }
    // A pointer, unlike its neighbours, because the display is removed when the race ends and the
    // tests check for null.
    UiCarTurboDisplay* TurboDisplay() { return Platform::FindObjectOfType<UiCarTurboDisplay>(true); }
    Tessel::UI::DButton& TurboButton() { return *TurboDisplay()->turboButton.Get(); }
    Platform::Text& SpeedText() { return *Tachometer().speedValue.Get(); }
    Platform::Text& GearText() { return *Tachometer().gearValue.Get(); }
    DisplayMeter& Dial() { return *Platform::FindObjectOfType<DisplayMeter>(true); }
    // By name, inactive objects included.
    Platform::SceneObject* Find(const char* name) {
        Platform::SceneObject* found = nullptr;
        host.GetEngine().ActiveScene()->ForEachObject(
            [&](Platform::SceneObject* o) {
                // The walk goes on after a match, so the first object of that name is kept and
                // later ones are ignored. The result stays null when there is none.
                if (!found && o->Name() == name) found = o;
            },
            true);
        return found;
    }

    void StartRace() {
        // Pushes the state directly instead of tapping the start button, so tests that use it
        // don't depend on the start screen. The frame gives the HUD time to react.
        Machine().Push<Tessel::Core::RunningState>();
        host.Step();
    }
    // Shifts up at `revolutions` and waits out the slow-down and the block.
    void ShiftAt(float revolutions) {
        // The shift follows in the same frame, so the engine can't climb away from the value. The
        // number decides the charge earned: 5000 is a good shift worth 0.25, 7000 a perfect one
        // worth 0.5.
        Engine().SetCurrentRevolutions(revolutions);
        Transmission().TrySwitchUpGear();
        // Without this wait a second shift in the same test could fall into the block and be
        // refused.
        host.StepSeconds(1.1f);
    }
    // A press on the centre of an element, held for one frame, as a thumb does.
    void PressOn(const char* objectName) {
        // The rectangle is read at the time of the press, so it follows the current layout. The
        // named object must exist and have a RectTransform.
        const Platform::Rect r = Find(objectName)->GetComponent<Platform::RectTransform>()->ScreenRect();
        host.PointerDown(r.Center());
        host.Step();
        host.PointerUp(r.Center());
        host.Step();
    }
};

TEST(SpeedNumber, RoundsHalvesToTheEvenNeighbourAndShowsNoDecimals) {
    struct Case {
        float speed, multiplier;
        const char* shown;
    };
    // 12.5 and 13.5 are exact in binary, so they are true halves: rounding halves up would show 13
    // for the first. The sixth case shows that the multiplier is applied, 10 * 3.6 = 36.
    const Case cases[] = {{12.5f, 1, "12"}, {13.5f, 1, "14"}, {57.0f, 1, "57"}, {0.0f, 1, "0"},
                          {12.4f, 1, "12"}, {10.0f, 3.6f, "36"}, {0.2f, 1, "0"}};
    for (const Case& c : cases) EXPECT_EQ(UiTachometerDisplay::FormatSpeed(c.speed, c.multiplier), c.shown) << c.speed;
}

TEST(SpeedColour, TheGradientHasSixKeysAtTheShiftWindowsOfTheSettings) {
    const Tessel::Gameplay::CarEngineBase engine;
    const Tessel::Gameplay::CarSpeedometerColors colors;
    const Platform::Gradient g = FitToTapColorGradient::BuildGradient(engine, colors);
    ASSERT_EQ(g.colorKeys.size(), 6u);
    // A key's time is its revolutions divided by the maximum, 9000 by default: 4500 lands at 0.5
    // and 6500 at about 0.722. The first and last keys close the range at 0 and 1.
    const float times[] = {0, 4500.0f / 9000, 6500.0f / 9000, 7500.0f / 9000, 8000.0f / 9000, 1};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(g.colorKeys[i].time, times[i]) << i;
    // In blend mode the colour changes gradually between keys; a fixed mode would jump from one to
    // the next.
    EXPECT_EQ(g.mode, Platform::GradientMode::Blend);
    EXPECT_EQ(g.alphaKeys.size(), 2u);
}

TEST(SpeedColour, WhiteBelowYellowAtTheGoodWindowPureGreenThroughThePerfectWindowRedAtTheTop) {
    const Tessel::Gameplay::CarSpeedometerColors colors;
    const Platform::Gradient g = FitToTapColorGradient::BuildGradient(Tessel::Gameplay::CarEngineBase{}, colors);
    const Color yellow = colors.goodFitColor;
    // The tolerance is about half of one 8-bit colour step, so only the intended step passes.
    EXPECT_NEAR(yellow.g, 235.0f / 255, 0.002f);
    EXPECT_NEAR(yellow.b, 4.0f / 255, 0.002f);
    EXPECT_EQ(g.Evaluate(0), Color(1, 1, 1, 1));
    EXPECT_EQ(g.Evaluate(4500.0f / 9000), yellow);
    EXPECT_EQ(g.Evaluate(6500.0f / 9000), Color(0, 1, 0, 1));
    // 7000 lies between two keys of the same green, so blending leaves it pure. This is what keeps
    // the whole window from 6500 to 7500 in one colour.
    EXPECT_EQ(g.Evaluate(7000.0f / 9000), Color(0, 1, 0, 1));
    EXPECT_EQ(g.Evaluate(7500.0f / 9000), Color(0, 1, 0, 1));
    EXPECT_EQ(g.Evaluate(1), Color(1, 0, 0, 1));
    // Linear between keys: half way from white to yellow.
    const Color quarter = g.Evaluate(0.25f);
    // White and yellow both have full red, so red doesn't move. Green goes to (1 + 0.922) / 2,
    // about 0.961, and blue to about 0.508.
    EXPECT_FLOAT_EQ(quarter.r, 1.0f);
    EXPECT_FLOAT_EQ(quarter.g, (1.0f + yellow.g) / 2);
    EXPECT_FLOAT_EQ(quarter.b, (1.0f + yellow.b) / 2);
}

TEST(SpeedColour, AZeroRevolutionRangeInTheSettingsLeavesTheNumberWhiteAndSaysWhy) {
    // The capture starts before the gradient is built, because the error is logged during that
    // call.
    Platform::LogCapture logs;
    Tessel::Gameplay::CarEngineBase engine;
    // Key times are divided by this value, so zero must be caught before any time is computed. The
    // result is a gradient that is white throughout and one error that names the field.
    engine.maxRevolutions = 0;
    const Platform::Gradient g = FitToTapColorGradient::BuildGradient(engine, Tessel::Gameplay::CarSpeedometerColors{});
    EXPECT_EQ(g.Evaluate(0.7f), Color(1, 1, 1, 1));
    EXPECT_EQ(logs.Count(Platform::LogLevel::Error, "maxRevolutions"), 1);
}

TEST(RoundButton, ACircleImageTakesHitsAcrossItsDiscAndNoneOutsideIt) {
    // The HUD's round buttons have a corner radius of half their side.
    Platform::Testing::TestHost host;
    Platform::SceneObject* o = host.CreateObject("Round");
    auto* image = o->AddComponent<Platform::Image>();
    image->SetCornerRadius(150);
    const Platform::Rect rect{-150, -150, 300, 300};
    // The radius is 150, so the last point, about 99 from the centre, and (0, -140) both lie
    // inside.
    for (Platform::Vector2 p : {Platform::Vector2{0, 0}, {100, 0}, {0, -140}, {-70, 70}}) EXPECT_TRUE(image->HitTest(p, rect));
    // The first two points are within the square but over 200 from the centre, where a plain
    // rectangle test would still accept them. The third is outside the square as well.
    for (Platform::Vector2 p : {Platform::Vector2{145, 145}, {-149, -149}, {0, 151}}) EXPECT_FALSE(image->HitTest(p, rect));
}

TEST_F(DrivingHud, BeforeTheRaceTheNumbersReadGearOneSpeedZeroAndTheDialAndTurboAreHidden) {
    Build();
    EXPECT_EQ(GearText().text, "1");
    EXPECT_EQ(SpeedText().text, "0");
    // ActiveSelf looks at the object's own switch, so the dial and the panel must each be off
    // themselves and not merely sit under a hidden parent.
    EXPECT_FALSE(Find("Tachometer")->ActiveSelf());
    EXPECT_FALSE(Find("TurboPanel")->ActiveSelf());
    EXPECT_FLOAT_EQ(TurboDisplay()->fillingImage.Get()->FillAmount(), 0.0f);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST_F(DrivingHud, TheStartTapShowsTheDialAndPopsTheTurboPanelIn) {
    Build();
    // A real press on the start screen, where most other tests push the running state themselves.
    PressOn("StartButton");
    ASSERT_NE(dynamic_cast<Tessel::Core::RunningState*>(Machine().Last()), nullptr);
    EXPECT_TRUE(Find("Tachometer")->ActiveSelf());
    EXPECT_TRUE(Find("TurboPanel")->ActiveSelf());
    // The panel is active but still smaller than full size: the pop has begun and not finished.
    // Half a second later it must have reached exactly 1.
    EXPECT_LT(Find("TurboPanel")->GetTransform().LocalScale().x, 1.0f);
    host.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Find("TurboPanel")->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(DrivingHud, TheSpeedNumberFollowsTheCarEveryFrameAndTheGearNumberEveryShift) {
    Build();
    StartRace();
    host.StepSeconds(1.0f);
    // At speed zero the text would match its start value even if nothing updated it, so the car
    // has to be moving first.
    ASSERT_GT(Car().CurrentSpeed(), 0.0f);
    host.Step();
    // The same formatter gives the expected text, so the check covers the live speed and the
    // multiplier of 3.6; the rounding has its own test.
    EXPECT_EQ(SpeedText().text, UiTachometerDisplay::FormatSpeed(Car().CurrentSpeed(), 3.6f));
    ShiftAt(7000);
    EXPECT_EQ(GearText().text, "2");
}

TEST_F(DrivingHud, TheSpeedNumberIsPureGreenAtTheStartOfThePerfectWindowAndWhiteAtRest) {
    Build();
    host.Step();
    EXPECT_EQ(SpeedText().color, Color(1, 1, 1, 1));
    // 6500 is the lowest value with pure green. Just below it the colour is still a blend with the
    // yellow key at 4500.
    Engine().SetCurrentRevolutions(6500);
    host.Step();
    EXPECT_EQ(SpeedText().color, Color(0, 1, 0, 1));
    Engine().SetCurrentRevolutions(9000);
    host.Step();
    EXPECT_EQ(SpeedText().color, Color(1, 0, 0, 1));
}

TEST_F(DrivingHud, TheDialFollowsThePlayersRevolutionsAndTremblesAtTheTop) {
    Build();
    StartRace();
    Engine().SetCurrentRevolutions(4500);
    host.Step();
    // One frame of climbing happens before the dial reads the engine.
    EXPECT_FLOAT_EQ(Dial().CurrentValue(), Engine().CurrentRevolutions());
    // The template's dial runs from 135 to -135 degrees, 270 in all, so 4500 of 9000 would point
    // straight to 0. The formula takes the engine's present value because it has climbed a little
    // since it was set.
    EXPECT_NEAR(Dial().ArrowEulerAngles().z, 135 - 270 * Engine().CurrentRevolutions() / 9000, 1e-3f);
    Engine().SetCurrentRevolutions(9000);
    // Long enough for a delayed jitter to be applied. The band then reaches from -135 to -135 *
    // 0.96 = -129.6.
    host.StepSeconds(0.2f);
    ASSERT_FLOAT_EQ(Dial().CurrentValue(), 9000.0f);
    // Jitter of 4 % of the end angle, -135 degrees.
    EXPECT_LE(Dial().ArrowEulerAngles().z, -135.0f * 0.96f + 1e-3f);
    EXPECT_GE(Dial().ArrowEulerAngles().z, -135.0f - 1e-3f);
}

TEST_F(DrivingHud, TheTurboButtonWaitsForEnoughChargeAndAPerfectShiftEnablesItAtOnce) {
    Build();
    EXPECT_FALSE(TurboButton().IsInteractive());
    // It was switched off while its panel was hidden: it still looks off when the panel shows.
    auto looksOff = [this] {
        std::vector<Platform::Graphic*> graphics;
        TurboButton().GetComponentsInChildren(graphics, true);
        // A button without graphics counts as not off, so the check can't pass on an empty list.
        bool off = !graphics.empty();
        // Every graphic below the button must carry the disabled alpha; a single one left bright
        // fails the check.
        for (Platform::Graphic* g : graphics) off = off && g->tint.a == TurboButton()._disabledAlpha;
        return off;
    };
    EXPECT_TRUE(looksOff());
    StartRace();
    EXPECT_TRUE(looksOff());
    ShiftAt(5000);  // good: 0.25, below the 0.3 needed
    ASSERT_FLOAT_EQ(Turbo().CurrentCharge(), 0.25f);
    EXPECT_FALSE(TurboButton().IsInteractive());
    EXPECT_FLOAT_EQ(TurboDisplay()->fillingImage.Get()->FillAmount(), 0.25f);
    // This shift is made without ShiftAt, so no frame passes before the checks. The charge goes
    // from 0.25 to 0.75, past the 0.3 needed, and the button must be enabled within the shift
    // itself.
    Engine().SetCurrentRevolutions(7000);
    Transmission().TrySwitchUpGear();
    EXPECT_FLOAT_EQ(Turbo().CurrentCharge(), 0.75f);
    EXPECT_TRUE(TurboButton().IsInteractive());
    EXPECT_FALSE(looksOff());
}

TEST_F(DrivingHud, TwoQuickPressesOnTheTurboButtonStartOneTurboThatDrainsTheBarToEmpty) {
    Build();
    StartRace();
    // One perfect shift gives 0.5, enough to enable the button.
    ShiftAt(7000);
    ASSERT_TRUE(TurboButton().IsInteractive());
    int started = 0;
    Engine().OnTurboStarted.Subscribe([&] { ++started; });
    PressOn("TurboButton");
    ASSERT_EQ(started, 1);
    // The first press has disabled the button, so this one must be ignored. The direct call after
    // it skips the button and tests the display's own guard against a second start.
    PressOn("TurboButton");
    TurboDisplay()->InvokeTurbo();  // a press the button would not even pass on
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(Engine().InTurbo);
    EXPECT_TRUE(TurboDisplay()->InProcess());
    EXPECT_FALSE(TurboButton().IsInteractive());
    // The presses took some frames, so the drain is under way but far from done.
    EXPECT_LT(Turbo().CurrentCharge(), 0.5f);
    EXPECT_GT(Turbo().CurrentCharge(), 0.0f);
    // A charge of 0.5 runs 0.5 s of turbo; the drain ends with it.
    host.StepSeconds(0.7f);
    EXPECT_FALSE(Engine().InTurbo);
    EXPECT_FALSE(TurboDisplay()->InProcess());
    EXPECT_FLOAT_EQ(Turbo().CurrentCharge(), 0.0f);
    EXPECT_FLOAT_EQ(TurboDisplay()->fillingImage.Get()->FillAmount(), 0.0f);
    EXPECT_EQ(started, 1);
}

TEST_F(DrivingHud, AShiftDuringTheTurboEndsItAndTheDrainStopsWhereItWas) {
    Build();
    StartRace();
    ShiftAt(7000);
    TurboDisplay()->InvokeTurbo();
    // About 0.1 of the 0.5 is spent by now. The perfect shift adds 0.5 to the rest, which gives
    // roughly 0.9 and explains the bound of 0.5 below.
    host.StepSeconds(0.1f);
    Engine().SetCurrentRevolutions(7000);
    Transmission().TrySwitchUpGear();  // ends the turbo and adds a perfect share
    // The display gets two frames to notice that the engine has left the turbo and to stop its
    // drain.
    host.Step(2);
    EXPECT_FALSE(Engine().InTurbo);
    EXPECT_FALSE(TurboDisplay()->InProcess());
    EXPECT_GT(Turbo().CurrentCharge(), 0.5f);
}

TEST_F(DrivingHud, APressOnTheShiftButtonShiftsOnPointerDownWithoutWaitingForRelease) {
    Build();
    StartRace();
    Engine().SetCurrentRevolutions(7000);
    const Platform::Rect r = Find("ShiftButton")->GetComponent<Platform::RectTransform>()->ScreenRect();
    host.PointerDown(r.Center());
    host.Step();
    // The pointer is still down here, so the shift can't have come from the release. After the
    // release the gear must still be 2, or one press would have shifted twice.
    EXPECT_EQ(Transmission().CurrentGear(), 2);
    host.PointerUp(r.Center());
    host.Step();
    EXPECT_EQ(Transmission().CurrentGear(), 2);
}

TEST_F(DrivingHud, AWinHidesTheNumbersAndRemovesTheTurboDisplayWhoseEventsAreLeftBehind) {
    Build();
    StartRace();
    ShiftAt(7000);
    Machine().Push<Tessel::Core::WinState>();
    host.Step();
    EXPECT_FALSE(Find("Dashboard")->ActiveSelf());
    // The search includes inactive objects, so null means the display is gone and not just hidden.
    EXPECT_EQ(TurboDisplay(), nullptr);
    // The car's turbo outlives the display: writing the charge must not reach it.
    Turbo().SetCurrentCharge(0.9f);
    host.Step();
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST_F(DrivingHud, AShiftAfterTheNumbersAreDestroyedReachesNoDisplay) {
    Build();
    StartRace();
    // Destroyed at once and without ending the race, so the car can still shift and announce its
    // gear with no numbers left to update.
    Platform::DestroyImmediate(Find("Dashboard"));
    ShiftAt(7000);
    EXPECT_EQ(Transmission().CurrentGear(), 2);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST_F(DrivingHud, ALossHidesTheNumbersToo) {
    Build();
    StartRace();
    // A loss must end the HUD just as a win does: the numbers hidden, the turbo display removed.
    Machine().Push<Tessel::Core::LoseState>();
    host.Step();
    EXPECT_FALSE(Find("Dashboard")->ActiveSelf());
    EXPECT_EQ(TurboDisplay(), nullptr);
}

TEST_F(DrivingHud, AHudWithoutAPlayerCarShowsItsStartValuesAndRaisesNothing) {
    Build("{\"objects\": [" + CarTests::SceneServices(false) + R"(, {"template": "Hud"}]})");
    // Several frames, so that per-frame updates also run without a car, not only the first setup.
    host.Step(3);
    EXPECT_EQ(GearText().text, "1");
    EXPECT_EQ(SpeedText().text, "0");
    EXPECT_EQ(TurboDisplay()->PlayerCarTurbo(), nullptr);
    // With no turbo to start, this call must do nothing. The running state is pushed afterwards
    // because the race start also looks for the player's car.
    TurboDisplay()->InvokeTurbo();
    Machine().Push<Tessel::Core::RunningState>();
    host.Step(3);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST_F(DrivingHud, TheSpeedometerDialIsHeldButNeverDrivenAndDisableHidesBothDials) {
    Build();
    auto* speedometer = Platform::FindObjectOfType<PlayerCarSpeedometer>(true);
    ASSERT_NE(speedometer, nullptr);
    EXPECT_EQ(speedometer->Tachometer(), &Dial());
    // The template gives the driver one dial only. DisableDisplay below therefore has to work with
    // a null speedometer and still hide the tachometer.
    EXPECT_EQ(speedometer->Speedometer(), nullptr);
    StartRace();
    ASSERT_TRUE(Find("Tachometer")->ActiveSelf());
    speedometer->DisableDisplay();
    EXPECT_FALSE(Find("Tachometer")->ActiveSelf());
}


TEST(ShiftLightWindow, OnFromTheWindowsFirstRevolutionToItsLastAndNeverInTheTopGear) {
    const Tessel::Gameplay::CarEngineBase bands;  // 6500 to 7500
    struct Case {
        float rpm;
        int gear;
        bool lit;
    };
    // Both ends belong to the window: 6500 and 7500 are lit, 6499.9 and 7500.5 are not. In gear 6
    // of 6 there is nothing to shift up to, so even 7000 stays dark.
    const Case cases[] = {{6499.9f, 1, false}, {6500, 1, true}, {7000, 3, true}, {7500, 5, true},
                          {7500.5f, 1, false}, {9000, 1, false}, {7000, 6, false}, {0, 1, false}};
    for (const Case& c : cases) EXPECT_EQ(ShiftLight::InWindow(c.rpm, c.gear, 6, bands), c.lit) << c.rpm << " in " << c.gear;
}

TEST_F(DrivingHud, TheShiftLightComesOnAtTheWindowsFirstRevolutionGoesOffAboveItAndTheAssistCuesOnce) {
    Build();
    StartRace();
    auto* light = Platform::FindObjectOfType<ShiftLight>(true);
    ASSERT_NE(light, nullptr);
    Platform::Image& lamp = *light->lamp.Get();
    Platform::SceneObject& glow = *light->glow.Get();
    auto at = [&](float rpm) {
        // The engine climbs on its own; hold it where the test wants it for the frame.
        Engine().CanApplyRpm = false;
        Engine().SetCurrentRevolutions(rpm);
        host.Step();
    };
    at(6499);
    EXPECT_FALSE(light->IsLit());
    EXPECT_EQ(lamp.color, light->offColor);
    EXPECT_FALSE(glow.ActiveSelf());
    at(6500);
    EXPECT_TRUE(light->IsLit()) << "on at the window's first revolution";
    EXPECT_EQ(lamp.color, light->litColor);
    EXPECT_EQ(light->label->color, light->litLabelColor);
    EXPECT_TRUE(glow.ActiveSelf()) << "the shift button's ring comes on with it";
    EXPECT_EQ(light->Cues(), 1) << "the timing assist (on for a new player) cues as the window opens";
    // Still inside the window, so the lamp stays on without a second cue; only entering from
    // outside counts.
    at(7200);
    EXPECT_EQ(light->Cues(), 1) << "once per entry";
    at(7501);
    EXPECT_FALSE(light->IsLit()) << "off above the window";
    EXPECT_EQ(lamp.color, light->offColor);
    EXPECT_FALSE(glow.ActiveSelf());
    // Switched off while the revolutions are outside the window. The next step is then a fresh
    // entry that would cue if the assist were still on, and the count must stay at 1.
    PlayerSettings::Set(PlayerSetting::TimingAssist, false);
    at(7000);
    EXPECT_TRUE(light->IsLit());
    EXPECT_EQ(light->Cues(), 1) << "no cue with the assist off";
}

TEST_F(DrivingHud, TheTurboLookFollowsCanExecuteFromItsFirstFrameWhateverChangesIt) {
    Build();
    auto* look = Platform::FindObjectOfType<TurboReadyLook>(true);
    ASSERT_NE(look, nullptr);
    Platform::Image& body = *look->body.Get();
    Platform::SceneObject& mark = *look->readyMark.Get();
    // Ready and idle each require the body, the mark and the label to agree. A look that has
    // changed only halfway satisfies neither of them.
    auto looksReady = [&] { return body.color == look->readyColor && mark.ActiveSelf() && look->label->color == look->readyLabelColor; };
    auto looksIdle = [&] { return body.color == look->idleColor && !mark.ActiveSelf() && look->label->color == look->idleLabelColor; };
    EXPECT_TRUE(looksIdle()) << "as authored, before anything ran";
    // Charged before the panel shows: the first frame it is seen, it is ready.
    Turbo().SetCurrentCharge(0.5f);
    StartRace();
    ASSERT_TRUE(TurboDisplay()->panel.Get()->GetSceneObject()->ActiveInHierarchy());
    EXPECT_TRUE(looksReady());
    // The turbo running makes CanExecute false with the charge still there; the look follows.
    ASSERT_TRUE(Turbo().TryExecute());
    host.Step();
    // The charge is still above the 0.3 needed, so the running turbo alone must be what turns the
    // look idle.
    EXPECT_GT(Turbo().CurrentCharge(), 0.3f);
    EXPECT_TRUE(looksIdle());
    Engine().InTurbo = false;
    host.Step();
    // The flag was cleared by hand, so the test doesn't assume what CanExecute now says; it only
    // requires the look to agree with it.
    EXPECT_EQ(looksReady(), Turbo().CanExecute());
    // Now the charge is the reason instead: 0.1 is below the 0.3 needed.
    Turbo().SetCurrentCharge(0.1f);
    host.Step();
    EXPECT_TRUE(looksIdle()) << "too little charge";
}

}  // namespace
}  // namespace HudDisplayTests
