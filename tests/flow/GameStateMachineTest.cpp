// The game state machine: the transition rule, notification order, swallowed exceptions, nested pushes,
// history queries, the start state and the debug win key.
#include "flow/GameStateMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Errors.h"
#include "tests/host/TestHost.h"

namespace FlowTests {
namespace {
using namespace Tessel::Core;
using Platform::LogLevel;
using Platform::Testing::TestHost;

// Subclasses are states of their own: they do not match their base's exact class.
class BonusWinState : public WinState {};
class LateLoseState : public LoseState {};

// Records the order in which Push runs the hook and the subscribers.
std::vector<std::string>* g_actionLog = nullptr;
class LoggedState : public GameState {
public:
    // Push<LoggedState>() builds the state itself and gives the test no object to hand a log to,
    // hence the global pointer. It is null unless a test has set it.
    void Action() override {
        if (g_actionLog) g_actionLog->push_back("Action");
    }
};

using StateFactory = std::function<std::unique_ptr<GameState>()>;
// Test parameters have to be copyable and a unique_ptr is not, so a case stores a factory. The
// arguments are captured by value, and each call builds a fresh state that Push can take over.
template <class T, class... A>
StateFactory Make(A... args) {
    return [=] { return std::make_unique<T>(args...); };
}

// host is declared first because the initializer of m uses it. No frame is run here, so no start
// state gets in and the history begins empty.
struct Machine {
    TestHost host;
    GameStateMachine* m = host.CreateObject("GameStateMachine")->AddComponent<GameStateMachine>();
};

// The history is pushed from oldest to newest before `next` is tried. For an accepted case the
// refusal text is empty and not looked at.
struct TransitionCase {
    const char* name;
    std::vector<StateFactory> history;
    StateFactory next;
    bool accepted;
    const char* refusal;  // the logged error when refused
};

void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class TransitionRule : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(TransitionRule, AcceptsOrRefusesTheNextStateByTheNewestEntryOnly) {
    const TransitionCase& c = GetParam();
    Machine f;
    for (const auto& make : c.history) f.m->Push(make());
    // Stops the case if a setup push was refused; the step under test would then meet a different
    // newest entry than the table says.
    ASSERT_EQ(f.m->States().size(), c.history.size()) << "the history itself must be accepted";
    f.host.Logs().Clear();
    int notified = 0;
    // Subscribed after the history is in place, so the count covers just the push under test.
    f.m->On<GameState>([&] { ++notified; });

    auto next = c.next();
    // Asked before Push takes the state away. The question itself must not log, because a refusal
    // is expected to leave exactly one error after both calls.
    EXPECT_EQ(f.m->IsStatePossible(*next), c.accepted);
    f.m->Push(std::move(next));

    if (c.accepted) {
        EXPECT_EQ(f.m->States().size(), c.history.size() + 1);
        EXPECT_EQ(notified, 1);
        EXPECT_EQ(f.host.Logs().Count(LogLevel::Error), 0);
    } else {
        EXPECT_EQ(f.m->States().size(), c.history.size()) << "a refused state never joins the history";
        EXPECT_EQ(notified, 0) << "nobody hears about a refused state";
        // An ASSERT, because the next line calls back() on the entries, which is undefined on an
        // empty list.
        ASSERT_EQ(f.host.Logs().Count(LogLevel::Error), 1);
        EXPECT_EQ(f.host.Logs().Entries().back().message, c.refusal);
    }
}

// The refusals in the table have three causes: a class that may not repeat itself, a win or lose
// straight after the other, and a push after SceneLoading, where even a gear switch is turned
// away. In LoseAfterWinThenGearSwitch the newest entry is the gear switch, so the earlier win no
// longer blocks the lose. The two subclass cases pass because the rule compares exact classes.
INSTANTIATE_TEST_SUITE_P(
    GameStateMachine, TransitionRule,
    ::testing::Values(
        TransitionCase{"AnyFirstState", {}, Make<WinState>(), true, ""},
        TransitionCase{"RunAfterAwait", {Make<AwaitingState>()}, Make<RunningState>(), true, ""},
        TransitionCase{"SecondTapWhileRunning", {Make<AwaitingState>(), Make<RunningState>()}, Make<RunningState>(),
                       false, "RunningState can't go after RunningState"},
        TransitionCase{"RunAgainAfterAGearSwitch", {Make<RunningState>(), Make<GearSwitchState>(true)},
                       Make<RunningState>(), true, ""},
        TransitionCase{"GearSwitchAfterGearSwitch", {Make<RunningState>(), Make<GearSwitchState>(true)},
                       Make<GearSwitchState>(false), true, ""},
        TransitionCase{"WinWhileRunning", {Make<RunningState>()}, Make<WinState>(), true, ""},
        TransitionCase{"LoseRightAfterWin", {Make<RunningState>(), Make<WinState>()}, Make<LoseState>(), false,
                       "LoseState can't go after WinState"},
        TransitionCase{"WinRightAfterWin", {Make<RunningState>(), Make<WinState>()}, Make<WinState>(), false,
                       "WinState can't go after WinState"},
        TransitionCase{"WinRightAfterLose", {Make<RunningState>(), Make<LoseState>()}, Make<WinState>(), false,
                       "WinState can't go after LoseState"},
        TransitionCase{"LoseRightAfterLose", {Make<RunningState>(), Make<LoseState>()}, Make<LoseState>(), false,
                       "LoseState can't go after LoseState"},
        TransitionCase{"LoseAfterWinThenGearSwitch",
                       {Make<RunningState>(), Make<WinState>(), Make<GearSwitchState>(false)}, Make<LoseState>(), true,
                       ""},
        TransitionCase{"SceneLoadingAfterWin", {Make<RunningState>(), Make<WinState>()}, Make<SceneLoading>(), true,
                       ""},
        TransitionCase{"WinAfterSceneLoading", {Make<RunningState>(), Make<SceneLoading>()}, Make<WinState>(), false,
                       "WinState can't go after SceneLoading"},
        TransitionCase{"GearSwitchAfterSceneLoading", {Make<RunningState>(), Make<SceneLoading>()},
                       Make<GearSwitchState>(true), false, "GearSwitchState can't go after SceneLoading"},
        TransitionCase{"RunAfterSceneLoading", {Make<SceneLoading>()}, Make<RunningState>(), false,
                       "RunningState can't go after SceneLoading"},
        TransitionCase{"SceneLoadingAfterSceneLoading", {Make<SceneLoading>()}, Make<SceneLoading>(), false,
                       "SceneLoading can't go after SceneLoading"},
        TransitionCase{"PauseAfterPause", {Make<PauseState>()}, Make<PauseState>(), false,
                       "PauseState can't go after PauseState"},
        TransitionCase{"SubclassOfWinAfterWin", {Make<WinState>()}, Make<BonusWinState>(), true, ""},
        TransitionCase{"SubclassOfLoseAfterWin", {Make<WinState>()}, Make<LateLoseState>(), true, ""}),
    [](const ::testing::TestParamInfo<TransitionCase>& p) { return std::string(p.param.name); });

TEST(GameStateMachine, NotifiesTheExactClassThenEveryChangeSubscriber) {
    Machine f;
    std::vector<std::string> calls;
    // Subscribed first and still called last: the order between exact and general subscribers does
    // not depend on when they signed up.
    f.m->On<GameState>([&] { calls.push_back("any"); });
    f.m->On<WinState>([&] { calls.push_back("win"); });
    f.m->On<LoseState>([&] { calls.push_back("lose"); });
    f.m->On<BonusWinState>([&] { calls.push_back("bonus"); });
    f.m->Push<WinState>();
    EXPECT_EQ(calls, (std::vector<std::string>{"win", "any"}));
    calls.clear();
    f.m->Push<GearSwitchState>(true);
    f.m->Push<BonusWinState>();
    // The gear switch has no subscriber of its own and reaches just \"any\". The bonus win reaches
    // its own subscriber but not the one for WinState, its base class.
    EXPECT_EQ(calls, (std::vector<std::string>{"any", "bonus", "any"}));
}

TEST(GameStateMachine, RunsTheStateActionBeforeAnySubscriber) {
    Machine f;
    std::vector<std::string> calls;
    g_actionLog = &calls;
    f.m->On<LoggedState>([&] { calls.push_back("exact"); });
    f.m->On<GameState>([&] { calls.push_back("any"); });
    f.m->Push<LoggedState>();
    // Cleared before `calls` goes out of scope, so a LoggedState in a later test does not write to
    // a dead vector.
    g_actionLog = nullptr;
    EXPECT_EQ(calls, (std::vector<std::string>{"Action", "exact", "any"}));
}

TEST(GameStateMachine, AThrowingSubscriberDoesNotStopTheOthers) {
    Machine f;
    std::vector<std::string> calls;
    f.m->On<RunningState>([&] { calls.push_back("first"); });
    f.m->On<RunningState>([&]() { throw std::runtime_error("broken subscriber"); });
    // An int is not a std::exception, so a handler for that type alone would let this one escape
    // from Push.
    f.m->On<RunningState>([&]() { throw 42; });
    f.m->On<RunningState>([&] { calls.push_back("last"); });
    f.m->On<GameState>([&] { calls.push_back("any"); });
    f.m->Push<RunningState>();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last", "any"}));
    EXPECT_EQ(f.host.Logs().Count(LogLevel::Error), 0) << "swallowed without a log";
    // The state joined the history even though two of its subscribers threw.
    EXPECT_EQ(f.m->Count<RunningState>(), 1);
}

TEST(GameStateMachine, APushFromInsideACallbackIsHandledAtOnceBeforeTheOuterWalkGoesOn) {
    Machine f;
    std::vector<std::string> calls;
    f.m->On<RunningState>([&] {
        calls.push_back("run:first");
        f.m->Push<GearSwitchState>(true);
    });
    f.m->On<RunningState>([&] { calls.push_back("run:second"); });
    f.m->On<GearSwitchState>([&] { calls.push_back("gear"); });
    f.m->On<GameState>([&] { calls.push_back("any:" + f.m->Last()->ToString()); });
    f.m->Push<RunningState>();
    // The nested push runs to its end, \"gear\" and then \"any\", before the second RunningState
    // subscriber gets its turn. The outer \"any\" comes last and also prints GearSwitchState,
    // because Last() gives the newest entry and not the state whose walk is running.
    EXPECT_EQ(calls, (std::vector<std::string>{"run:first", "gear", "any:GearSwitchState", "run:second",
                                               "any:GearSwitchState"}));
    // RunningState comes first, so a state is in the history before its subscribers are called.
    EXPECT_EQ(f.m->PushedStatesNames(), (std::vector<std::string>{"RunningState", "GearSwitchState"}));
}

TEST(GameStateMachine, ANestedPushOfTheSameClassWalksTheSameListAgain) {
    Machine f;
    int depth = 0;
    std::vector<int> seen;
    f.m->On<GearSwitchState>([&] {
        seen.push_back(depth);
        // The increment happens even when the test fails, so depth ends at 3 after three calls.
        // The limit is what ends the recursion, as a gear switch may follow a gear switch.
        if (depth++ < 2) f.m->Push<GearSwitchState>(false);
    });
    f.m->On<GearSwitchState>([&] { seen.push_back(100 + depth); });
    f.m->Push<GearSwitchState>(true);
    // The first subscriber goes down through depths 0, 1 and 2. The second is reached only as the
    // three walks unwind, from the innermost out, when depth is already 3, and so records 100 + 3
    // three times.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 103, 103, 103}));
    EXPECT_EQ(f.m->Count<GearSwitchState>(), 3);
}

TEST(GameStateMachine, ASubscriberAddedDuringTheWalkIsReachedInTheSameWalk) {
    Machine f;
    std::vector<std::string> calls;
    // The list grows while it is being walked. The walk has to look at its current length at each
    // step and must not rely on positions or references that growing would invalidate.
    f.m->On<WinState>([&] {
        calls.push_back("outer");
        f.m->On<WinState>([&] { calls.push_back("added"); });
    });
    f.m->Push<WinState>();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "added"}));
    EXPECT_EQ(f.m->SubscriberCount(typeid(WinState)), 2u);
}

TEST(GameStateMachine, AnEmptyActionIsDroppedAndTheOthersStillRun) {
    Machine f;
    int calls = 0;
    f.m->On<WinState>(nullptr);
    f.m->On<WinState>([&] { ++calls; });
    // The empty action is accepted and counted at first. It is the walk of the next push that
    // finds and removes it, which brings the count down to 1.
    EXPECT_EQ(f.m->SubscriberCount(typeid(WinState)), 2u);
    f.m->Push<WinState>();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(f.m->SubscriberCount(typeid(WinState)), 1u);
}

TEST(GameStateMachine, OnWithSeveralClassesSubscribesTheSameCallbackToEachInOrder) {
    Machine f;
    std::vector<std::string> calls;
    f.m->On<WinState>([&] { calls.push_back("win-before"); });
    f.m->On<WinState, LoseState, SceneLoading>([&] { calls.push_back("shared"); });
    f.m->On<WinState, LoseState>([&] { calls.push_back("pair"); });
    f.m->Push<WinState>();
    // A lose straight after a win would be refused, so a gear switch goes in between. It has no
    // subscribers here and adds nothing to `calls`.
    f.m->Push<GearSwitchState>(false);
    f.m->Push<LoseState>();
    f.m->Push<SceneLoading>();
    // The win gives \"win-before\", \"shared\", \"pair\", the lose gives \"shared\", \"pair\" and
    // the scene loading gives \"shared\". A call with several classes adds to the end of each
    // class's list, so it keeps its place in the order of subscription.
    EXPECT_EQ(calls, (std::vector<std::string>{"win-before", "shared", "pair", "shared", "pair", "shared"}));
    EXPECT_EQ(f.m->SubscriberCount(typeid(RunningState)), 0u);
}

TEST(GameStateMachine, OwnersAreRecordedButNeverConsulted) {
    Machine f;
    Platform::SceneObject* owner = f.host.CreateObject("Owner");
    int calls = 0;
    f.m->On<WinState>([&] { ++calls; }, owner);
    // The owner is gone before the push and the callback still runs, so passing an owner does not
    // end a subscription when that owner is destroyed.
    Platform::DestroyImmediate(owner);
    f.m->Push<WinState>();
    EXPECT_EQ(calls, 1);
}

TEST(GameStateMachine, WasAndCountMatchExactClassesSoGameStateNeverMatchesAConcreteEntry) {
    Machine f;
    f.m->Push<AwaitingState>();
    f.m->Push<RunningState>();
    f.m->Push<GearSwitchState>(true);
    f.m->Push<GearSwitchState>(false);
    f.m->Push<BonusWinState>();
    // Differs from On<GameState>, which stands for every change: in the queries GameState is a
    // class like the others, and no entry here has exactly that class.
    EXPECT_FALSE(f.m->Was<GameState>());
    EXPECT_EQ(f.m->Count<GameState>(), 0);
    EXPECT_EQ(f.m->Count<GearSwitchState>(), 2);
    EXPECT_TRUE(f.m->Was<BonusWinState>());
    EXPECT_FALSE(f.m->WasWin()) << "a subclass of WinState is not a WinState entry";
    // The finish flag follows inheritance while WasWin compares exact classes, so after a
    // BonusWinState the two give different answers.
    EXPECT_TRUE(f.m->IsGameFinished) << "but it does finish the game";
    // The extra parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_TRUE((f.m->WasAny<LoseState, RunningState>()));
    EXPECT_FALSE((f.m->WasAny<LoseState, WinState>()));
    EXPECT_FALSE(f.m->WasLose());
}

TEST(GameStateMachine, AWinIsCountedAndFinishesTheGameForGood) {
    Machine f;
    EXPECT_FALSE(f.m->IsGameFinished);
    f.m->Push<RunningState>();
    f.m->Push<GearSwitchState>(true);
    EXPECT_FALSE(f.m->IsGameFinished);
    f.m->Push<WinState>();
    // The states pushed after the win are there to show that they neither clear the flag nor
    // change the count.
    f.m->Push<GearSwitchState>(false);
    f.m->Push<SceneLoading>();
    EXPECT_TRUE(f.m->WasWin());
    EXPECT_EQ(f.m->Count<WinState>(), 1);
    EXPECT_TRUE(f.m->IsGameFinished);
}

TEST(GameStateMachine, ALoseAlsoFinishesTheGame) {
    Machine f;
    f.m->Push<RunningState>();
    // A subclass of LoseState sets the flag as well, so the test covers the lose side and the
    // match by inheritance in one push.
    f.m->Push<LateLoseState>();
    EXPECT_TRUE(f.m->IsGameFinished);
}

TEST(GameStateMachine, HistoryQueriesOnAnEmptyAndAFilledMachine) {
    Machine f;
    EXPECT_TRUE(f.m->IsEmpty());
    EXPECT_EQ(f.m->Last(), nullptr);
    EXPECT_TRUE(f.m->PushedStatesNames().empty());
    f.m->Push<AwaitingState>();
    f.m->Push<RunningState>();
    f.m->Push<GearSwitchState>(true);
    EXPECT_FALSE(f.m->IsEmpty());
    ASSERT_NE(f.m->Last(), nullptr);
    // Checked with ASSERT because the static_cast below is valid only if the entry really is a
    // GearSwitchState.
    ASSERT_TRUE(f.m->Last()->Is<GearSwitchState>());
    EXPECT_TRUE(static_cast<GearSwitchState*>(f.m->Last())->IsPlayer);
    EXPECT_EQ(f.m->PushedStatesNames(),
              (std::vector<std::string>{"AwaitingState", "RunningState", "GearSwitchState"}));
}

TEST(GameStateMachine, OnlyGearSwitchesMayRepeat) {
    // These checks need no machine: whether a class may repeat is answered by the state itself.
    EXPECT_TRUE(GearSwitchState(true).CanRepeat());
    EXPECT_FALSE(GameState().CanRepeat());
    EXPECT_FALSE(WinState().CanRepeat());
    EXPECT_FALSE(SceneLoading().CanRepeat());
    // BonusWinState declares nothing of its own, yet ToString gives its own name and not that of
    // WinState. The refusal messages and PushedStatesNames show the same kind of class name.
    EXPECT_EQ(BonusWinState().ToString(), "BonusWinState");
    EXPECT_TRUE(BonusWinState().Is<BonusWinState>());
    EXPECT_FALSE(BonusWinState().Is<WinState>());
}

TEST(GameStateMachine, PushSafelyOnAnEmptyHistoryThrowsAndKeepsTheHistoryEmpty) {
    Machine f;
    // Caught by hand because EXPECT_THROW would check the type but not the message. Push takes any
    // class as the first state, whereas PushSafely insists on an existing entry.
    try {
        f.m->PushSafely<WinState>();
        FAIL() << "expected an error";
    } catch (const Platform::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "WinState can't be the first!");
    }
    EXPECT_TRUE(f.m->IsEmpty());
}

TEST(GameStateMachine, PushSafelyRefusesSilentlyAndSkipsTheActionAndTheFinishFlag) {
    Machine f;
    std::vector<std::string> calls;
    g_actionLog = &calls;
    f.m->On<LoggedState>([&] { calls.push_back("exact"); });
    f.m->On<GameState>([&] { calls.push_back("any"); });
    f.m->Push<RunningState>();
    // Refused by the same rule as in Push, but nothing is logged and the \"any\" subscriber is not
    // called.
    f.m->PushSafely<RunningState>();
    EXPECT_EQ(f.host.Logs().Count(LogLevel::Error), 0);
    f.m->PushSafely<LoggedState>();
    f.m->PushSafely<WinState>();
    g_actionLog = nullptr;
    // The first \"any\" is from the plain Push, \"exact\" and \"any\" are from LoggedState, and
    // the last \"any\" is from WinState. No \"Action\" appears, so PushSafely notifies without
    // running the hook.
    EXPECT_EQ(calls, (std::vector<std::string>{"any", "exact", "any", "any"}));
    EXPECT_EQ(f.m->PushedStatesNames(), (std::vector<std::string>{"RunningState", "LoggedState", "WinState"}));
    // The win is in the history, yet the flag stays false: code that relies on IsGameFinished
    // needs the win to come through Push.
    EXPECT_FALSE(f.m->IsGameFinished);
}

TEST(GameStateMachine, PushingNothingIsAnArgumentError) {
    Machine f;
    EXPECT_THROW(f.m->Push(nullptr), Platform::ArgumentNullException);
    // The machine is empty here, so the null check has to come before the check for a first state,
    // which would throw a different error.
    EXPECT_THROW(f.m->PushSafely(nullptr), Platform::ArgumentNullException);
    EXPECT_TRUE(f.m->IsEmpty());
}

// The expected history has one entry at most, and its size doubles as the number of notifications
// expected.
struct StartCase {
    CommonGameState start;
    std::vector<std::string> history;
};

// Short descriptions, so test listings do not dump the bytes of the cases.
std::string StartName(CommonGameState s) {
    // There is no default label, so a compiler can warn when a new enumerator is left out. None
    // and values outside the enum end at the return below.
    switch (s) {
        case CommonGameState::Awaiting: return "Awaiting";
        case CommonGameState::Running: return "Running";
        case CommonGameState::None: break;
    }
    return "None";
}
void PrintTo(const StartCase& c, std::ostream* os) { *os << StartName(c.start); }

class StartState : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartState, IsPushedWhenTheSceneStartsAfterCreationTimeSubscriptions) {
    TestHost host;
    auto* m = host.CreateObject("GameStateMachine")->AddComponent<GameStateMachine>();
    // Has to be set before the first Step, because that is when the machine reads it and pushes
    // the state.
    m->_startState = GetParam().start;
    int heard = 0;
    m->On<GameState>([&] { ++heard; });  // subscribed at creation, before the scene starts
    EXPECT_TRUE(m->IsEmpty());
    host.Step();
    EXPECT_EQ(m->PushedStatesNames(), GetParam().history);
    // A push made at creation would have come too early for this subscriber; hearing it shows that
    // the machine waits for the scene to start.
    EXPECT_EQ(heard, static_cast<int>(GetParam().history.size()));
    host.Step(3);
    EXPECT_EQ(m->PushedStatesNames(), GetParam().history) << "pushed once only";
}

INSTANTIATE_TEST_SUITE_P(GameStateMachine, StartState,
                         ::testing::Values(StartCase{CommonGameState::None, {}},
                                           StartCase{CommonGameState::Awaiting, {"AwaitingState"}},
                                           StartCase{CommonGameState::Running, {"RunningState"}}),
                         [](const ::testing::TestParamInfo<StartCase>& p) { return StartName(p.param.start); });

TEST(GameStateMachine, WithNoStartStateTheFirstPushIsAlwaysAccepted) {
    TestHost host;
    auto* m = host.CreateObject("GameStateMachine")->AddComponent<GameStateMachine>();
    // The start state is left alone, and two frames pass to show that nothing is pushed on its
    // own. A lose is then accepted as the first entry, with no RunningState before it.
    host.Step(2);
    EXPECT_TRUE(m->IsEmpty());
    m->Push<LoseState>();
    EXPECT_EQ(m->PushedStatesNames(), (std::vector<std::string>{"LoseState"}));
}

TEST(GameStateMachine, TheSpaceKeyWinsARaceThatIsNotDecidedYet) {
    TestHost host;
    auto* m = host.CreateObject("GameStateMachine")->AddComponent<GameStateMachine>();
    m->_startState = CommonGameState::Running;
    host.Step();
    host.PressKey(Platform::KeyCode::Space);
    EXPECT_TRUE(m->WasWin());
    // A car shifting after the finish would let a second win through the transition rule: one race
    // would count two levels. The key leaves a decided race alone.
    m->Push<GearSwitchState>(false);
    host.Step();
    host.PressKey(Platform::KeyCode::Space);
    // With the gear switch as newest entry the transition rule would accept a second win, so the
    // count of 1 comes from the key's own check of the race. The empty error log below shows that
    // no push was tried and refused.
    EXPECT_EQ(m->Count<WinState>(), 1);
    EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0);

    // The same for a lost race, on a host of its own so that its history and keys start fresh.
    TestHost lost;
    auto* l = lost.CreateObject("GameStateMachine")->AddComponent<GameStateMachine>();
    l->_startState = CommonGameState::Running;
    lost.Step();
    l->Push<LoseState>();
    l->Push<GearSwitchState>(false);
    lost.PressKey(Platform::KeyCode::Space);
    EXPECT_FALSE(l->WasWin()) << "a lost race stays lost";
    l->Push<SceneLoading>();
    // The whole history is compared, so a state slipped in by the key press would show. It also
    // shows that a decided race can still go on to SceneLoading.
    EXPECT_EQ(l->PushedStatesNames(), (std::vector<std::string>{"RunningState", "LoseState", "GearSwitchState", "SceneLoading"}));
}

TEST(GameStateMachine, HoldingSpaceDoesNotPushAgain) {
    TestHost host;
    auto* m = host.CreateObject("GameStateMachine")->AddComponent<GameStateMachine>();
    host.Step();
    // The key goes down and is not released for five frames. The machine has no start state, so
    // the win is the first entry of an empty history.
    host.KeyDown(Platform::KeyCode::Space);
    host.Step(5);
    EXPECT_EQ(m->Count<WinState>(), 1);
    // The count alone would not reveal repeated tries, since a WinState after a WinState is
    // refused. Such a refusal logs an error, so an empty log shows that no second push was made.
    EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace FlowTests
