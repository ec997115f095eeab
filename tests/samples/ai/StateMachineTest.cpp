// The AI state machine: which transition a step takes, the decision delay, and callback states.
#include "samples/ai/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Errors.h"
#include "samples/ai/LambdaState.h"
#include "tests/host/TestHost.h"

namespace {
using Platform::Testing::TestHost;
using Tessel::LambdaState;

// Records enter, tick and exit into a shared log.
class LoggingState : public AIState {
public:
    // The log is kept by reference, so it must outlive the state. Every state of a test writes to
    // the same one, which makes the order of calls across states visible.
    LoggingState(std::string name, std::vector<std::string>& log) : AIState(name), _log(log) {}
    void OnEnter() override { _log.push_back(_commentary + ".enter"); }
    void Tick() override { _log.push_back(_commentary + ".tick"); }
    void OnExit() override { _log.push_back(_commentary + ".exit"); }

private:
    std::vector<std::string>& _log;
};
// Behaves exactly like its base and differs only in type, so a test can have sources of one type
// and targets of another.
class OtherState : public LoggingState {
    using LoggingState::LoggingState;
};

TEST(StateMachine, AStepTakesOneTransitionThenTicksTheStateItEntered) {
    TestHost host;
    std::vector<std::string> log;
    LoggingState a("a", log), b("b", log), c("c", log);
    StateMachine fsm;
    // Both conditions hold from the start, so a step that kept following transitions would run
    // through b and end in c.
    fsm.AddTransition(&a, &b, [] { return true; });
    fsm.AddTransition(&b, &c, [] { return true; });
    fsm.SetState(&a);
    fsm.Tick();
    // There is no "a.tick": the transition is looked for before ticking, so a is left in the same
    // step without being ticked.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.exit", "b.enter", "b.tick"}));
    EXPECT_EQ(fsm.CurrentState(), &b);
}

TEST(StateMachine, AnyStateTransitionsComeFirstAndLaterConditionsAreNotEvaluated) {
    TestHost host;
    std::vector<std::string> log, asked;
    LoggingState a("a", log), own("own", log), any1("any1", log), any2("any2", log);
    StateMachine fsm;
    bool any1Holds = true;
    // The comma expression first records that the condition was asked, then yields its answer, so
    // `asked` shows the order of evaluation as well as who was skipped.
    fsm.AddTransition(&a, &own, [&] { return asked.push_back("own"), true; });
    fsm.AddAnyTransition(&any1, [&] { return asked.push_back("any1"), any1Holds; });
    fsm.AddAnyTransition(&any2, [&] { return asked.push_back("any2"), true; });
    fsm.SetState(&a);
    fsm.Tick();
    EXPECT_EQ(fsm.CurrentState(), &any1);
    EXPECT_EQ(asked, (std::vector<std::string>{"any1"}));

    // From a state without transitions of its own only the any-state list is walked.
    any1Holds = false;
    asked.clear();
    fsm.Tick();
    EXPECT_EQ(fsm.CurrentState(), &any2);
    EXPECT_EQ(asked, (std::vector<std::string>{"any1", "any2"}));
}

TEST(StateMachine, AnAnyStateTransitionThatStaysTrueBlocksTheTargetsOwnTransitions) {
    TestHost host;
    std::vector<std::string> log;
    LoggingState a("a", log), b("b", log);
    StateMachine fsm;
    bool danger = true;
    fsm.AddAnyTransition(&a, [&] { return danger; });
    fsm.AddTransition(&a, &b, [] { return true; });
    fsm.SetState(&b);
    // The first step moves from b to a and ticks a; the other two choose a again and only tick it,
    // which gives three ticks and one enter.
    for (int i = 0; i < 3; ++i) fsm.Tick();
    EXPECT_EQ(fsm.CurrentState(), &a);
    // Re-choosing the current state neither exits nor enters it again.
    EXPECT_EQ(log, (std::vector<std::string>{"b.enter", "b.exit", "a.enter", "a.tick", "a.tick", "a.tick"}));
    danger = false;
    fsm.Tick();
    EXPECT_EQ(fsm.CurrentState(), &b);
}

TEST(StateMachine, StatesOfOneTypeShareAListButTakeOnlyTheirOwnTransitions) {
    TestHost host;
    std::vector<std::string> log;
    LoggingState first("first", log), second("second", log);
    OtherState fromFirst("fromFirst", log), fromSecond("fromSecond", log);
    StateMachine fsm;
    fsm.AddTransition(&first, &fromFirst, [] { return true; });
    fsm.AddTransition(&second, &fromSecond, [] { return true; });
    // Starts from the state whose transition was added last. Matching by type alone would find the
    // entry of `first` and end in fromFirst.
    fsm.SetState(&second);
    fsm.Tick();
    EXPECT_EQ(fsm.CurrentState(), &fromSecond);
    fsm.SetState(&first);
    fsm.Tick();
    EXPECT_EQ(fsm.CurrentState(), &fromFirst);
}

TEST(StateMachine, TheDecisionDelayHoldsAChangeUntilItRunsOutWhileTheStateKeepsTicking) {
    TestHost host;  // 75 frames a second
    std::vector<std::string> log;
    LoggingState a("a", log), b("b", log);
    StateMachine fsm(2.0f);
    bool go = false;
    fsm.AddTransition(&a, &b, [&] { return go; });
    host.Step();
    fsm.SetState(&a);
    const double changedAt = host.GetEngine().GetTime().time;
    // A negative value means b has not been entered yet, and it also keeps the loop below running.
    double enteredB = -1;
    int ticksOfA = 0;
    // The limit is 300 frames, or four seconds, twice the delay. A machine that never changes
    // state therefore fails the assertion after the loop instead of hanging the test.
    for (int frame = 0; frame < 4 * 75 && enteredB < 0; ++frame) {
        host.Step();
        // The condition turns true 1.5 seconds before the delay ends. Entering b at 2.0 and not at
        // 0.5 or 2.5 shows that the delay counts from the last change, not from the condition.
        if (host.GetEngine().GetTime().time - changedAt >= 0.5) go = true;
        fsm.Tick();
        if (fsm.CurrentState() == &b) enteredB = host.GetEngine().GetTime().time;
        else ++ticksOfA;
    }
    ASSERT_GT(enteredB, 0);
    // The tolerance is one and a half frames, 0.02 seconds, because a change can only happen on a
    // frame.
    EXPECT_NEAR(enteredB - changedAt, 2.0, 1.5 / 75);
    // Two seconds are 150 frames; two are allowed for at the edges, so at least 148 ticks must
    // have reached a while the change was held.
    EXPECT_GE(ticksOfA, 2 * 75 - 2);
    // A direct SetState is held too, and dropped rather than queued.
    LoggingState c("c", log);
    fsm.SetState(&c);
    EXPECT_EQ(fsm.CurrentState(), &b);
}

TEST(StateMachine, SettingTheCurrentStateDoesNothingAndANullStateIsRefused) {
    TestHost host;
    std::vector<std::string> log;
    LoggingState a("a", log);
    StateMachine fsm;
    fsm.Tick();  // no state yet: nothing to tick
    fsm.SetState(&a);
    fsm.SetState(&a);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter"}));
    EXPECT_THROW(fsm.SetState(nullptr), Platform::ArgumentNullException);
    // The refused call must leave the machine in the state it had, not without one.
    EXPECT_EQ(fsm.CurrentState(), &a);
}

TEST(LambdaState, EmptyCallbacksDoNothingInEitherForm) {
    TestHost host;
    int ticks = 0;
    LambdaState onlyTick([&] { ++ticks; }, "Only tick");
    LambdaState allEmpty(nullptr, nullptr, nullptr);
    StateMachine fsm;
    // Steps one and two see ticks at 0 and 1 and stay; step three sees 2 and moves to the empty
    // state; step four returns and makes the third tick.
    fsm.AddTransition(&onlyTick, &allEmpty, [&] { return ticks == 2; });
    fsm.AddTransition(&allEmpty, &onlyTick, [] { return true; });
    fsm.SetState(&onlyTick);
    for (int i = 0; i < 4; ++i) EXPECT_NO_THROW(fsm.Tick());
    // Two ticks, a step in the empty state, then back and ticked in the same step.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(onlyTick.Commentary(), "Only tick");
    EXPECT_EQ(allEmpty.Commentary(), "");
}

TEST(LambdaState, CallsItsCallbacksInTheirSteps) {
    TestHost host;
    std::string calls;
    LambdaState s([&] { calls += "e"; }, [&] { calls += "t"; }, [&] { calls += "x"; }, "S");
    LambdaState other(nullptr, "Other");
    StateMachine fsm;
    bool leave = false;
    fsm.AddTransition(&s, &other, [&] { return leave; });
    fsm.SetState(&s);
    fsm.Tick();
    // Raised after one tick, so the second step leaves s before ticking it again. That is why "t"
    // appears once in the result.
    leave = true;
    fsm.Tick();
    EXPECT_EQ(calls, "etx");
}

}  // namespace
