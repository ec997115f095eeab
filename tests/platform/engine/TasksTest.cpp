// Coroutine tasks: waits in scaled and unscaled time, owners, routines, delayed calls.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/EventList.h"
#include "platform/engine/Methods.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;
using Platform::Testing::TestHost;

// Checks when coroutine tasks resume, on which clock they wait, and what ends them: completion, an
// exception, a destroyed owner, a stopped routine or a change of scene. Small components hold the
// coroutines and count or log their progress, and tests start them directly, from Start or through
// an event list. A task runs at once up to its first wait, and the host's steps carry it on from
// there. Calls delayed through the scheduler or made by method name are checked in the same way.
struct Sleeper : Component {
    bool done = false;
    int steps = 0;
    Task Scaled(float s) {
        co_await WaitSeconds{s};
        done = true;
    }
    Task Unscaled(float s) {
        co_await WaitSecondsUnscaled{s};
        done = true;
    }
    Task Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            ++steps;
        }
        done = true;
    }
};

TEST(Tasks, RunEagerlyUntilTheFirstWait) {
    TestHost host;
    auto* s = host.CreateObject("s")->AddComponent<Sleeper>();
    // With no frames to wait for, the body finishes inside this call, before any step. The
    // returned Task can be dropped.
    s->Frames(0);
    EXPECT_TRUE(s->done);
    s->done = false;
    Task t = s->Frames(3);
    EXPECT_FALSE(t.IsDone());
    host.Step(2);
    EXPECT_EQ(s->steps, 2);
    host.Step();
    EXPECT_TRUE(t.IsDone());
    EXPECT_TRUE(s->done);
}

struct TimeCase {
    float timeScale;
    bool unscaled;
    float waitSeconds;
    // Turned into whole frames of 1/75 s: 0.98 gives 73.5, rounded to 74 frames, one short of a
    // second, while 1.0 gives 75.
    float realSeconds;
    bool expectDone;
};

class TaskTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TaskTime, WaitsCountTheRightClock) {
    const TimeCase& c = GetParam();
    TestHost host;
    auto* s = host.CreateObject("s")->AddComponent<Sleeper>();
    // Set before the wait begins, so the whole wait passes at this scale. At 0.5, one real second
    // covers half of a one-second scaled wait, and two real seconds finish it.
    Time::SetTimeScale(c.timeScale);
    if (c.unscaled) s->Unscaled(c.waitSeconds);
    else s->Scaled(c.waitSeconds);
    // Real seconds, in whole frames of 1/75 s.
    host.Step(static_cast<int>(std::lround(c.realSeconds * 75.0f)));
    EXPECT_EQ(s->done, c.expectDone);
}

INSTANTIATE_TEST_SUITE_P(Clocks, TaskTime,
                         ::testing::Values(TimeCase{1.0f, false, 1.0f, 0.98f, false},
                                           TimeCase{1.0f, false, 1.0f, 1.0f, true},
                                           TimeCase{0.5f, false, 1.0f, 1.0f, false},
                                           TimeCase{0.5f, false, 1.0f, 2.0f, true},
                                           TimeCase{0.0f, false, 0.1f, 10.0f, false},
                                           TimeCase{0.0f, true, 1.0f, 1.0f, true},
                                           TimeCase{0.5f, true, 1.0f, 0.98f, false},
                                           TimeCase{0.5f, true, 1.0f, 1.0f, true}),
                         [](const ::testing::TestParamInfo<TimeCase>& p) {
                             const TimeCase& c = p.param;
                             // Test names must be unique and may not contain a dot, so the scale
                             // is multiplied by ten: the first case becomes
                             // ScaledScale10After74Frames.
                             return std::string(c.unscaled ? "Unscaled" : "Scaled") + "Scale" +
                                    std::to_string(static_cast<int>(c.timeScale * 10)) + "After" +
                                    std::to_string(static_cast<int>(std::lround(c.realSeconds * 75.0f))) + "Frames";
                         });

struct Watched : Component {
    bool* flag = nullptr;
    Task Run() {
        co_await WaitSeconds{0.5f};
        *flag = true;  // must never run once this component is gone
    }
};

// The owner goes 0.2 s into a 0.5 s wait, and the second that follows would have finished it. The
// empty log shows that ending a task this way is not reported as an error.
TEST(Tasks, TaskOfADestroyedOwnerEndsSilently) {
    TestHost host;
    bool ran = false;
    auto* o = host.CreateObject("o");
    auto* w = o->AddComponent<Watched>();
    w->flag = &ran;
    Task t = w->Run();
    host.StepSeconds(0.2f);
    Destroy(o);
    host.StepSeconds(1.0f);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(host.Logs().Entries().empty());
}

struct Starter : Component {
    int resumed = 0;
    Task Loop() {
        for (;;) {
            co_await NextFrame{};
            ++resumed;
        }
    }
    RoutineHandle handle;
    // StartRoutine ties the endless loop to the object's active state. A plain call to Loop would
    // make an ordinary task instead.
    void Start() override { handle = StartRoutine(Loop()); }
};

TEST(Tasks, RoutinesStopWhenTheirObjectIsDeactivatedPlainTasksDoNot) {
    TestHost host;
    auto* o = host.CreateObject("o");
    auto* routine = o->AddComponent<Starter>();
    auto* plain = o->AddComponent<Sleeper>();
    host.Step(3);
    Task t = plain->Frames(1000);
    int before = routine->resumed;
    EXPECT_GT(before, 0);
    // Switched off and on with no frame between, so the routine must be stopped by the
    // deactivation itself. Reactivation does not bring it back, since Start runs once.
    o->SetActive(false);
    o->SetActive(true);
    host.Step(5);
    EXPECT_EQ(routine->resumed, before);
    EXPECT_EQ(plain->steps, 5);
}

TEST(Tasks, RoutineStopsByHandle) {
    TestHost host;
    auto* r = host.CreateObject("o")->AddComponent<Starter>();
    host.Step(3);
    int before = r->resumed;
    // The object stays active here, so the handle alone accounts for the stop.
    r->StopRoutine(r->handle);
    host.Step(3);
    EXPECT_EQ(r->resumed, before);
}

struct Awaiter : Component {
    std::vector<std::string> log;
    Task Inner() {
        co_await WaitSeconds{0.1f};
        log.push_back("inner");
    }
    Task Outer() {
        // Inner runs up to its own wait, then Outer stays suspended until Inner has finished,
        // which puts "inner" first in the log.
        co_await Inner();
        log.push_back("outer");
        bool flag = false;
        co_await WaitUntil{[&] { return true; }};  // already true: no wait
        flag = true;
        log.push_back(flag ? "until" : "?");
    }
};

TEST(Tasks, AwaitingAnotherTaskResumesAfterIt) {
    TestHost host;
    auto* a = host.CreateObject("o")->AddComponent<Awaiter>();
    a->Outer();
    host.StepSeconds(0.3f);
    EXPECT_EQ(a->log, (std::vector<std::string>{"inner", "outer", "until"}));
}

struct Faulty : Component {
    Task Run() {
        // Waiting first means the exception is thrown when the scheduler resumes the task, not
        // inside the call that started it.
        co_await NextFrame{};
        throw std::runtime_error("task broke");
    }
};

TEST(Tasks, ExceptionInATaskIsLoggedWithItsOwner) {
    TestHost host;
    host.CreateObject("Engine")->AddComponent<Faulty>()->Run();
    host.Step(2);
    // One entry after two frames: the exception ends the task, unlike a throwing Update, which is
    // called again every frame.
    EXPECT_EQ(host.Logs().Count(LogLevel::Error, "Faulty on 'Engine': task broke"), 1);
}

struct Invoked : Component {
    int calls = 0;
    void Ping() { ++calls; }
};

TEST(Tasks, DelayedCallsInUnscaledTimeRunWhileTimeIsFrozen) {
    TestHost host;
    int unscaled = 0, scaled = 0;
    Scheduler& s = host.GetEngine().GetScheduler();
    Time::SetTimeScale(0.0f);
    // The last argument selects unscaled time. Forty frames are about 0.53 s, enough for this
    // call, while the scaled one sees no time pass at all.
    s.DelayedCall(0.5f, [&] { ++unscaled; }, true);
    s.DelayedCall(0.5f, [&] { ++scaled; }, false);
    host.Step(40);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(scaled, 0);
}

TEST(Tasks, InvokeByNameCallsARegisteredMethodAfterTheDelay) {
    // Invoke finds methods by their registered name, so this has to come before the call below.
    ComponentMethods::Register("Ping", &Invoked::Ping);
    TestHost host;
    auto* c = host.CreateObject("o")->AddComponent<Invoked>();
    c->Invoke("Ping", 0.2f);
    host.StepSeconds(0.1f);
    EXPECT_EQ(c->calls, 0);
    // Brings the total to 0.25 s, past the 0.2 s delay.
    host.StepSeconds(0.15f);
    EXPECT_EQ(c->calls, 1);
    c->Invoke("Nope", 0.0f);
    // The unknown name is reported by Invoke itself, as no frame has run since.
    EXPECT_TRUE(host.Logs().Contains("Invoked has no method 'Nope'"));
}

}  // namespace

namespace {

// A coroutine that is not a member and takes no component: owned by whoever's callback starts it.
Task CountFrames(int* frames) {
    for (;;) {
        // Waits before counting, so the frame in which the task is started is not included unless
        // the task resumes in it.
        co_await NextFrame{};
        ++*frames;
    }
}

// Starts a count on every click of a list, from a handler it adds in its own callback.
struct ClickCounter : Component {
    int frames = 0;
    // Has to run inside a callback of this component, because the handler, and the tasks it
    // starts, belong to the component whose callback added it.
    void Listen(EventList& list) {
        list.AddListener([this] { CountFrames(&frames); });
    }
};

// The component raising the list, as a button raises its Clicked list inside its pointer callback.
struct Clicker : Component {
    EventList clicked;
    void Click() {
        // SafeCall makes the clicker the component whose callback is running, so the test can tell
        // whether a handler's task wrongly falls to the button.
        Engine::Current()->SafeCall(this, "OnPointerClick", [this] { clicked.Invoke(); });
    }
};

TEST(Tasks, ATaskWithoutAnOwnerEndsWithTheSceneItWasStartedInUnlessKeptAcrossScenes) {
    TestHost host;
    auto source = std::make_shared<CodeSceneSource>();
    source->Add("One", [] {});
    source->Add("Two", [] {});
    host.GetEngine().SetSceneSource(source);
    ASSERT_TRUE(host.GetEngine().LoadSceneNow(0));
    int sceneBound = 0, kept = 0;
    // Started from the test body, outside any component's callback, so no component owns it and it
    // is bound to the current scene.
    Task bound = CountFrames(&sceneBound);
    Task across = CountFrames(&kept);
    // Has to be called before the scene changes. This count then reaches 2 + 3 = 5 frames, while
    // the bound one stops at 3.
    across.KeepAcrossScenes();
    host.Step(2);
    EXPECT_EQ(sceneBound, 2);
    host.GetEngine().LoadScene(1);
    host.Step(3);
    EXPECT_EQ(sceneBound, 3) << "ran in the frame the load was asked in, then ended with scene One";
    EXPECT_FALSE(bound.IsRunning());
    EXPECT_EQ(kept, 5);
    EXPECT_TRUE(host.Logs().Entries().empty());
}

TEST(Tasks, ATaskStartedByAnEventListHandlerBelongsToTheHandlersComponentNotTheButton) {
    TestHost host;
    auto* button = host.CreateObject("Button")->AddComponent<Clicker>();
    auto* counter = host.CreateObject("Counter")->AddComponent<ClickCounter>();
    // Stands in for the counter's own Start, which gives the handler its owner.
    host.GetEngine().SafeCall(counter, "Start", [&] { counter->Listen(button->clicked); });
    button->Click();
    host.Step(2);
    EXPECT_EQ(counter->frames, 2);
    // The button goes; the count it set off goes on, since it is the counter's.
    Destroy(button->GetSceneObject());
    host.Step(2);
    EXPECT_EQ(counter->frames, 4);
    // The counter goes: its task ends, and its handler is not called by a list that outlives it.
    EventList survivor;
    host.GetEngine().SafeCall(counter, "Start", [&] { counter->Listen(survivor); });
    Destroy(counter->GetSceneObject());
    host.Step();
    survivor.Invoke();  // would call into the destroyed counter
    host.Step(2);
    EXPECT_TRUE(host.Logs().Entries().empty());
}

}  // namespace
