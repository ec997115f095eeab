// Which camera leads when: the priority setters, the finish camera and its marker, as the brain
// sees them.
#include "hud/cameras/CameraPriorities.h"

#include "hud/cameras/VirtualCameras.h"
#include "runtime/Refs.h"
#include "tests/hud/cameras/CameraTestSupport.h"

namespace HudCameraTests {
namespace {

using Kavo::Source::Cars::CarFinishTag;
using Kavo::Source::Cars::FinishVCam;
using Kavo::Source::Cars::SetCameraPriorityAfter;
using Kavo::Source::Cars::SetCameraPriorityOnGameRun;
using Kavo::Source::Cars::SetCameraPriorityOnGameWin;
using Kavo::Source::Cars::VirtualCameras;
using Platform::VirtualCamera;
using Source::Code::References::Refs;

// Fixture with two competing cameras. The one with the higher priority leads, so the start camera
// (20) stays ahead of the race camera (10) until a test raises or switches off one of them.
class PriorityScene : public CameraScene {
protected:
    VirtualCamera* start = nullptr;  // the start screen's shot
    VirtualCamera* race = nullptr;   // the main race camera
    Platform::SceneObject* finishLine = nullptr;

    void SetUp() override {
        CameraScene::SetUp();
        // The registry is static and outlives a test. It is emptied here and again in TearDown, so
        // that no entry refers to objects of another test's engine.
        Refs::Reset();
        // Without a blend the brain cuts straight to the new camera. The test that is about
        // blending sets its own length.
        brain->defaultBlend = 0.0f;
        start = MakeVcam("Start VCam", 20, {0, 5, -10});
        race = MakeVcam("Race VCam", 10, {0, 3, -6});
        finishLine = host.CreateObject("Finish Line");
        finishLine->GetTransform().SetPosition({0, 0, 400});
        // The marker that FinishVCam looks up and gives to its camera as Follow and LookAt target.
        finishLine->AddComponent<CarFinishTag>();
    }
    void TearDown() override { Refs::Reset(); }

    // The finish camera as the level builds it: its object starts inactive, its FinishVCam on an
    // object that stays on.
    VirtualCamera* MakeFinishCamera(int priority) {
        VirtualCamera* vcam = MakeVcam("Finish VCam", priority, {10, 2, 390});
        // Only the camera's own object is off. FinishVCam sits on another, active object, so it
        // can still wake, register itself and set the camera's targets.
        vcam->GetSceneObject()->SetActive(false);
        // Built as a scene is: the reference is set before the component wakes up.
        host.GetEngine().BeginConstruction();
        auto* finish = host.CreateObject("Finish Camera")->AddComponent<FinishVCam>();
        finish->virtualCamera = vcam;
        host.GetEngine().EndConstruction();
        return vcam;
    }
};

TEST_F(PriorityScene, HelloWorldTheRaceCameraTakesOverWhenTheRaceStarts) {
    // The 30 is chosen to beat the start camera's 20 once it is applied; until then the race
    // camera keeps its 10.
    race->GetSceneObject()->AddComponent<SetCameraPriorityOnGameRun>()->_priority = 30;
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), start);
    machine->Push<Tessel::Core::AwaitingState>();
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), start) << "waiting for the tap changes nothing";
    machine->Push<Tessel::Core::RunningState>();
    // The setter acts inside Push, so the new priority is visible before any frame runs. The brain
    // changes its active camera only in the next step.
    EXPECT_EQ(race->priority, 30);
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), race);
}

TEST_F(PriorityScene, AWinRaisesTheWinCameraAboveTheOthers) {
    // With priority 0 this camera is below all others until the win. The lead goes from 20 (start)
    // to 30 (race) to 50 (win).
    VirtualCamera* celebration = MakeVcam("Win VCam", 0, {5, 1, 400});
    celebration->GetSceneObject()->AddComponent<SetCameraPriorityOnGameWin>()->_priority = 50;
    race->GetSceneObject()->AddComponent<SetCameraPriorityOnGameRun>()->_priority = 30;
    host.Step();
    machine->Push<Tessel::Core::RunningState>();
    host.Step();
    ASSERT_EQ(brain->ActiveVirtualCamera(), race);
    machine->Push<Tessel::Core::WinState>();
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), celebration);
}

// The win setter listens for the win only, so after a loss the camera keeps its 0 and the start
// camera still leads with 20.
TEST_F(PriorityScene, ALossLeavesTheWinCameraWhereItWas) {
    VirtualCamera* celebration = MakeVcam("Win VCam", 0);
    celebration->GetSceneObject()->AddComponent<SetCameraPriorityOnGameWin>()->_priority = 50;
    host.Step();
    machine->Push<Tessel::Core::LoseState>();
    host.Step();
    EXPECT_EQ(celebration->priority, 0);
    EXPECT_EQ(brain->ActiveVirtualCamera(), start);
}

TEST_F(PriorityScene, TheFinishCameraLeadsOnAWinThroughTheBrain) {
    VirtualCamera* finish = MakeFinishCamera(5);
    // MakeFinishCamera leaves the object off. Switched on with priority 5 it still trails the
    // start camera, so only the 100 applied at the win can bring it to the front.
    finish->GetSceneObject()->SetActive(true);
    finish->GetSceneObject()->AddComponent<SetCameraPriorityOnGameWin>()->_priority = 100;
    race->GetSceneObject()->AddComponent<SetCameraPriorityOnGameRun>()->_priority = 30;
    host.Step();
    machine->Push<Tessel::Core::RunningState>();
    host.Step();
    ASSERT_EQ(brain->ActiveVirtualCamera(), race);
    machine->Push<Tessel::Core::WinState>();
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), finish);
    // The target was set by the FinishVCam on the separate object, while this camera's object was
    // still inactive.
    EXPECT_EQ(finish->Follow(), &finishLine->GetTransform());
}

TEST_F(PriorityScene, SwitchingToTheFinishCameraBlendsFromTheRaceViewInSevenTenths) {
    VirtualCamera* finish = MakeFinishCamera(5);
    Platform::SceneObject* real = brain->GetSceneObject();
    // Placed in the scene before the first Instance() call, so that call returns this component
    // and does not make an empty one of its own.
    auto* cameras = real->AddComponent<VirtualCameras>();
    cameras->brain = brain;
    cameras->main = race;
    // With the start camera off, the race camera leads with its 10; the finish camera is still
    // inactive.
    start->GetSceneObject()->SetActive(false);
    host.Step();
    ASSERT_EQ(brain->ActiveVirtualCamera(), race);

    // What the finish line does when the player's car crosses it.
    VirtualCameras* found = VirtualCameras::Instance();
    ASSERT_EQ(found, cameras);
    // The blend length has to be in place before the next step, because the brain notices the
    // swapped cameras there and begins the blend.
    found->brain->defaultBlend = 0.7f;
    // The finish camera has the lower priority (5 against 10), so it can lead only once the race
    // camera's object is off.
    found->main->GetSceneObject()->SetActive(false);
    Refs::Get<FinishVCam>()->Camera()->GetSceneObject()->SetActive(true);

    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), finish);
    EXPECT_TRUE(brain->IsBlending());
    // 0.6 s is still inside the 0.7 s blend; the further 0.15 s make 0.75 s and pass its end.
    host.StepSeconds(0.6f);
    EXPECT_TRUE(brain->IsBlending());
    host.StepSeconds(0.15f);
    EXPECT_FALSE(brain->IsBlending());
}

TEST_F(PriorityScene, TheFinishCameraFollowsAndLooksAtTheFinishMarker) {
    VirtualCamera* finish = MakeVcam("Finish VCam", 5);
    // No camera reference is set, so the component falls back to the VirtualCamera on its own
    // object. It wakes as it is added, which is why the targets can be checked without a step.
    finish->GetSceneObject()->AddComponent<FinishVCam>();
    EXPECT_EQ(finish->Follow(), &finishLine->GetTransform());
    EXPECT_EQ(finish->LookAt(), &finishLine->GetTransform());
    EXPECT_EQ(Refs::Get<FinishVCam>(true), finish->GetSceneObject()->GetComponent<FinishVCam>());
}

TEST_F(PriorityScene, AFinishCameraReferenceSetInDataWinsOverTheOwnObject) {
    VirtualCamera* elsewhere = MakeFinishCamera(5);
    host.GetEngine().BeginConstruction();
    Platform::SceneObject* holder = host.CreateObject("Holder");
    // A second candidate on the component's own object. It must stay without a target, which shows
    // that the reference set in data comes first.
    holder->AddComponent<VirtualCamera>();
    auto* finish = holder->AddComponent<FinishVCam>();
    finish->virtualCamera = elsewhere;
    host.GetEngine().EndConstruction();
    EXPECT_EQ(finish->Camera(), elsewhere);
    EXPECT_EQ(elsewhere->LookAt(), &finishLine->GetTransform());
    EXPECT_EQ(holder->GetComponent<VirtualCamera>()->LookAt(), nullptr);
}

TEST_F(PriorityScene, AFinishCameraWithoutAFinishMarkerFailsNamingTheMarker) {
    Platform::Destroy(finishLine);
    // This frame lets the destruction take effect, so the marker is gone before FinishVCam looks
    // for it.
    host.Step();
    VirtualCamera* finish = MakeVcam("Finish VCam", 5);
    finish->GetSceneObject()->AddComponent<FinishVCam>();
    EXPECT_TRUE(host.Logs().Contains("CarFinishTag"));
    EXPECT_EQ(finish->Follow(), nullptr);
}

TEST_F(PriorityScene, TheFinishMarkerIsFoundThroughTheRegistry) {
    EXPECT_EQ(Refs::Get<CarFinishTag>(), finishLine->GetComponent<CarFinishTag>());
    EXPECT_TRUE(Refs::Has<CarFinishTag>());
}

TEST_F(PriorityScene, APrioritySetterWithoutAVirtualCameraLogsAnError) {
    // The object has no VirtualCamera to act on. The setter reports this when the state arrives,
    // inside Push, and names both itself and the object.
    host.CreateObject("Stray")->AddComponent<SetCameraPriorityOnGameRun>()->_priority = 3;
    host.Step();
    machine->Push<Tessel::Core::RunningState>();
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error,
                                "SetCameraPriorityOnGameRun on 'Stray': no VirtualCamera on the object"),
              1);
}

TEST_F(PriorityScene, ADelayedPriorityChangeComesAfterItsSecondsOfGameTime) {
    auto* after = race->GetSceneObject()->AddComponent<SetCameraPriorityAfter>();
    after->_priority = 40;
    after->_after = 0.5f;
    host.Step();  // starts here
    // The delay of 0.5 s runs from the component's start: after 0.45 s nothing has changed, and
    // after 0.55 s the priority is 40.
    host.StepSeconds(0.45f);
    EXPECT_EQ(race->priority, 10);
    EXPECT_EQ(brain->ActiveVirtualCamera(), start);
    host.StepSeconds(0.1f);
    EXPECT_EQ(race->priority, 40);
    // One more frame gives the brain the chance to choose with the new priority.
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), race);
}

TEST_F(PriorityScene, ADelayedPriorityChangeIsDroppedWithItsComponent) {
    auto* after = race->GetSceneObject()->AddComponent<SetCameraPriorityAfter>();
    after->_priority = 40;
    after->_after = 0.2f;
    host.Step();
    // Only the component is destroyed. The race camera lives on, so its unchanged 10 shows that
    // the pending change was dropped.
    Platform::Destroy(after);
    host.StepSeconds(0.5f);
    EXPECT_EQ(race->priority, 10);
}

TEST_F(PriorityScene, TheSingletonMakesItsOwnObjectWhenTheSceneHasNone) {
    // Nothing in the fixture adds a VirtualCameras, so Instance() creates an object for it. Its
    // brain is then unset, and code that uses the singleton has to expect that.
    VirtualCameras* made = VirtualCameras::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSceneObject()->Name(), "[SingleEntity] VirtualCameras");
    EXPECT_EQ(made->brain.Get(), nullptr);
}

}  // namespace
}  // namespace HudCameraTests
