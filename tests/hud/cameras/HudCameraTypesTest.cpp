// The race cameras in data: registration, the shipped shake profiles, a camera rig built from JSON.
#include "hud/cameras/HudCameraTypes.h"

#include <gtest/gtest.h>

#include <string>

#include "cars/CarTypes.h"
#include "flow/FlowTypes.h"
#include "hud/cameras/CameraPriorities.h"
#include "hud/cameras/CameraShake.h"
#include "hud/cameras/CameraZoom.h"
#include "hud/cameras/VirtualCameras.h"
#include "platform/data/Data.h"
#include "platform/data/Resources.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/spline/Spline.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "platform/vcam/VirtualCamera.h"
#include "progression/ProgressionTypes.h"
#include "runtime/Refs.h"
#include "runtime/RuntimeTypes.h"
#include "tests/host/TestHost.h"

namespace HudCameraTests {
namespace {

using Tessel::Cameras::ShakeProfile;

// Runs before every test on the one global registry, so registering the same types again must do
// no harm. All modules are needed because the rig is built from type names in text, and base types
// such as GameStateMachineUser come from outside the camera module.
void RegisterAll() {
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

class HudCameraTypes : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAll();
        // The references are static and would carry over from one test to the next, so they are
        // cleared on both sides. A host local to a test is already destroyed when TearDown runs,
        // and what the references held went with it.
        Source::Code::References::Refs::Reset();
    }
    void TearDown() override { Source::Code::References::Refs::Reset(); }
};

TEST_F(HudCameraTypes, EveryTypeIsRegisteredWithItsBase) {
    const Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
    // A plain lookup is enough for these names; the types whose base matters are checked with IsA
    // below. The loop prints the name, since a failed null check would not tell which one is
    // missing.
    for (const char* name : {"VirtualCameras", "FinishVCam", "CarFinishTag", "SetCameraPriorityAfter",
                             "CameraPlayerAutoFollow", "AnimatedZoomHub", "CameraDistanceAnimation", "CameraShaker",
                             "ShakeCameraOnGearSwitchedUp", "AttachSelfToCameraOnStart", "ShakeProfile"})
        EXPECT_NE(reg.FindType(name), nullptr) << name;
    EXPECT_TRUE(reg.IsA("SetCameraPriorityOnGameRun", "GameStateMachineUser"));
    EXPECT_TRUE(reg.IsA("SetCameraPriorityOnGameWin", "GameStateMachineUser"));
    EXPECT_TRUE(reg.IsA("SmoothZoomOnGearSwitch", "GameStateMachineUser"));
    EXPECT_TRUE(reg.IsA("GameplayCameraShaker", "CameraShaker"));
    EXPECT_NE(reg.FindEnum("AnimatedZoomHub.UpdateType"), nullptr);
    // Check covers the whole registry, but only problems whose text contains "Camera" count here.
    // A problem in some other module does not fail this test.
    for (const std::string& problem : reg.Check())
        EXPECT_EQ(problem.find("Camera"), std::string::npos) << problem;
}

TEST_F(HudCameraTypes, TheShippedShakeProfilesLoadAndFadeOut) {
    for (const char* path : {"ShakeProfileGearSwitch", "ShakeProfileWin", "ShakeProfileLose"}) {
        const ShakeProfile* p = Platform::Resources::Load<ShakeProfile>(path);
        // Load gives null when it finds no such profile, and the lines below read through the
        // pointer, so this has to stop the test.
        ASSERT_NE(p, nullptr) << path;
        // A profile needs a time and an intensity above 0 to shake at all, while a delay of 0 is
        // fine and means at once.
        EXPECT_GT(p->time, 0.0f) << path;
        EXPECT_GT(p->intensity, 0.0f) << path;
        EXPECT_GE(p->delay, 0.0f) << path;
    }
}

// Each field of a profile refuses a value below 0 with an error naming the field.
class ShakeProfileRanges : public HudCameraTypes, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShakeProfileRanges, ANegativeValueIsAnErrorNamingTheField) {
    const std::string field = GetParam();
    // For the field "time" this gives {"type": "ShakeProfile", "fields": {"time": -0.5}}, so the
    // one bad value is the only thing to complain about.
    const std::string json = R"({"type": "ShakeProfile", "fields": {")" + field + R"(": -0.5}})";
    try {
        // The text is passed in directly; the path serves only as the file name that the error has
        // to report.
        Platform::Resources::Parse(json, "resources/ShakeProfileBad.json", Platform::TypeRegistry::Global().TypeOf<ShakeProfile>());
        // Reached only when Parse returns normally. Without it, a parser that accepted the value
        // would throw nothing and the test would pass.
        FAIL() << "a negative " << field << " was accepted";
    } catch (const Platform::DataLoadError& e) {
        EXPECT_EQ(e.Field(), field);
        EXPECT_EQ(e.File(), "resources/ShakeProfileBad.json");
        EXPECT_EQ(e.Component(), "ShakeProfile");
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, ShakeProfileRanges, ::testing::Values("frequency", "intensity", "time", "delay"));

TEST_F(HudCameraTypes, AnUnknownUpdateTypeIsAnErrorNamingTheValue) {
    // BuildSceneFromText is given no engine, so a host has to exist before it is called.
    Platform::Testing::TestHost host;
    // The wrong value sits in the last component, after two valid ones. Had the builder created
    // things while reading, "VCam" would already exist when the error is thrown, which the final
    // check would catch.
    const char* json = R"({"objects": [{"name": "VCam", "components": [
        {"type": "VirtualCamera"}, {"type": "FramingBody"},
        {"type": "AnimatedZoomHub", "fields": {"_updateType": "EveryFrame"}}]}]})";
    try {
        Platform::Data::BuildSceneFromText(json, "scenes/Bad.json");
        FAIL() << "an unknown member was accepted";
    } catch (const Platform::DataLoadError& e) {
        EXPECT_EQ(e.Field(), "_updateType");
        EXPECT_NE(std::string(e.what()).find("EveryFrame"), std::string::npos) << e.what();
    }
    EXPECT_EQ(host.GetEngine().FindObject("VCam"), nullptr) << "nothing half-built";
}

TEST_F(HudCameraTypes, ACameraRigBuiltFromDataZoomsAndShakes) {
    Platform::Testing::TestHost host{Platform::EngineConfig{.targetFrameRate = 100}};
    host.GetEngine().AddSystem<Platform::TweenManager>();
    // VirtualCameras refers to the id "race" before the object with that id appears, so references
    // can be resolved only once all objects are read. A default blend of 0 makes the brain cut
    // straight to a new camera, and Linear with AfterFrame makes the distances below exact.
    const char* json = R"({"objects": [
      {"name": "GameStateMachine", "components": [{"type": "GameStateMachine"}]},
      {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera"}, {"type": "CameraBrain", "id": "brain", "fields": {"defaultBlend": 0}},
        {"type": "VirtualCameras", "fields": {"brain": "brain", "main": "race"}}]},
      {"name": "Finish Line", "position": [0, 0, 400], "components": [{"type": "CarFinishTag"}]},
      {"name": "Race VCam", "components": [
        {"type": "VirtualCamera", "id": "race", "fields": {"priority": 5}},
        {"type": "FramingBody", "fields": {"cameraDistance": 8}},
        {"type": "CameraNoise", "fields": {"amplitudeGain": 0, "frequencyGain": 0}},
        {"type": "SetCameraPriorityOnGameRun", "fields": {"_priority": 30}},
        {"type": "AnimatedZoomHub", "fields": {"_updateType": "AfterFrame", "_ease": "Linear"}},
        {"type": "SmoothZoomOnGearSwitch",
         "fields": {"_zoomOutDependOnSpeed": 2, "_zoomOutDuration": 0.2, "_zoomInDuration": 0.3}},
        {"type": "GameplayCameraShaker", "fields": {"_winShake": "ShakeProfileWin", "_loseShake": "ShakeProfileLose"}}]},
      {"name": "Finish Camera", "components": [{"type": "FinishVCam", "fields": {"virtualCamera": "finish"}}]},
      {"name": "Finish VCam", "active": false, "components": [
        {"type": "VirtualCamera", "id": "finish", "fields": {"priority": 1}}]}
    ]})";
    Platform::Data::BuildSceneFromText(json, "scenes/CameraRig.json");
    // One frame lets the components start, so that the instance and its references can be used
    // below.
    host.Step();

    auto* machine = Platform::FindObjectOfType<Tessel::Core::GameStateMachine>();
    auto* cameras = Kavo::Source::Cars::VirtualCameras::Instance();
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(cameras->main.Get(), nullptr);
    Platform::VirtualCamera* race = cameras->main.Get();
    Platform::FramingBody* body = race->GetFramingBody();

    machine->Push<Tessel::Core::RunningState>();
    host.Step();
    // The running state lifts the priority from 5 to 30, and with no blend the brain shows the
    // race camera in the same frame.
    EXPECT_EQ(race->priority, 30);
    EXPECT_EQ(cameras->brain->ActiveVirtualCamera(), race);

    machine->Push<Tessel::Core::GearSwitchState>(true);
    host.StepSeconds(0.2f);
    // The distance goes from 8 to 10, then one frame back: 2 * 0.01 / 0.3 is about 0.067, so about
    // 9.933 is expected.
    EXPECT_NEAR(body->cameraDistance, 10.0f - 2.0f * 0.01f / 0.3f, 1e-3f) << "out, and one frame of the way back";
    host.StepSeconds(0.5f);
    EXPECT_NEAR(body->cameraDistance, 8.0f, 1e-4f);

    auto* finish = Source::Code::References::Refs::Get<Kavo::Source::Cars::FinishVCam>();
    // The finish camera's own object is inactive, yet its target must already be set to the object
    // carrying the CarFinishTag.
    EXPECT_EQ(finish->Camera()->LookAt(), &host.GetEngine().FindObject("Finish Line")->GetTransform());

    machine->Push<Tessel::Core::WinState>();
    host.StepSeconds(0.2f);  // the win profile waits 0.1 s
    const ShakeProfile* win = Platform::Resources::Load<ShakeProfile>("ShakeProfileWin");
    // The frequency stays at the profile's value during the shake and can be compared exactly. The
    // amplitude changes as the shake runs, so it only has to be above 0.
    EXPECT_FLOAT_EQ(race->GetNoise()->frequencyGain, win->frequency);
    EXPECT_GT(race->GetNoise()->amplitudeGain, 0.0f);
}

}  // namespace
}  // namespace HudCameraTests
