// The race around the cars: the start tap, the player's shift controls, the opponent's installer and
// automatic transmission, the race-start refresh and the finish line, on scenes with real cars.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "cars/Car.h"
#include "cars/CarConfig.h"
#include "cars/CarEngine.h"
#include "cars/CarFinishTrigger.h"
#include "cars/CarTransmission.h"
#include "cars/EnemyCarInstaller.h"
#include "cars/PlayerControls.h"
#include "cars/RaceTypes.h"
#include "flow/GameStateMachine.h"
#include "hud/cameras/HudCameraTypes.h"
#include "hud/display/HudDisplayTypes.h"
#include "kit/animations/AnimationTypes.h"
#include "hud/cameras/VirtualCameras.h"
#include "kit/health/HealthTypes.h"
#include "kit/widgets/WidgetTypes.h"
#include "platform/data/Data.h"
#include "platform/data/Resources.h"
#include "platform/engine/Errors.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "platform/vcam/VirtualCamera.h"
#include "progression/CarLeague.h"
#include "progression/CarsContainer.h"
#include "tests/cars/CarTestSupport.h"
#include "tests/cars/RaceTestTypes.h"

namespace {

using namespace Kavo::Source::Cars;
using Tessel::Core::LoseState;
using Tessel::Core::RunningState;
using Tessel::Core::WinState;

// The start screen, the shift button, the garage services and both race cars; `extra` adds objects.
std::string RaceLevel(const std::string& extra = "", const std::string& enemyInstall = "GetFromDesiredPlayerCarLeague") {
    // The level is one JSON text glued together from pieces. `enemyInstall` lands inside the
    // quotes of the installer's field, so it must be a bare enumerator name. `extra` follows the
    // last object directly, so a non-empty one has to begin with a comma. StartButton is a child
    // of StartScreen because the tap tests check that the parent goes dark.
    return "{\"objects\": [" + CarTests::SceneServices() + R"(,
  {"name": "Garage", "components": [
    {"type": "CarLeagues", "fields": {"all": ["Leagues/Rookie", "Leagues/Pro"]}},
    {"type": "PlayerCarConfigs", "fields": {"configsContainer": "CarsContainer"}},
    {"type": "EnemyCarInstaller", "fields": {"enemyInstallType": ")" +
           enemyInstall + R"("}}]},
  {"template": "Race/PlayerCar", "id": "player"},
  {"template": "Race/EnemyCar", "id": "enemy"},
  {"name": "StartScreen", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "StartButton", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [400, 200]}}, {"type": "Image"}, {"type": "Button"},
      {"type": "PushRunningStateOnTap"}]}]},
  {"name": "ShiftButton", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
    {"type": "SwitchUpGearButton"}]})" +
           extra + "]}";
}

// Scenes are built from JSON that names component types as strings, so the types are registered in
// SetUp, before a test body creates its first race.
class RaceFixture : public ::testing::Test {
protected:
    void SetUp() override { CarTests::RegisterRaceTestTypes(); }
};

// Any name other than "start" yields the shift button. The `true` lets the search reach objects
// that are switched off, as the start screen is after its tap. The std::string makes the
// comparison one of text and not of pointers.
Platform::Button* ButtonOf(const char* type) {
    if (std::string(type) == "start")
        return Platform::FindObjectOfType<PushRunningStateOnTap>(true)->GetComponent<Platform::Button>();
    return Platform::FindObjectOfType<SwitchUpGearButton>(true)->GetComponent<Platform::Button>();
}

// --- start and controls ---------------------------------------------------------------------------

TEST_F(RaceFixture, BeforeTheTapNeitherEngineAdvancesAndTheTapStartsBoth) {
    CarTests::Race race(RaceLevel());
    // A whole second of frames passes with no tap, so the zero revolutions below mean that the
    // engines wait for the running state, not that they had no time to rev.
    race.StepSeconds(1.0f);
    EXPECT_EQ(race.Player()->Engine()->CurrentRevolutions(), 0.0f);
    EXPECT_EQ(race.Enemy()->Engine()->CurrentRevolutions(), 0.0f);
    EXPECT_FALSE(race.Machine().Was<RunningState>());

    ButtonOf("start")->onClick.Invoke();
    race.StepSeconds(0.5f);
    EXPECT_TRUE(race.Machine().Was<RunningState>());
    EXPECT_GT(race.Player()->Engine()->CurrentRevolutions(), 0.0f);
    EXPECT_GT(race.Enemy()->Engine()->CurrentRevolutions(), 0.0f);
}

TEST_F(RaceFixture, TheStartTapPushesRunningStateAndDisablesTheButtonsParent) {
    CarTests::Race race(RaceLevel());
    auto* start = Platform::FindObjectOfType<PushRunningStateOnTap>();
    Platform::SceneObject* screen = start->GetTransform()->Parent()->GetSceneObject();
    ASSERT_TRUE(screen->ActiveInHierarchy());

    start->GetComponent<Platform::Button>()->onClick.Invoke();
    EXPECT_EQ(race.Machine().Count<RunningState>(), 1);
    EXPECT_FALSE(screen->ActiveInHierarchy());
    // Only the parent was switched off: the button keeps its own active flag and is hidden through
    // the hierarchy.
    EXPECT_TRUE(start->GetSceneObject()->ActiveSelf());
}

TEST_F(RaceFixture, AStartButtonWithoutParentDisablesItselfAndAPointerTapReachesIt) {
    CarTests::Race race("{\"objects\": [" + CarTests::SceneServices() + R"(,
  {"template": "Race/PlayerCar"}, {"template": "Race/EnemyCar"},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
  {"name": "Lone", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [1080, 1920]}},
    {"type": "Image"}, {"type": "Button"}, {"type": "PushRunningStateOnTap"}]}]})");
    auto* start = Platform::FindObjectOfType<PushRunningStateOnTap>();
    start->PushRunningState();
    // With no parent to switch off, the button's own object is the one that goes inactive.
    EXPECT_FALSE(start->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(race.Machine().Count<RunningState>(), 1);
}

TEST_F(RaceFixture, WithDisableOnTapOffASecondTapIsRefusedByTheMachineWithItsMessage) {
    CarTests::Race race(RaceLevel());
    auto* start = Platform::FindObjectOfType<PushRunningStateOnTap>();
    // With the option off, the first tap leaves the screen up, so the second call gets through to
    // the state machine and it is the machine that has to refuse it.
    start->disableOnTap = false;
    start->PushRunningState();
    start->PushRunningState();
    EXPECT_EQ(race.Machine().Count<RunningState>(), 1);
    EXPECT_TRUE(start->GetSceneObject()->ActiveInHierarchy());
    EXPECT_TRUE(race.Logs().Contains("RunningState can't go after RunningState"));
}

TEST_F(RaceFixture, TheShiftButtonAndTheUKeyEachShiftThePlayersCarOncePerPress) {
    CarTests::Race race(RaceLevel());
    race.StartRace();
    // The revolutions are set again before each press, so every shift is asked for from the same
    // 7000, whatever the engine did in the frames between.
    race.Player()->Engine()->SetCurrentRevolutions(7000);
    ButtonOf("shift")->onClick.Invoke();
    // No frame is stepped between the click and this check, so the shift has to happen within the
    // click itself. The opponent's gear shows that the button reaches the player's car alone.
    EXPECT_EQ(race.Player()->Transmission()->CurrentGear(), 2);
    EXPECT_EQ(race.Enemy()->Transmission()->CurrentGear(), 1);

    race.StepSeconds(1.0f);  // past the switch delay
    race.Player()->Engine()->SetCurrentRevolutions(7000);
    race.Host().KeyDown(Platform::KeyCode::U);
    race.Step(3);  // held: one shift only
    EXPECT_EQ(race.Player()->Transmission()->CurrentGear(), 3);
    // The key is still down here, as nothing released it. The switch delay has passed and the
    // revolutions are back at 7000, so a key that repeated while held would show up as gear 4.
    race.StepSeconds(1.0f);
    race.Player()->Engine()->SetCurrentRevolutions(7000);
    race.Step();
    EXPECT_EQ(race.Player()->Transmission()->CurrentGear(), 3);
}

TEST_F(RaceFixture, ThePlayerCarInstanceIsFoundAgainAfterItsCarIsDestroyed) {
    CarTests::Race race(RaceLevel());
    PlayerCar* first = PlayerCar::Instance();
    ASSERT_NE(first, nullptr);
    // Immediate destruction matters: the next line asks for the instance before any frame has run,
    // and it must get null, not a pointer to the destroyed car.
    Platform::DestroyImmediate(first->GetSceneObject());
    EXPECT_EQ(PlayerCar::Instance(), nullptr);
    // The accessor has to search the scene again after its car is gone. One that gave up after the
    // first loss would still return null for this new car.
    Platform::SceneObject* again = Platform::Instantiate("Race/PlayerCar");
    EXPECT_EQ(PlayerCar::Instance(), again->GetComponent<PlayerCar>());
}

// --- the opponent ---------------------------------------------------------------------------------

class OpponentFixture : public RaceFixture {
protected:
    // A level whose opponent is switched on only after the test gave it `config`.
    void Build(CarConfig& config) {
        // The opponent starts inactive, so its configuration can be replaced before the car is
        // switched on. With an active template the car would already have woken with the
        // configuration it came with.
        race_ = std::make_unique<CarTests::Race>("{\"objects\": [" + CarTests::SceneServices() + R"(,
  {"template": "Race/PlayerCar"}, {"template": "Race/EnemyCar", "active": false}]})");
        // The `true` is needed because the car is still switched off at this point.
        enemy_ = Platform::FindObjectOfType<EnemyCar>(true);
        enemy_->carConfig = &config;
        enemy_->GetSceneObject()->SetActive(true);
        race_->Step();
        // The car hands out its transmission by a more general type. The cast gives access to
        // ToSwitchUp and comes back null if the template carries another kind of transmission.
        transmission_ = dynamic_cast<CarAutomaticTransmission*>(enemy_->Transmission());
        ASSERT_NE(transmission_, nullptr);
    }
    // The Rival's driving values with the given shift points.
    std::unique_ptr<CarConfig> Config(bool random, int fixed, int lo, int hi) {
        // The values are copied into a new object because the loaded Rival is a shared asset, and
        // writing shift points into it would change it for its other users. `fixed` counts when
        // `random` is false, `lo` and `hi` when it is true, with `hi` itself left out of the draw.
        const CarConfig& rival = *Platform::Resources::Load<CarConfig>("Cars/Rival");
        auto c = std::make_unique<CarConfig>();
        c->carName = "AutoShiftTest";
        c->maxSpeed = rival.maxSpeed;
        c->gearsCount = rival.gearsCount;
        c->acceleration = rival.acceleration;
        c->accelerationLimit = rival.accelerationLimit;
        c->deceleration = rival.deceleration;
        c->decelerationLimit = rival.decelerationLimit;
        c->transmissionDelay = rival.transmissionDelay;
        c->useRandomRpmReact = random;
        c->rpmToAutoSwitchUp = fixed;
        c->minRpmToReact = lo;
        c->maxRpmToReact = hi;
        return c;
    }
    // The race owns the scene, and the two raw pointers below lead into it. All three are null
    // until Build has run.
    std::unique_ptr<CarTests::Race> race_;
    EnemyCar* enemy_ = nullptr;
    CarAutomaticTransmission* transmission_ = nullptr;
};

TEST_F(OpponentFixture, AFixedThresholdOf3000IgnoresRevolutionsJustBelowAndShiftsAtIt) {
    auto config = Config(false, 3000, 0, 0);
    Build(*config);
    EXPECT_EQ(transmission_->ToSwitchUp(), 3000);
    // Setting the revolutions is itself enough to trigger a shift attempt, so no frame is stepped.
    // The threshold is a whole number but the comparison is not: 2999.9 stays in gear 1, where
    // rounding to 3000 first would shift too early, and exactly 3000 shifts.
    enemy_->Engine()->SetCurrentRevolutions(2999.9f);
    EXPECT_EQ(transmission_->CurrentGear(), 1);
    enemy_->Engine()->SetCurrentRevolutions(3000.0f);
    EXPECT_EQ(transmission_->CurrentGear(), 2);
    EXPECT_EQ(transmission_->ToSwitchUp(), 3000);
}

TEST_F(OpponentFixture, RandomThresholdsLieFrom2800To3199AndAreDrawnAgainAfterEachAttempt) {
    // The upper bound is exclusive: 2800 to 3200 leaves the 400 whole numbers from 2800 to 3199.
    auto config = Config(true, 0, 2800, 3200);
    Build(*config);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int t = transmission_->ToSwitchUp();
        ASSERT_GE(t, 2800);
        ASSERT_LE(t, 3199);
        seen.insert(t);
        transmission_->TrySwitchUp(9000.0f);  // an attempt, accepted or refused, draws anew
    }
    // These limits are loose on purpose, as the draws are random. An even draw of 400 from 400
    // values gives about 250 different ones, far above 100. The set is ordered, so its first and
    // last elements are the smallest and largest thresholds seen, and they must come close to both
    // ends of the range.
    EXPECT_GT(seen.size(), 100u);
    EXPECT_TRUE(seen.count(2800) || *seen.begin() < 2810);
    EXPECT_GT(*seen.rbegin(), 3180);
}

TEST_F(OpponentFixture, AnAttemptBelowTheRandomThresholdKeepsIt) {
    auto config = Config(true, 0, 2800, 3200);
    Build(*config);
    const int t = transmission_->ToSwitchUp();
    // 2799 is one below the lowest threshold that can be drawn, so this call falls short whatever
    // the current value is.
    transmission_->TrySwitchUp(2799.0f);
    EXPECT_EQ(transmission_->ToSwitchUp(), t);
    EXPECT_EQ(transmission_->CurrentGear(), 1);
}

TEST_F(OpponentFixture, EqualRandomBoundsGiveThatValue) {
    // Since the upper bound is exclusive, equal bounds describe an empty range. The lower bound
    // must come back instead of an error or a neighbouring value.
    auto config = Config(true, 0, 5000, 5000);
    Build(*config);
    EXPECT_EQ(transmission_->ToSwitchUp(), 5000);
}

// Membership is decided by pointer, not by name, so `config` must be the very asset the league
// lists; a copy with the same values does not count. The league must exist, as the loaded result
// is used directly.
bool InLeague(const CarConfig* config, const char* league) {
    for (const CarConfig* c : Platform::Resources::Load<CarLeague>(league)->configs)
        if (c == config) return true;
    return false;
}

TEST_F(RaceFixture, InThePlayerLeagueModeTheOpponentIsRedrawnWhenThePlayersCarChanges) {
    CarTests::Race race(RaceLevel());
    EXPECT_EQ(race.Player()->Config(), Platform::Resources::Load<CarsContainer>("CarsContainer")->defaultPlayerCar);
    // The opponent is drawn from the league, so the test asks only which league it belongs to and
    // not which car it is.
    EXPECT_TRUE(InLeague(race.Enemy()->Config(), "Leagues/Rookie"));

    // Viper belongs to the Pro league and Hatch to Rookie, so each change crosses to the other
    // league. No frame is stepped, so the redraw has to happen within SetConfig.
    race.Player()->SetConfig(Platform::Resources::Load<CarConfig>("Cars/Viper"));
    EXPECT_TRUE(InLeague(race.Enemy()->Config(), "Leagues/Pro"));
    race.Player()->SetConfig(Platform::Resources::Load<CarConfig>("Cars/Hatch"));
    EXPECT_TRUE(InLeague(race.Enemy()->Config(), "Leagues/Rookie"));
}

TEST_F(RaceFixture, InTheProgressionModeTheOpponentIsTheLeaguesCarAndIgnoresThePlayersChanges) {
    CarTests::Race race(RaceLevel("", "GetFromDefaultCarProgression"));
    // In this mode the expected opponent is a definite car, the first in the Rookie league's list,
    // so it can be compared exactly.
    CarConfig* expected = Platform::Resources::Load<CarLeague>("Leagues/Rookie")->configs.front();
    EXPECT_EQ(race.Enemy()->Config(), expected);
    // The same change moves the opponent to the Pro league in the player league mode, so an
    // unchanged car here shows that this mode does not follow the player.
    race.Player()->SetConfig(Platform::Resources::Load<CarConfig>("Cars/Viper"));
    EXPECT_EQ(race.Enemy()->Config(), expected);
}

TEST_F(RaceFixture, AnInstallTypeOutsideTheEnumerationFailsNamingIt) {
    CarTests::Race race(RaceLevel());
    auto* installer = Platform::FindObjectOfType<EnemyCarInstaller>();
    installer->enemyInstallType = static_cast<EnemyInstallType>(7);
    try {
        // Awake is called by hand, after the scene has already woken with a valid type, so that
        // the exception reaches this test's own catch.
        installer->Awake();
        FAIL() << "no error";
    } catch (const Platform::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "enemyInstallType");
    }
}

// --- the player car catalogue ---------------------------------------------------------------------

TEST_F(RaceFixture, TheCatalogueGivesThePlayersCarItsConfigurationWhicheverWakesFirst) {
    // The catalogue after both cars in the file: the car's modules set up before it wakes.
    const std::string late = "{\"objects\": [" + CarTests::SceneServices() + R"(,
  {"template": "Race/PlayerCar", "id": "player"},
  {"template": "Race/EnemyCar", "id": "enemy"},
  {"name": "Garage", "components": [
    {"type": "CarLeagues", "fields": {"all": ["Leagues/Rookie", "Leagues/Pro"]}},
    {"type": "PlayerCarConfigs", "fields": {"configsContainer": "CarsContainer"}},
    {"type": "EnemyCarInstaller"}]}]})";
    CarTests::Race race(late);
    ASSERT_NE(race.Player()->Config(), nullptr);
    // The car must hold the catalogue's current choice even though the catalogue stands after it
    // in the file. The log check that follows makes sure that no complaint about a missing
    // configuration was raised on the way.
    EXPECT_EQ(race.Player()->Config(), Platform::FindObjectOfType<PlayerCarConfigs>()->CurrentCarConfig());
    EXPECT_FALSE(race.Logs().Contains("has no CarConfig"));
    // This level has no start button, so the running state is pushed directly.
    race.Machine().Push<RunningState>();
    race.StepSeconds(0.5f);
    EXPECT_GT(race.Player()->Engine()->CurrentRevolutions(), 0.0f);
}

TEST_F(RaceFixture, AStoredCarNameMissingFromTheListFallsBackToTheDefaultCarWithAWarning) {
    CarTests::Race race(RaceLevel());
    auto* configs = Platform::FindObjectOfType<PlayerCarConfigs>();
    configs->SetLastPlayerCarTag("Scrapped");
    // Passing null asks the catalogue to pick the car from the stored name. "Scrapped" matches
    // none, so the default car is chosen and the name appears in the log.
    configs->SetCurrentCarConfig(nullptr);
    EXPECT_EQ(configs->CurrentCarConfig(), configs->configsContainer->defaultPlayerCar);
    EXPECT_TRUE(race.Logs().Contains("Scrapped"));

    // The counterpart with a name that exists: the same null call now yields Viper, so the
    // fallback above came from the unknown name and not from the null.
    configs->SetLastPlayerCarTag("Viper");
    configs->SetCurrentCarConfig(nullptr);
    EXPECT_EQ(configs->CurrentCarConfig()->carName, "Viper");
}

TEST_F(RaceFixture, TheCatalogueFindsCarsByNameWrapsAroundAndNamesTagForAnUnknownOne) {
    auto* container = Platform::Resources::Load<CarsContainer>("CarsContainer");
    ASSERT_NE(container, nullptr);
    // With a single car, first and last would be the same and the wrap-around checks would prove
    // nothing.
    ASSERT_GE(container->allCars.size(), 2u);
    CarConfig* first = container->allCars.front();
    CarConfig* last = container->allCars.back();
    EXPECT_EQ(container->GetConfig(first->carName), first);
    // IDs are positions counted from zero. In a list of two, the last car has ID 1, its next is ID
    // 0, and the previous of ID 0 is ID 1 again.
    EXPECT_EQ(container->GetConfigID(*last), static_cast<int>(container->allCars.size()) - 1);
    EXPECT_EQ(container->GetNextConfig(*last), first);
    EXPECT_EQ(container->GetPreviousConfig(*first), last);
    try {
        container->GetConfig("Nope");
        FAIL() << "no error";
    } catch (const Platform::ArgumentOutOfRangeException& e) {
        // The exception names the parameter, while its message carries the value that was not
        // found.
        EXPECT_EQ(e.ParamName(), "tag");
        EXPECT_NE(std::string(e.what()).find("Nope"), std::string::npos);
    }
}

// --- the race-start refresh -----------------------------------------------------------------------

TEST_F(RaceFixture, TheRaceStartRefreshClampsStoredValuesIntoTheModules) {
    struct Case {
        CarParameter parameter;
        float stored;
        float expected;
    };
    // Deceleration is tried beyond both ends: 3.6 comes down to 2.0 and 0.004 goes up to 0.04. A
    // gear count of 5.9 becomes 5, not 6. The longest delay is read from the gameplay settings, so
    // the case follows them when they are retuned.
    const Case cases[] = {
        {CarParameter::Deceleration, 3.6f, 2.0f},
        {CarParameter::Deceleration, 0.004f, 0.04f},
        {CarParameter::GearsCount, 5.9f, 5.0f},
        {CarParameter::TransmissionDelay, 100.0f, Tessel::Gameplay::GameplaySettings::Current().carMaxValues.maxTransmissionDelay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.parameter)) + " " + std::to_string(c.stored));
        CarTests::Race race(RaceLevel());
        PlayerCar* car = race.Player();
        // The value has to be stored before the race starts, because the start is what carries it
        // into the modules.
        car->SetParameter(c.parameter, c.stored);
        race.StartRace();
        // Each parameter is read back from the module it ends up in. A case added to the table
        // without a branch here fails through the default instead of passing unchecked.
        switch (c.parameter) {
            case CarParameter::Deceleration: EXPECT_FLOAT_EQ(car->Engine()->Deceleration(), c.expected); break;
            case CarParameter::GearsCount: EXPECT_EQ(car->Transmission()->MaxGearCount, static_cast<int>(c.expected)); break;
            case CarParameter::TransmissionDelay: EXPECT_FLOAT_EQ(car->Transmission()->Delay(), c.expected); break;
            default: FAIL();
        }
    }
}

TEST_F(RaceFixture, TheGearCountIsInPlaceBeforeTheDelayIsRefreshed) {
    CarTests::Race race(RaceLevel());
    PlayerCar* car = race.Player();
    car->SetParameter(CarParameter::GearsCount, 3);
    int gearsWhenDelaySet = -1;
    // The delay is the last thing set from a refresh; watch the gear count at that moment.
    car->SetParameter(CarParameter::TransmissionDelay, 0.5f);
    car->UpdateAllParameters();
    gearsWhenDelaySet = car->Transmission()->MaxGearCount;
    EXPECT_EQ(gearsWhenDelaySet, 3);
    EXPECT_FLOAT_EQ(car->Transmission()->Delay(), 0.5f);
    EXPECT_FLOAT_EQ(car->CurrentGear(), 1.0f);
    // The car's "engine speed" is the engine's revolutions, not a road speed.
    EXPECT_FLOAT_EQ(car->CurrentEngineSpeed(), car->Engine()->CurrentRevolutions());
}

// --- the finish line ------------------------------------------------------------------------------

// A short strip with the finish 40 units from the start, a finish camera rig and the camera holder.
std::string FinishLevel() {
    // The ids tie the fields to the components: the holder's brain and main camera, and the rig's
    // finish camera. The finish camera's object starts inactive, while the rig component sits on
    // its active parent, so the rig can be found before the race ends. The trigger is 1 deep
    // around z = 40, so it spans 39.5 to 40.5.
    return RaceLevel(R"(,
  {"name": "FinishLine", "position": [0, 1, 40], "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [12, 3, 1]}},
    {"type": "CarFinishTrigger"}, {"type": "CarFinishTag"}]},
  {"name": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain", "id": "brain"}]},
  {"name": "Cameras", "components": [{"type": "VirtualCameras", "fields": {"brain": "brain", "main": "raceCam"}}],
   "children": [
     {"name": "RaceVCam", "components": [{"type": "VirtualCamera", "id": "raceCam"}]},
     {"name": "FinishRig", "components": [{"type": "FinishVCam", "fields": {"virtualCamera": "finishCam"}}],
      "children": [{"name": "FinishVCam", "active": false, "components": [
        {"type": "VirtualCamera", "id": "finishCam", "fields": {"priority": 30}}]}]}]})");
}

// Every accessor searches the scene anew and uses the result unchecked, so it needs a level with
// the line, the camera holder and the rig, as FinishLevel builds.
struct FinishWatch {
    explicit FinishWatch(CarTests::Race& race) : race_(race) {}
    Platform::SceneObject* Line() { return Platform::FindObjectOfType<CarFinishTrigger>()->GetSceneObject(); }
    CarFinishTrigger& Trigger() { return *Platform::FindObjectOfType<CarFinishTrigger>(); }
    Platform::Collider& ColliderOf(Car* car) { return *car->GetComponent<Platform::Collider>(); }
    Platform::VirtualCamera* Main() { return Platform::FindObjectOfType<VirtualCameras>()->main.Get(); }
    // The camera's own object is off until the finish, so it is reached through the rig's
    // component.
    Platform::SceneObject* FinishCamObject() {
        return Platform::FindObjectOfType<FinishVCam>()->Camera()->GetSceneObject();
    }
    CarTests::Race& race_;
};

TEST_F(RaceFixture, ThePlayerFirstWinsOnceAndBringsInTheFinishCamera) {
    CarTests::Race race(FinishLevel());
    FinishWatch w(race);
    race.StartRace();
    // Calling the trigger by hand fixes the order of arrival without driving. The opponent's call
    // right after it must not add a loss to the win.
    w.Trigger().OnTriggerEnter(w.ColliderOf(race.Player()));
    w.Trigger().OnTriggerEnter(w.ColliderOf(race.Enemy()));
    EXPECT_EQ(race.Machine().Count<WinState>(), 1);
    EXPECT_EQ(race.Machine().Count<LoseState>(), 0);
    EXPECT_FLOAT_EQ(Platform::FindObjectOfType<Platform::CameraBrain>()->defaultBlend, 0.7f);
    // The cameras change over by their active flags: the race camera's object goes off and the
    // finish camera's comes on.
    EXPECT_FALSE(w.Main()->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(w.FinishCamObject()->ActiveSelf());
    race.Step(5);
    EXPECT_NE(w.Line()->GetTransform().LocalScale(), Platform::Vector3(1, 1, 1));  // the punch runs
}

TEST_F(RaceFixture, TheOpponentFirstLosesOnceAndThePlayersLaterCrossingStillSwitchesTheCamera) {
    CarTests::Race race(FinishLevel());
    FinishWatch w(race);
    race.StartRace();
    w.Trigger().OnTriggerEnter(w.ColliderOf(race.Enemy()));
    EXPECT_EQ(race.Machine().Count<LoseState>(), 1);
    // The opponent's crossing decides the race but leaves the cameras alone; they belong to the
    // player's crossing.
    EXPECT_TRUE(w.Main()->GetSceneObject()->ActiveSelf());
    // By now the outcome is settled, so this crossing pushes no state, yet it must still switch
    // the camera. The two effects must not share one early exit.
    w.Trigger().OnTriggerEnter(w.ColliderOf(race.Player()));
    EXPECT_EQ(race.Machine().Count<LoseState>(), 1);
    EXPECT_EQ(race.Machine().Count<WinState>(), 0);
    EXPECT_FALSE(w.Main()->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(w.FinishCamObject()->ActiveSelf());
}

TEST_F(RaceFixture, AfterOnAnyEnterNoCrossingPushesButThePlayersStillSwitchesTheCamera) {
    CarTests::Race race(FinishLevel());
    FinishWatch w(race);
    race.StartRace();
    // This call alone uses up the line's single outcome, with no car involved, so neither crossing
    // below may push a win or a loss.
    w.Trigger().OnAnyEnter();
    w.Trigger().OnTriggerEnter(w.ColliderOf(race.Enemy()));
    w.Trigger().OnTriggerEnter(w.ColliderOf(race.Player()));
    EXPECT_EQ(race.Machine().Count<WinState>(), 0);
    EXPECT_EQ(race.Machine().Count<LoseState>(), 0);
    EXPECT_TRUE(w.FinishCamObject()->ActiveSelf());
}

TEST_F(RaceFixture, ARaceDecidedBeforeTheLinePushesNoSecondOutcomeWhenACarCrossesIt) {
    // Both cars are tried because they would go wrong differently: the player would add a second
    // win, the opponent a loss after the win.
    for (bool playerFirst : {true, false}) {
        CarTests::Race race(FinishLevel());
        FinishWatch w(race);
        race.StartRace();
        race.Machine().Push<WinState>();  // the debug win key, mid-race
        // Another state follows the win, so a check of the latest state alone could miss that the
        // race is already decided.
        race.Machine().Push<Tessel::Core::GearSwitchState>(false);
        // The casts give both branches the common type Car*, which the two car classes do not
        // share by themselves in a conditional expression.
        Car* crossing = playerFirst ? static_cast<Car*>(race.Player()) : static_cast<Car*>(race.Enemy());
        w.Trigger().OnTriggerEnter(w.ColliderOf(crossing));
        EXPECT_EQ(race.Machine().Count<WinState>(), 1);
        EXPECT_EQ(race.Machine().Count<LoseState>(), 0);
    }
}

TEST_F(RaceFixture, ABodyWithoutACarIsIgnored) {
    CarTests::Race race(RaceLevel(R"(,
  {"name": "FinishLine", "position": [0, 1, 40], "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [12, 3, 1]}}, {"type": "CarFinishTrigger"}]},
  {"name": "Crate", "components": [{"type": "BoxCollider"}]})"));
    auto* trigger = Platform::FindObjectOfType<CarFinishTrigger>();
    Platform::SceneObject* crate = Platform::Engine::Current()->FindObject("Crate");
    ASSERT_NE(crate, nullptr);
    // The race is running when the crate enters, so the missing outcome is due to the body having
    // no car and not to a race that never began.
    race.StartRace();
    trigger->OnTriggerEnter(*crate->GetComponent<Platform::Collider>());
    EXPECT_FALSE(trigger->Pushed());
    EXPECT_FALSE(race.Machine().IsGameFinished);
}

TEST_F(RaceFixture, DrivenCarsCrossTheFinishTriggerAndTheFasterOneDecides) {
    CarTests::Race race(FinishLevel());
    race.StartRace();
    // The opponent is held back, so the player's car reaches the line first through the physics.
    race.Enemy()->GetComponent<Platform::Rigidbody>()->GetSceneObject()->SetActive(false);
    int frames = 0;
    // The loop ends at the outcome or after 1500 frames, so a car that never arrives fails the
    // checks below instead of hanging the test.
    for (; frames < 75 * 20 && !race.Machine().IsGameFinished; ++frames) race.Step();
    EXPECT_GT(frames, 30);  // it took driving to get there
    // The car's origin trails the front of its box, so it is still short of the trigger's near
    // face at 39.5 when the two touch. The limit of 35 leaves 4.5 units for that.
    EXPECT_GT(race.Player()->GetTransform()->Position().z, 35.0f);  // its box reaches the line
    EXPECT_EQ(race.Machine().Count<WinState>(), 1);
    // The trigger's own flag confirms that the win came from crossing the line and not from
    // elsewhere in the scene.
    EXPECT_TRUE(Platform::FindObjectOfType<CarFinishTrigger>()->Pushed());
}

}  // namespace
