// Windows open and close after their own delay, counted in unscaled time, when the game state
// activity toggler switches them.
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include "flow/GameStateActivityToggler.h"
#include "flow/GameStateMachine.h"
#include "platform/tween/Tween.h"
#include "tests/host/TestHost.h"

namespace UiKitTests {
namespace {
using Platform::SceneObject;
using Platform::Testing::TestHost;
using Tessel::GameStateActivityToggler;
using Tessel::Window;

// 75 frames per second: one frame is 1/75 s of unscaled time whatever the time scale.
constexpr int kFramesPerSecond = 75;

// The delay tests share this scene: a host with a state machine and a toggler. A test lists
// objects in the toggler, pushes a state on the machine, steps the host and then looks at which
// objects are active. `host` must stay the first member, because the initialisers of `machine` and
// `toggler` create their objects through it.
struct WindowScene {
    TestHost host;
    Tessel::Core::GameStateMachine* machine =
        host.CreateObject("GameStateMachine")->AddComponent<Tessel::Core::GameStateMachine>();
    GameStateActivityToggler* toggler = host.CreateObject("Toggler")->AddComponent<GameStateActivityToggler>();

    WindowScene() {
        host.GetEngine().AddSystem<Platform::TweenManager>();
        Window::InstallOpenDelayLookup();
        // The delay for listed objects without a Window. It differs from every window delay used
        // below (0.5, 0.3 and 0.75), so a test can tell which of the two was applied.
        toggler->_delay = 0.2f;
    }
    SceneObject* WindowObject(const char* name, float openDelay, bool active) {
        SceneObject* o = host.CreateObject(name);
        o->AddComponent<Window>()->_openDelay = openDelay;
        o->SetActive(active);
        return o;
    }
    // Rounds to whole frames on each call: 0.1 s is 7.5 frames and steps 8, 0.15 s is 11.25 and
    // steps 11. The rounding adds up over several calls, so keep the checks at least a frame away
    // from the delay they test.
    void Seconds(float unscaled) { host.Step(static_cast<int>(unscaled * kFramesPerSecond + 0.5f)); }
};

TEST(Window, HelloWorldTheOpenDelayIsTheWindowsOwn) {
    TestHost host;
    auto* window = host.CreateObject("Win")->AddComponent<Window>();
    EXPECT_FLOAT_EQ(window->OpenDelay(), 0.0f);
    window->_openDelay = 1.5f;
    EXPECT_FLOAT_EQ(window->OpenDelay(), 1.5f);
}

TEST(Window, AWindowOpensAfterItsOwnDelayInUnscaledTimeEvenWithTimeFrozen) {
    WindowScene s;
    SceneObject* win = s.WindowObject("WinWindow", 0.5f, false);
    SceneObject* plain = s.host.CreateObject("Plain");
    plain->SetActive(false);
    s.toggler->_onRunning = {win, plain};
    EXPECT_FLOAT_EQ(s.toggler->DelayFor(*win), 0.5f);
    EXPECT_FLOAT_EQ(s.toggler->DelayFor(*plain), 0.2f);

    // A delay counted in scaled time would never run out at scale 0, so the openings below can
    // come only from unscaled time.
    Platform::Time::SetTimeScale(0);
    s.machine->Push<Tessel::Core::RunningState>();
    s.Seconds(0.1f);
    EXPECT_FALSE(plain->ActiveSelf());
    s.Seconds(0.15f);  // 0.25 s: past the toggler's own delay
    EXPECT_TRUE(plain->ActiveSelf());
    EXPECT_FALSE(win->ActiveSelf());
    s.Seconds(0.2f);  // 0.45 s
    EXPECT_FALSE(win->ActiveSelf());
    s.Seconds(0.1f);  // 0.55 s
    EXPECT_TRUE(win->ActiveSelf());
}

TEST(Window, AWindowClosesAfterItsOwnDelayInUnscaledTime) {
    WindowScene s;
    SceneObject* win = s.WindowObject("LoseWindow", 0.3f, true);
    // Reverses the toggler: listed objects are switched off, so the window has to start active.
    s.toggler->_toggleToActive = false;
    s.toggler->_onGameFinish = {win};
    s.machine->Push<Tessel::Core::RunningState>();
    Platform::Time::SetTimeScale(0.1f);
    s.machine->Push<Tessel::Core::LoseState>();
    // 19 frames, about 0.253 s: past the toggler's 0.2 s but short of the window's 0.3 s, so a
    // window still open here is waiting for its own delay.
    s.Seconds(0.25f);
    EXPECT_TRUE(win->ActiveSelf());
    // 27 frames in all, 0.36 s. At scale 0.1 that is only 0.036 s of scaled time, too little to
    // close the window.
    s.Seconds(0.1f);
    EXPECT_FALSE(win->ActiveSelf());
}

// A window waiting to open is inactive, so a lookup that skipped inactive objects would give it
// the toggler's 0.2 s instead.
TEST(Window, AnInactiveWindowsDelayIsFoundToo) {
    WindowScene s;
    SceneObject* win = s.WindowObject("Hidden", 0.75f, false);
    EXPECT_FLOAT_EQ(s.toggler->DelayFor(*win), 0.75f);
}

}  // namespace
}  // namespace UiKitTests
