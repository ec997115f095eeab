// The tutorial overlay: the first held key or pressed pointer starts the race and removes the overlay.
#include "kit/ui/Tutorial.h"

#include <gtest/gtest.h>

#include "flow/GameStateMachine.h"
#include "tests/host/TestHost.h"

namespace UiKitTests {
namespace {
using Platform::Testing::TestHost;
using Tessel::Core::AwaitingState;
using Tessel::Core::GameStateMachine;
using Tessel::Core::RunningState;
using Tessel::UI::Tutorial;

// Sets a state machine to awaiting beside a tutorial overlay and checks what confirms it: a
// pointer press, a held key, a touch or a direct call. Confirming pushes the running state
// immediately, while the overlay is destroyed only when the frame ends. The scene steps once after
// pushing the awaiting state, so input arrives at a tutorial that is already waiting. Tests watch
// the overlay through a Ref, which turns false once the object is destroyed.
struct TutorialScene {
    TestHost host;
    GameStateMachine* machine = host.CreateObject("GameStateMachine")->AddComponent<GameStateMachine>();
    Platform::SceneObject* overlay = host.CreateObject("Tutorial");
    Platform::Ref<Tutorial> tutorial = overlay->AddComponent<Tutorial>();

    TutorialScene() {
        machine->Push<AwaitingState>();
        host.Step();
    }
};

TEST(Tutorial, HelloWorldAPressStartsTheRaceAndRemovesTheOverlay) {
    TutorialScene s;
    Platform::Ref<Platform::SceneObject> overlay(s.overlay);
    s.host.PointerDown({100, 100});
    s.host.Step();
    ASSERT_NE(s.machine->Last(), nullptr);
    EXPECT_TRUE(s.machine->Last()->Is<RunningState>());
    EXPECT_FALSE(overlay);
    // The pointer is still down during these frames, so a count of one shows that a held press
    // does not push the state again.
    s.host.Step(3);
    EXPECT_EQ(s.machine->Count<RunningState>(), 1);
    EXPECT_EQ(s.host.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST(Tutorial, AnyHeldKeyConfirmsToo) {
    TutorialScene s;
    Platform::Ref<Platform::SceneObject> overlay(s.overlay);
    s.host.KeyDown(Platform::KeyCode::Q);
    s.host.Step();
    EXPECT_TRUE(s.machine->Last()->Is<RunningState>());
    EXPECT_FALSE(overlay);
}

TEST(Tutorial, AFingerOnTheScreenConfirmsAsTheMouseDoes) {
    TutorialScene s;
    Platform::Ref<Platform::SceneObject> overlay(s.overlay);
    s.host.GetEngine().GetInput().QueueTouch(0, Platform::TouchPhase::Began, {100, 100});
    s.host.Step();
    EXPECT_TRUE(s.machine->Last()->Is<RunningState>());
    EXPECT_FALSE(overlay);
}

TEST(Tutorial, WithoutInputItWaits) {
    TutorialScene s;
    // A pointer that moves without being pressed is input too, but does not confirm.
    s.host.GetEngine().GetInput().QueuePointerMove({100, 100});
    s.host.Step(10);
    EXPECT_TRUE(s.machine->Last()->Is<AwaitingState>());
    EXPECT_TRUE(Platform::Ref<Platform::SceneObject>(s.overlay));
}

TEST(Tutorial, ConfirmingFromCodePushesOnceTheObjectGoesAtTheEndOfTheFrame) {
    TutorialScene s;
    Platform::Ref<Platform::SceneObject> overlay(s.overlay);
    s.tutorial->Confirm();
    EXPECT_TRUE(s.machine->Last()->Is<RunningState>());
    EXPECT_TRUE(overlay);  // still there until the frame ends
    s.host.Step();
    EXPECT_FALSE(overlay);
    // Counted again after the frame in which the overlay goes, so its removal adds no second push.
    EXPECT_EQ(s.machine->Count<RunningState>(), 1);
}

}  // namespace
}  // namespace UiKitTests
