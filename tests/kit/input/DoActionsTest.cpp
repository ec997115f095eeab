// Editor-wired actions fired by taps and keys.
#include <gtest/gtest.h>

#include "kit/input/DoActionOnKeyDown.h"
#include "kit/input/DoActionOnTap.h"
#include "tests/host/TestHost.h"

namespace {
using Platform::KeyCode;
using Platform::TouchPhase;
using Platform::Testing::TestHost;
using Tessel::Common::DoActionOnKeyDown;
using Tessel::Common::DoActionOnTap;

// Both Began events are queued before a single Step, so one frame sees two new touches. Two calls
// show that the action fires per touch and not per frame.
TEST(DoActionOnTap, TwoFingersTouchingDownInOneFrameInvokeTheActionTwice) {
    TestHost host;
    auto* tap = host.CreateObject("Tap")->AddComponent<DoActionOnTap>();
    int calls = 0;
    tap->action.AddListener([&] { ++calls; });
    host.Step();
    host.GetEngine().GetInput().QueueTouch(0, TouchPhase::Began, {10, 10});
    host.GetEngine().GetInput().QueueTouch(1, TouchPhase::Began, {200, 400});
    host.Step();
    EXPECT_EQ(calls, 2);
    // Held, moved and lifted fingers are no taps.
    host.GetEngine().GetInput().QueueTouch(0, TouchPhase::Moved, {20, 20});
    // Only finger 0 has an event here. Finger 1 has none and stays down, which covers the held
    // case as well as the moved one.
    host.Step();
    host.GetEngine().GetInput().QueueTouch(0, TouchPhase::Ended, {20, 20});
    host.GetEngine().GetInput().QueueTouch(1, TouchPhase::Ended, {200, 400});
    host.Step();
    EXPECT_EQ(calls, 2);
}

TEST(DoActionOnTap, AMouseClickCountsAsOneTap) {
    TestHost host;
    auto* tap = host.CreateObject("Tap")->AddComponent<DoActionOnTap>();
    int calls = 0;
    tap->action.AddListener([&] { ++calls; });
    host.Step();
    host.Tap({100, 100});
    // Three further frames would expose an action that repeats while the pointer is down or fires
    // a second time later on.
    host.Step(3);
    EXPECT_EQ(calls, 1);
}

TEST(DoActionOnKeyDown, TheActionFiresInTheFrameTheKeyGoesDownOnly) {
    TestHost host;
    auto* onKey = host.CreateObject("Key")->AddComponent<DoActionOnKeyDown>();
    onKey->keyCode = KeyCode::F;
    int calls = 0;
    onKey->action.AddListener([&] { ++calls; });
    host.Step();

    // G is not the configured key, so the count must stay at 0. This rules out a component that
    // reacts to any key.
    host.KeyDown(KeyCode::G);
    host.Step();
    EXPECT_EQ(calls, 0);
    host.KeyDown(KeyCode::F);
    host.Step();
    EXPECT_EQ(calls, 1);
    host.Step(3);  // held
    EXPECT_EQ(calls, 1);
    // The key has to go up, with a frame to register it, before another KeyDown counts as a new
    // press. The count then goes from 1 to 2.
    host.KeyUp(KeyCode::F);
    host.Step();
    host.KeyDown(KeyCode::F);
    host.Step();
    EXPECT_EQ(calls, 2);
}

TEST(DoActionOnKeyDown, ADisabledComponentDoesNothing) {
    TestHost host;
    auto* onKey = host.CreateObject("Key")->AddComponent<DoActionOnKeyDown>();
    onKey->keyCode = KeyCode::Space;
    int calls = 0;
    onKey->action.AddListener([&] { ++calls; });
    // Switched off before the first frame, so the component never has an enabled update that could
    // see the key.
    onKey->SetEnabled(false);
    host.PressKey(KeyCode::Space);
    host.Step();
    EXPECT_EQ(calls, 0);
}

}  // namespace
