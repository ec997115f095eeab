// The race cameras around real cars: the camera picks the player's car,
// the player's shifts zoom and gear changes shake, the opponent's shifts only shake their own rig.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cars/Car.h"
#include "cars/CarEngine.h"
#include "cars/CarTransmission.h"
#include "cars/CarTypes.h"
#include "flow/FlowTypes.h"
#include "hud/cameras/CameraPlayerAutoFollow.h"
#include "hud/cameras/CameraShake.h"
#include "hud/cameras/CameraZoom.h"
#include "hud/cameras/HudCameraTypes.h"
#include "hud/cameras/ShakeCameraOnGearSwitchedUp.h"
#include "platform/data/Data.h"
#include "platform/data/Resources.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/save/SaveDatabase.h"
#include "platform/spline/Spline.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "platform/vcam/VirtualCamera.h"
#include "progression/ProgressionTypes.h"
#include "runtime/Refs.h"
#include "runtime/RuntimeTypes.h"
#include "runtime/ZellCacheCore.h"
#include "tests/host/TestHost.h"

namespace HudCameraTests {
namespace {

using Kavo::Source::Cars::CameraPlayerAutoFollow;
using Kavo::Source::Cars::CarTransmission;
using Kavo::Source::Cars::EnemyCar;
using Kavo::Source::Cars::PlayerCar;
using Kavo::Source::Cars::ShakeCameraOnGearSwitchedUp;
using Tessel::Cameras::ShakeProfile;

// Must run before the level is built, because the scene text names its components by type and the
// builder looks those names up in the registry. SetUp calls it for every test on the same global
// registry, so repeated registration has to be harmless.
void RegisterTypes() {
    Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
    Platform::RegisterPhysicsTypes(reg);
    Platform::RegisterSplineTypes(reg);
    Platform::RegisterUiTypes(reg);
    Platform::RegisterTweenTypes(reg);
    Platform::RegisterCameraTypes(reg);
    Platform::RegisterVirtualCameraTypes(reg);
    Kavo::Global::RegisterRuntimeTypes(reg);
    Tessel::Core::RegisterFlowTypes(reg);
    Kavo::Source::Cars::RegisterCarTypes(reg);
    Kavo::Source::Cars::RegisterProgressionTypes(reg);
    Kavo::Source::Cars::RegisterHudCameraTypes(reg);
}

// A car as the race needs it here: the entity with its configuration, engine, transmission and a
// body movement, set up by its installer. Built inline so the test names only the car types.
std::string CarObject(const char* name, const char* type, const char* config, float x) {
    // The name doubles as the id, which is how "carTransmission": "player" in the level finds this
    // car. The position is printed as a decimal, so 4 becomes 4.000000, still a valid JSON number.
    // The rigid body is kinematic and without gravity, so physics forces do not move the car.
    return std::string(R"(
  {"name": ")") + name + R"(", "id": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0],
   "components": [
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": ")" + type + R"(", "fields": {"carConfig": ")" + config + R"("}},
    {"type": "CarEngine"}, {"type": "CarTransmission"}, {"type": "CarPhysicsBodyMovement"},
    {"type": "ZellCacheInstallMachine"}]})";
}

// The level's services, both cars and the camera rig.
std::string Level(const std::string& rigExtras = "") {
    // `rigExtras` lands inside the objects array right after the last object, so it has to begin
    // with a comma; left empty, the text is still valid JSON. "Start VCam" with priority 10 beats
    // the race camera's 5 until the running state raises that to 30. The noise starts at 0, so any
    // gain a test sees comes from a shake.
    return R"({"objects": [
  {"name": "Systems", "components": [
    {"type": "ZellCacheEntry"}, {"type": "GameStartup"},
    {"type": "GameStateMachine", "fields": {"_startState": "Awaiting"}}, {"type": "GameStateEvents"}]},)" +
           CarObject("player", "PlayerCar", "Cars/Starter", 0) + "," + CarObject("enemy", "EnemyCar", "Cars/Rival", 4) +
           R"(,
  {"name": "Main Camera", "tag": "MainCamera", "components": [
    {"type": "Camera"}, {"type": "CameraBrain", "fields": {"defaultBlend": 0}}]},
  {"name": "Start VCam", "position": [0, 10, -20], "components": [{"type": "VirtualCamera", "fields": {"priority": 10}}]},
  {"name": "Race VCam", "components": [
    {"type": "VirtualCamera", "fields": {"priority": 5}},
    {"type": "FramingBody", "fields": {"cameraDistance": 8, "damping": [0, 0, 0]}},
    {"type": "CameraNoise", "fields": {"amplitudeGain": 0, "frequencyGain": 0}},
    {"type": "CameraPlayerAutoFollow", "fields": {"_follow": true, "_lookAt": true}},
    {"type": "SetCameraPriorityOnGameRun", "fields": {"_priority": 30}},
    {"type": "AnimatedZoomHub", "fields": {"_updateType": "AfterFrame"}},
    {"type": "SmoothZoomOnGearSwitch",
     "fields": {"_zoomOutDependOnSpeed": 2, "_zoomOutDuration": 0.3, "_zoomInDuration": 0.3}},
    {"type": "CameraShaker"}]},
  {"name": "Shift Shake", "components": [
    {"type": "ShakeCameraOnGearSwitchedUp",
     "fields": {"carTransmission": "player", "shakeProfile": "ShakeProfileGearSwitch"}}]})" +
           rigExtras + "]}";
}

class RaceCameras : public ::testing::Test {
protected:
    // Declared before the host, so it is destroyed after it, and the save database stays in place
    // for as long as the engine lives.
    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host{Platform::EngineConfig{.targetFrameRate = 100}};
    Platform::VirtualCamera* race = nullptr;
    Platform::FramingBody* body = nullptr;
    Platform::CameraNoise* noise = nullptr;
    Platform::CameraBrain* brain = nullptr;

    void SetUp() override {
        RegisterTypes();
        // The cache and the references are static and survive a test. Both are emptied before
        // anything is built, so no lookup can return an object from an earlier scene.
        Kavo::Global::Cache::ZellCacheCore::Reset();
        Source::Code::References::Refs::Reset();
        host.GetEngine().AddSystem<Platform::TweenManager>();
        host.GetEngine().AddSystem<Platform::PhysicsWorld>();
    }
    void TearDown() override {
        // The host is a member and outlives TearDown, so the engine is shut down here, before the
        // static lookups are emptied under it.
        host.GetEngine().Quit();
        Kavo::Global::Cache::ZellCacheCore::Reset();
        Source::Code::References::Refs::Reset();
    }

    // Kept out of SetUp because some tests pass extra objects and others use a host of their own.
    // Until it is called, `race`, `body`, `noise` and `brain` are null and there are no cars to
    // find.
    void Build(const std::string& rigExtras = "") {
        Platform::Data::BuildSceneFromText(Level(rigExtras), "scenes/RaceCameras.json");
        // One frame lets the components start before a test looks at what they set up.
        host.Step();
        race = host.GetEngine().FindObject("Race VCam")->GetComponent<Platform::VirtualCamera>();
        body = race->GetFramingBody();
        noise = race->GetNoise();
        brain = Platform::FindObjectOfType<Platform::CameraBrain>();
    }
    PlayerCar* Player() { return Platform::FindObjectOfType<PlayerCar>(); }
    EnemyCar* Enemy() { return Platform::FindObjectOfType<EnemyCar>(); }
    // Dereferences the result of the search, so it may be called only after Build.
    Tessel::Core::GameStateMachine& Machine() { return *Platform::FindObjectOfType<Tessel::Core::GameStateMachine>(); }
    // The revolutions the player's engine needs before a shift up is allowed.
    void RevUpPlayer() {
        host.StepSeconds(0.05f);
        // Set after the frames and not before them: no frame runs between this and the shift in
        // the test, so the engine's own update cannot change the value first.
        Player()->Engine()->SetCurrentRevolutions(7000.0f);
    }
};

TEST_F(RaceCameras, TheRaceCameraFollowsAndLooksAtThePlayersCar) {
    Build();
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(race->Follow(), Player()->GetTransform());
    EXPECT_EQ(race->LookAt(), Player()->GetTransform());
}

TEST_F(RaceCameras, AutoFollowSetsOnlyWhatItIsAskedTo) {
    // The extra text starts with the comma that joins it to the level's last object.
    Build(R"(,
  {"name": "Side VCam", "components": [
    {"type": "VirtualCamera", "fields": {"priority": 1}},
    {"type": "CameraPlayerAutoFollow", "fields": {"_follow": false, "_lookAt": true}}]})");
    auto* side = host.GetEngine().FindObject("Side VCam")->GetComponent<Platform::VirtualCamera>();
    // `_follow` is false, so the follow target stays null although a player's car exists and is
    // used for the look-at.
    EXPECT_EQ(side->Follow(), nullptr);
    EXPECT_EQ(side->LookAt(), Player()->GetTransform());
}

TEST_F(RaceCameras, AutoFollowWithoutAPlayerCarOrACameraDoesNothing) {
    // A separate host without the level, so there is no player's car to find. It covers two cases:
    // a camera with no car to follow, and below, the component on an object that has no camera at
    // all.
    Platform::Testing::TestHost bare;
    Platform::SceneObject* o = bare.CreateObject("VCam");
    auto* vcam = o->AddComponent<Platform::VirtualCamera>();
    auto* follow = o->AddComponent<CameraPlayerAutoFollow>();
    follow->_follow = follow->_lookAt = true;
    bare.CreateObject("Empty")->AddComponent<CameraPlayerAutoFollow>()->_follow = true;
    bare.Step();
    EXPECT_EQ(vcam->Follow(), nullptr);
    EXPECT_EQ(vcam->LookAt(), nullptr);
    EXPECT_EQ(bare.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST_F(RaceCameras, ThePlayersShiftZoomsOutAndBackToTheStartDistance) {
    Build();
    Machine().Push<Tessel::Core::RunningState>();
    RevUpPlayer();
    ASSERT_EQ(brain->ActiveVirtualCamera(), race);
    const float start = body->cameraDistance;
    Player()->Transmission()->TrySwitchUpGear();
    // A refused shift would push no state and look like a broken zoom further down, so the test
    // stops here if the gear is not 2.
    ASSERT_EQ(Player()->Transmission()->CurrentGear(), 2);
    float peak = start;
    for (int i = 0; i < 100; ++i) {
        host.Step();
        peak = std::max(peak, body->cameraDistance);
    }
    // The way back begins in the frame the way out ends, so the highest value seen can be one step
    // short: 2 * 0.01 / 0.3 is about 0.067, which the tolerance of 0.07 just covers.
    EXPECT_NEAR(peak, start + 2.0f, 0.07f);
    EXPECT_NEAR(body->cameraDistance, start, 1e-4f);
}

TEST_F(RaceCameras, APlayersShiftDownZoomsToo) {
    Build();
    Machine().Push<Tessel::Core::RunningState>();
    host.Step();
    const float start = body->cameraDistance;
    // Third gear leaves a gear below to shift into. Unlike the shift up, this one needs no revving
    // first.
    Player()->Transmission()->SetCurrentGear(3);
    Player()->Transmission()->TrySwitchDownGear();
    // The zoom out takes these 0.3 s, so the camera is near its peak, at most about one step below
    // start + 2. The 0.4 s that follow outlast the 0.3 s of the way back.
    host.StepSeconds(0.3f);
    EXPECT_GT(body->cameraDistance, start + 1.8f);
    host.StepSeconds(0.4f);
    EXPECT_NEAR(body->cameraDistance, start, 1e-4f);
}

TEST_F(RaceCameras, AnOpponentsShiftPushesAStateButDoesNotZoom) {
    Build();
    Machine().Push<Tessel::Core::RunningState>();
    host.Step();
    const float start = body->cameraDistance;
    CarTransmission* enemy = Enemy()->Transmission();
    enemy->SetCurrentGear(3);
    // Counted after the gear was set, so the difference below belongs to the shift alone.
    const int before = Machine().Count<Tessel::Core::GearSwitchState>();
    enemy->TrySwitchDownGear();
    // No frame has run since the shift, so the state must be pushed within the call itself.
    EXPECT_EQ(Machine().Count<Tessel::Core::GearSwitchState>(), before + 1);
    auto* last = dynamic_cast<Tessel::Core::GearSwitchState*>(Machine().Last());
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->IsPlayer);
    // 60 frames cover the 0.6 s of a full zoom out and back. Comparing in each frame also catches
    // a move inwards, which a largest value would hide.
    for (int i = 0; i < 60; ++i) {
        host.Step();
        EXPECT_FLOAT_EQ(body->cameraDistance, start);
    }
}

TEST_F(RaceCameras, EveryGearChangeOfThePlayersCarShakesTheCamera) {
    Build();
    const ShakeProfile* gearShake = Platform::Resources::Load<ShakeProfile>("ShakeProfileGearSwitch");
    ASSERT_NE(gearShake, nullptr);
    auto* shake = host.GetEngine().FindObject("Shift Shake")->GetComponent<ShakeCameraOnGearSwitchedUp>();
    // The level names no shaker for "Shift Shake", so the component has to find the one on the
    // race camera by itself.
    EXPECT_EQ(shake->Shaker(), race->GetSceneObject()->GetComponent<Tessel::Cameras::CameraShaker>());

    CarTransmission* player = Player()->Transmission();
    // Setting the gear directly is enough to shake: the component listens to the gear change
    // event, not to the gear switch state that drives the zoom.
    player->SetCurrentGear(3);  // up
    host.Step(2);
    EXPECT_FLOAT_EQ(noise->frequencyGain, gearShake->frequency);
    EXPECT_GT(noise->amplitudeGain, 0.0f);
    // The amplitude has to be back at exactly 0 first; otherwise the check after the shift down
    // could pass on what is left of this shake.
    host.StepSeconds(gearShake->time + 0.05f);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);

    player->TrySwitchDownGear();  // down shakes too
    host.Step(2);
    EXPECT_GT(noise->amplitudeGain, 0.0f);
}

TEST_F(RaceCameras, TheOpponentsGearChangesDoNotShakeThePlayersRig) {
    Build();
    // "Shift Shake" listens to the player's transmission only, so this change must not reach the
    // noise of the race camera.
    Enemy()->Transmission()->SetCurrentGear(4);
    host.Step(3);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
}

TEST_F(RaceCameras, ADisabledGearShakeStopsListening) {
    Build();
    auto* shake = host.GetEngine().FindObject("Shift Shake")->GetComponent<ShakeCameraOnGearSwitchedUp>();
    // Other parts may listen to the same event, so the test compares with the count before and
    // does not expect a fixed number.
    const int listeners = Player()->Transmission()->OnGearChanged.SubscriberCount();
    shake->SetEnabled(false);
    EXPECT_EQ(Player()->Transmission()->OnGearChanged.SubscriberCount(), listeners - 1);
    // The event is still raised here, but the disabled component has unsubscribed. Enabling it
    // later has to subscribe again, and the change from 2 to 3 then shakes as before.
    Player()->Transmission()->SetCurrentGear(2);
    host.Step(3);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
    shake->SetEnabled(true);
    Player()->Transmission()->SetCurrentGear(3);
    host.Step(2);
    EXPECT_GT(noise->amplitudeGain, 0.0f);
}

TEST_F(RaceCameras, AGearShakeWithoutATransmissionSaysSo) {
    // The level's own "Shift Shake" has its transmission, so the single error must come from the
    // added object, which leaves the field unset.
    Build(R"(,
  {"name": "Loose Shake", "components": [{"type": "ShakeCameraOnGearSwitchedUp"}]})");
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error,
                                "ShakeCameraOnGearSwitchedUp on 'Loose Shake': no carTransmission to listen to"),
              1);
}

TEST_F(RaceCameras, AGearShakeWithoutACameraShakerFailsNamingTheShaker) {
    Platform::Testing::TestHost bare;
    // No frame is run, so the message about the missing shaker has to be logged while the
    // component is being added.
    bare.CreateObject("Shake")->AddComponent<ShakeCameraOnGearSwitchedUp>();
    EXPECT_TRUE(bare.Logs().Contains("CameraShaker"));
}

}  // namespace
}  // namespace HudCameraTests
