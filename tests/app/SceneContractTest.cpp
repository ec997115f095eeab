// The contract every scene of the build list meets, checked on the real data directory: the services
// its kind of scene needs are placed in it (none has to be created on demand), its references are
// wired, and it builds and plays a whole race without logging an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "cars/Car.h"
#include "cars/CarDriftTrigger.h"
#include "cars/CarTransmission.h"
#include "cars/CarConfig.h"
#include "cars/CarSelectableView.h"
#include "cars/CarTransmissionMessages.h"
#include "cars/CarViewModel.h"
#include "cars/CarVisualEffects.h"
#include "cars/TrackDressing.h"
#include "cars/DriftZoneMarkings.h"
#include "flow/GameStateMachine.h"
#include "flow/Level.h"
#include "hud/cameras/CameraPriorities.h"
#include "hud/cameras/CameraShake.h"
#include "hud/cameras/CameraZoom.h"
#include "hud/cameras/ShakeCameraOnGearSwitchedUp.h"
#include "hud/cameras/VirtualCameras.h"
#include "hud/feedback/EnableWindOnHighRevolutions.h"
#include "hud/feedback/LevelFeedback.h"
#include "hud/race/RaceRecorder.h"
#include "hud/race/TimeSlip.h"
#include "kit/widgets/Widgets.h"
#include "platform/data/Data.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/Physics.h"
#include "platform/render/WindowHost.h"
#include "platform/save/SaveDatabase.h"
#include "platform/ui/UI.h"
#include "platform/vcam/VirtualCamera.h"
#include "progression/CarLeague.h"
#include "progression/CarUpgrades.h"
#include "progression/PlayerCarGarage.h"
#include "runtime/Refs.h"
#include "runtime/ZellCacheCore.h"
#include "tests/app/GameTestSetup.h"
#include "tests/host/TestHost.h"

namespace {

using namespace Platform;

// Component types each kind of scene must carry (by their data names).
const std::vector<std::string> kBootServices = {
    "ZellCacheEntry", "GameStartup", "ZellAttributesEntry", "OnApplicationEnter", "GameProgressionDatabase",
    "SceneLoader", "LastLevelSceneLoader", "Analytics", "PlayTimeCounter"};

const std::vector<std::string> kLevelServices = {
    // services
    "ZellCacheEntry", "GameStartup", "ZellAttributesEntry", "OnApplicationEnter", "GameStateMachine",
    "GameStateEvents", "GameProgressionDatabase", "Level", "SceneLoader", "Analytics", "PlayTimeCounter",
    "CarLeagues", "CarLeagueLevelUp", "PlayerCarConfigs", "EnemyCarInstaller",
    // look and track
    "Environment", "Light", "TrackDressing", "PlayerCarSplineComputer", "EnemyCarSplineComputer",
    "CarFinishTrigger", "CarFinishTag",
    // cameras and their behaviours
    "Camera", "MainCameraMark", "CameraBrain", "VirtualCameras", "AnimatedZoomHub", "SmoothZoomOnGearSwitch",
    "GameplayCameraShaker", "CameraNoise", "SetCameraPriorityOnGameRun", "SetCameraPriorityOnGameWin",
    "CameraPlayerAutoFollow", "CameraDistanceAnimation", "FinishVCam", "ShakeCameraOnGearSwitchedUp",
    "SetCameraPriorityAfter",
    // both cars and what they carry
    "PlayerCar", "EnemyCar", "CarAutomaticTransmission", "CarTransmissionMessages", "PlayerCarSpeedometer",
    // the driving display, the start screen, the finish windows and the fades
    "UiMessagesRoot", "UiTachometerDisplay", "UiCarTurboDisplay", "SwitchUpGearButton", "PushRunningStateOnTap",
    "LevelLabel", "MoneyLabel", "GameFinishWindowsSwitcher", "ClaimRewardOnClick", "SceneTransitionAnimations",
    // the way to the finish along the top, following the player's car, and the widgets kept clear of a notch
    "PlayerToFinishFillBar", "Player", "SafeZoneOffsetY",
    // pools and feedback: shift vibrations, wind at speed, win confetti and coins, the lose flash
    "ZellPoolEntry", "PoolHub", "Pool", "LevelEffects", "GearSwitchFeedback", "HapticFeedbackPlayer",
    "FastConfettiMaker", "FlyingUISpawner", "FlyingUIIcon", "EnableWindOnHighRevolutions", "SpeedWindEffect",
    // the race's record, the progress strip's marks and the time slips of both windows
    "RaceRecorder", "RaceProgressStrip", "TimeSlip",

    // the cars' looks: models, wheels, exhaust, the body's pitch
    "CarSelectableView", "CarViewModel", "CarModelShape", "CarWheel", "CarExhaustPipe", "CarWheelSpeed",
    "SetEffectedExhaustOnPerfectRpm", "FakeCarSuspension",
    // the garage and the upgrade panel
    "PlayerCarGarage", "UiPlayerCarGarage", "OpenCloseGarageButtons", "DisableTapToPlayOnGarageOpened",
    "SetRegularRotationOnGarageOpened", "TransformAroundRotation", "GarageVirtualCamera", "CarPurchaseEffect",
    "CarUpgradeButton", "UiCarParameterInfo", "CarPopEffectOnUpgrade", "PurchaseButton"};

std::vector<std::string> BuildList() {
    std::vector<std::string> names;
    JsonSceneSource source;
    for (int i = 0; i < source.SceneCount(); ++i) names.push_back(source.SceneNameAt(i));
    return names;
}

std::set<std::string> TypesIn(Engine& engine) {
    std::set<std::string> types;
    std::vector<Component*> all;
    engine.FindObjectsOfType(all, true);
    for (Component* c : all) types.insert(std::string(c->TypeName()));
    return types;
}

// Objects the framework names when it has to create a missing service.
std::vector<std::string> CreatedOnDemand(Engine& engine) {
    std::vector<std::string> names;
    engine.ActiveScene()->ForEachObject(
        [&](SceneObject* o) {
            const std::string& n = o->Name();
            if (n.rfind("[Singleton] ", 0) == 0 || n.rfind("[SingleEntity] ", 0) == 0 || n.rfind("[LazyFind] ", 0) == 0 ||
                n.find(" [created at runtime]") != std::string::npos)
                names.push_back(n);
        },
        true);
    return names;
}

class SceneContract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        GameTesting::InstallHeadlessGame(host.GetEngine());
    }
    Engine& GetEngine() { return host.GetEngine(); }

    ScopedSaveDatabase save;
    Testing::TestHost host;
    App::Autoplay* autoplay = nullptr;
};

TEST_P(SceneContract, ItsKindOfSceneHasEveryServiceWiredAndItPlaysWithoutAnError) {
    const std::string name = GetParam();
    const int index = GetEngine().BuildIndexOf(name);
    ASSERT_GE(index, 0);
    autoplay = GetEngine().AddSystem<App::Autoplay>(App::AutoplayStyle::Perfect, 7u);
    ASSERT_TRUE(GetEngine().LoadSceneNow(index)) << name << " did not build";
    const std::vector<std::string>& required = index == 0 ? kBootServices : kLevelServices;
    const std::set<std::string> types = TypesIn(GetEngine());
    for (const std::string& type : required) EXPECT_TRUE(types.count(type)) << name << " has no " << type;
    host.Step();
    EXPECT_EQ(CreatedOnDemand(GetEngine()), std::vector<std::string>{}) << name << " lacks a service";

    if (index == 0) {
        // The boot scene resumes the level started last: Level_1 on a fresh save.
        host.Step(3);
        EXPECT_EQ(GetEngine().ActiveScene()->Name(), "Level_1");
        EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0) << name;
        return;
    }

    using namespace Kavo::Source::Cars;
    auto* level = FindObjectOfType<Tessel::Gameplay::Level>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->SceneNumber(), index) << "the level's number is its place in the build list";
    auto* leagues = FindObjectOfType<CarLeagues>();
    ASSERT_NE(leagues, nullptr);
    EXPECT_FALSE(leagues->all.empty());
    PlayerCar* player = PlayerCar::Instance();
    auto* enemy = FindObjectOfType<EnemyCar>();
    ASSERT_TRUE(player && enemy);
    EXPECT_TRUE(player->Config() && enemy->Config()) << "both cars have a configuration";

    // The cars show their models with wheels and an exhaust; the garage's screen and its four cards are
    // wired; opening the garage shows a car on the stand, paging and closing leave the player's car be.
    for (Car* car : {static_cast<Car*>(player), static_cast<Car*>(enemy)}) {
        auto* view = car->GetModule<CarSelectableView>();
        ASSERT_NE(view, nullptr);
        CarViewModel* model = view->CurrentViewModel();
        ASSERT_NE(model, nullptr) << name << ": " << car->Config()->carName << " shows no model";
        EXPECT_EQ(model->Wheels().size(), 4u);
        ASSERT_NE(model->exhaustPipe.Get(), nullptr);
        EXPECT_EQ(model->exhaustPipe->EffectedExhaust().size(), model->exhaustPipe->regularExhaust.size());
    }
    auto* screen = FindObjectOfType<UiPlayerCarGarage>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->upgradesRoot && screen->carsInfo && screen->carNameTitle && screen->carCostValue &&
                screen->openGarageButton && screen->closeGarageButton && screen->purchaseNewCarButton &&
                screen->nextCarButton && screen->previousCarButton && screen->lockedCarImage)
        << name << ": the garage screen is not wired";
    std::vector<CarUpgradeButton*> cards;
    GetEngine().FindObjectsOfType(cards, true);
    EXPECT_EQ(cards.size(), 4u);
    for (CarUpgradeButton* card : cards) EXPECT_TRUE(card->upgradePreset && card->button) << name;
    PlayerCarGarage* garage = PlayerCarGarage::Find();
    ASSERT_NE(garage, nullptr);
    CarConfig* driven = player->Config();
    garage->OpenGarage();
    host.Step();
    ASSERT_NE(garage->GetSelectedModel(), nullptr) << name << ": nothing on the stand";
    garage->SelectNextCar();
    host.Step();
    garage->CloseGarage();
    host.Step();
    EXPECT_EQ(player->Config(), driven) << "paging to a locked car leaves the player's car be";

    // The strip's dressing built it and put the finish line at its length.
    auto* dressing = FindObjectOfType<TrackDressing>();
    ASSERT_NE(dressing, nullptr);
    EXPECT_NE(dressing->palette, nullptr);
    EXPECT_GT(dressing->BuiltObjects(), 200);
    ASSERT_TRUE(dressing->finishLine);
    EXPECT_FLOAT_EQ(dressing->finishLine->GetTransform().Position().z, dressing->length);

    // The main race camera zooms, and its shaker is the one gear changes shake.
    auto* cameras = FindObjectOfType<VirtualCameras>();
    ASSERT_TRUE(cameras && cameras->brain && cameras->main);
    SceneObject* raceCamera = cameras->main->GetSceneObject();
    EXPECT_NE(raceCamera->GetComponent<Kavo::Source::Cars::SmoothZoomOnGearSwitch>(), nullptr);
    auto* shaker = ::Source::Code::References::Refs::Get<Tessel::Cameras::CameraShaker>(true);
    ASSERT_NE(shaker, nullptr);
    EXPECT_EQ(shaker->GetSceneObject(), raceCamera) << "gear changes shake the race camera";
    auto* gearShake = FindObjectOfType<ShakeCameraOnGearSwitchedUp>();
    ASSERT_NE(gearShake, nullptr);
    EXPECT_EQ(gearShake->carTransmission.Get(), player->Transmission());
    std::vector<Tessel::Cameras::GameplayCameraShaker*> shakers;
    GetEngine().FindObjectsOfType(shakers, true);
    EXPECT_GE(shakers.size(), 2u) << "the win camera keeps its own shaker";

    // Drift zones lie on the strip, each announced by its markings; the player's car drops a gear in
    // every one of them during the race.
    std::vector<CarDriftTrigger*> zones;
    GetEngine().FindObjectsOfType(zones);
    for (CarDriftTrigger* zone : zones) {
        const float z = zone->GetTransform()->Position().z;
        EXPECT_NE(zone->driftSide, DriftSide::None) << name << ": a zone placed switched off";
        EXPECT_GT(z, 80.0f) << name << ": a zone too close to the start to be announced";
        EXPECT_LT(z, dressing->length - 40.0f) << name << ": a zone too close to the finish";
        auto* marks = zone->GetComponent<DriftZoneMarkings>();
        EXPECT_TRUE(marks && marks->BuiltObjects() > 0) << name << ": a zone without its announcement";
        EXPECT_FALSE(zone->smokeTemplate.empty()) << name;
        EXPECT_NE(zone->GetComponent<Platform::BoxCollider>(), nullptr) << name;
    }
    int drops = 0, lastGear = player->Transmission()->CurrentGear();
    const auto dropsWatch = player->Transmission()->OnGearChanged.Subscribe([&](int gear) {
        if (gear < lastGear) ++drops;
        lastGear = gear;
    });

    // A whole race: the camera zooms out on the player's shifts and shakes, the messages go away,
    // and nothing logs an error.
    FramingBody* framing = raceCamera->GetComponent<FramingBody>();
    ASSERT_NE(framing, nullptr);
    const float restDistance = framing->cameraDistance;
    float widest = restDistance;
    bool shook = false;
    auto* machine = FindObjectOfType<Tessel::Core::GameStateMachine>();
    ASSERT_NE(machine, nullptr);
    auto* wind = FindObjectOfType<EnableWindOnHighRevolutions>();
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->car.Get(), player) << "the wind rides on the player's car";
    auto* effects = FindObjectOfType<LevelEffects>();
    ASSERT_TRUE(effects && effects->_winEffect && effects->_loseEffect);
    Haptics::Clear();
    int frames = 0;
    for (; frames < 3000 && autoplay->Reports().empty(); ++frames) {
        host.Step();
        if (IsAlive(framing)) widest = std::max(widest, framing->cameraDistance);
        if (IsAlive(shaker) && shaker->ShakeTimer() > 0) shook = true;
    }
    ASSERT_EQ(autoplay->Reports().size(), 1u) << name << ": the race did not finish";
    // The report carries the recorder's reading, and the open window's slip shows it.
    const App::RaceReport& report = autoplay->Reports().front();
    auto* recorder = RaceRecorder::Find();
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(recorder->Record().complete);
    EXPECT_FLOAT_EQ(recorder->Record().length, dressing->length);
    EXPECT_GT(report.playerTime, 0);
    EXPECT_GT(report.opponentTime, 0);
    EXPECT_NEAR(report.won ? report.playerTime : report.opponentTime, report.raceTime, 0.05f)
        << "the winner crossed when the result was pushed";
    EXPECT_EQ(report.margin > 0, report.won);
    EXPECT_EQ(report.splits.size(), 4u);
    EXPECT_FALSE(report.costLine.empty());
    std::vector<TimeSlip*> slips;
    GetEngine().FindObjectsOfType(slips);
    ASSERT_EQ(slips.size(), 1u) << "one window is open, with its slip";
    EXPECT_EQ(slips.front()->costText->text, report.costLine);
    EXPECT_GT(widest, restDistance + 1) << "the race camera zooms out on the player's shifts";
    EXPECT_TRUE(shook) << "gear changes shake the race camera";
    std::vector<Kavo::Source::Cars::UiMessage*> messages;
    GetEngine().FindObjectsOfType(messages, true);
    EXPECT_TRUE(messages.empty()) << "no shift message outlives the race";
    EXPECT_TRUE(machine->WasWin() || machine->WasLose());
    auto* progress = FindObjectOfType<Tessel::UI::PlayerToFinishFillBar>(true);
    ASSERT_TRUE(progress && progress->_image);
    if (machine->WasWin()) {
        EXPECT_FLOAT_EQ(progress->_image->FillAmount(), 1) << "the bar is full when the player has won";
    }
    EXPECT_GT(progress->_image->FillAmount(), 0.5f) << "the bar follows the player's car";
    if (IsAlive(player)) player->Transmission()->OnGearChanged.Unsubscribe(dropsWatch);
    EXPECT_EQ(drops, static_cast<int>(zones.size())) << name << ": the player's car drifts in every zone";
    // Each gear change of the player, its shifts and its drifts, answered with one light pulse, the
    // wind came on at speed, and the race's end switched its effect on.
    const auto& pulses = Haptics::RecentPulses();
    EXPECT_EQ(std::count_if(pulses.begin(), pulses.end(), [](const HapticPulse& p) { return p.source == "shift"; }),
              static_cast<long>(autoplay->Reports().front().shifts.size()) + drops);
    EXPECT_TRUE(wind->_lastActive) << name << ": the player's car never got fast enough for the wind";
    if (machine->WasWin()) {
        EXPECT_TRUE(effects->_winEffect->ActiveInHierarchy());
        EXPECT_GT(effects->_winEffect->GetComponent<Tessel::FastConfettiMaker>()->SpawnCount(), 0);
    } else {
        EXPECT_TRUE(effects->_loseEffect->ActiveInHierarchy());
    }
    EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0) << name;
    EXPECT_EQ(CreatedOnDemand(GetEngine()), std::vector<std::string>{}) << name;
}

// A level opens on its intro shot, which gives way to the start camera after its delay; the garage's
// camera cuts in over it, and the start tap brings the race camera.
class LevelIntro : public SceneContract {};

TEST_F(LevelIntro, TheIntroShotHandsOverToTheStartCameraAndGivesWayToTheGarageAndTheRace) {
    ASSERT_TRUE(GetEngine().LoadSceneNow(GetEngine().BuildIndexOf("Level_1")));
    host.Step();
    auto* brain = FindObjectOfType<CameraBrain>();
    auto* intro = FindObjectOfType<Kavo::Source::Cars::SetCameraPriorityAfter>();
    ASSERT_TRUE(brain && intro);
    const auto leading = [&] {
        VirtualCamera* live = brain->ActiveVirtualCamera();
        return live ? live->GetSceneObject()->Name() : std::string("none");
    };
    EXPECT_EQ(leading(), "IntroVCam");
    auto* garage = Kavo::Source::Cars::PlayerCarGarage::Find();
    ASSERT_NE(garage, nullptr);
    garage->OpenGarage();
    host.Step();
    EXPECT_EQ(leading(), "GarageVCam") << "the garage cuts in over the intro";
    garage->CloseGarage();
    host.Step();
    EXPECT_EQ(leading(), "IntroVCam");
    host.StepSeconds(intro->_after);
    EXPECT_EQ(leading(), "StartVCam") << "the intro handed over";
    host.Tap({270, 480});
    host.Step(2);
    EXPECT_EQ(leading(), "RaceVCam");
    EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(BuildList, SceneContract, ::testing::ValuesIn(BuildList()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

}  // namespace
