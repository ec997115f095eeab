// Components bound to the state machine: binding order and moments, the hooks per state, the event
// hub, and the small components that react to states.
#include "flow/GameStateMachineUser.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "flow/DestroyOnPostgame.h"
#include "flow/GameStateActivityToggler.h"
#include "flow/GameStateEvents.h"
#include "flow/Pausables.h"
#include "flow/SwitchOff.h"
#include "platform/engine/Engine.h"
#include "tests/flow/FlowTestSupport.h"
#include "tests/host/TestHost.h"

namespace FlowTests {
namespace {
using namespace Tessel::Core;
using Platform::SceneObject;
using Platform::Testing::TestHost;

// Writes every hook it hears into a shared log, prefixed with its name.
class HookProbe : public GameStateMachineUser {
public:
    std::string name;
    // Stays null until Scene::Probe fills it in after AddComponent has returned. A hook heard
    // before then is dropped by the check in Write instead of going through a null pointer.
    std::vector<std::string>* log = nullptr;
    void OnGameAwait() override { Write("await"); }
    void OnGameRun() override { Write("run"); }
    void OnChest() override { Write("chest"); }
    void OnGearSwitchState() override { Write("gear"); }
    void OnGamePause() override { Write("pause"); }
    void OnGameWin() override { Write("win"); }
    void OnGameLose() override { Write("lose"); }
    void OnPostgame() override { Write("postgame"); }
    void OnGameFinish() override { Write("finish"); }

private:
    void Write(const char* hook) {
        if (log) log->push_back(name + "." + hook);
    }
};

// The order of the members matters, because they are initialised in the order they are declared:
// host has to exist before it can create the machine. The machine in turn is there before any
// probe, so a probe finds it at creation and none is made on demand.
struct Scene {
    TestHost host;
    GameStateMachine* machine = host.CreateObject("GameStateMachine")->AddComponent<GameStateMachine>();
    std::vector<std::string> log;

    // The component binds to the machine inside AddComponent, before its name and log are set. A
    // state pushed after Probe returns is therefore heard and logged under the right name.
    HookProbe* Probe(const std::string& name) {
        SceneObject* o = host.CreateObject(name);
        auto* p = o->AddComponent<HookProbe>();
        p->name = name;
        p->log = &log;
        return p;
    }
};

// Seven pushes give eight entries, because LoseState calls two hooks, OnGameLose and then
// OnGameFinish. SceneLoading is the state behind OnPostgame.
TEST(GameStateMachineUser, EachStateReachesItsHook) {
    Scene s;
    s.Probe("a");
    s.machine->Push<AwaitingState>();
    s.machine->Push<RunningState>();
    s.machine->Push<ChestState>();
    s.machine->Push<PauseState>();
    s.machine->Push<GearSwitchState>(true);
    s.machine->Push<LoseState>();
    s.machine->Push<SceneLoading>();
    EXPECT_EQ(s.log, (std::vector<std::string>{"a.await", "a.run", "a.chest", "a.pause", "a.gear", "a.lose", "a.finish",
                                               "a.postgame"}));
}

// Handlers of the pushed state itself run first, in the order they subscribed, so the direct
// handler sits between the two probes. Handlers of GameState hear any change and run after all of
// those: any.early comes behind b.finish although it subscribed before everything else.
TEST(GameStateMachineUser, AWinReachesEachComponentsWinThenFinishInBindingOrderThenTheAnyChangeSubscribers) {
    Scene s;
    s.machine->On<GameState>([&] { s.log.push_back("any.early"); });
    s.Probe("a");
    s.machine->On<WinState>([&] { s.log.push_back("direct.win"); });
    s.Probe("b");
    s.machine->On<GameState>([&] { s.log.push_back("any.late"); });
    s.machine->Push<RunningState>();
    // Running has already logged entries for both probes and both any-change handlers. They are
    // dropped so that the comparison below holds what the win alone caused.
    s.log.clear();

    s.machine->Push<WinState>();
    EXPECT_EQ(s.log, (std::vector<std::string>{"a.win", "a.finish", "direct.win", "b.win", "b.finish", "any.early",
                                               "any.late"}));
    EXPECT_TRUE(s.machine->WasWin());
    EXPECT_EQ(s.machine->Count<WinState>(), 1);
    EXPECT_TRUE(s.machine->IsGameFinished);
}

// A finish is not a one-time event. The win calls OnGameFinish, the gear switch lets the machine
// go on, and the lose calls it again, so a component that overrides the hook has to cope with a
// second call on the same machine.
TEST(GameStateMachineUser, ALoseAfterAWinAndAGearSwitchFinishesAgain) {
    Scene s;
    s.Probe("a");
    s.machine->Push<RunningState>();
    s.machine->Push<WinState>();
    s.machine->Push<GearSwitchState>(false);
    s.machine->Push<LoseState>();
    EXPECT_EQ(s.log, (std::vector<std::string>{"a.run", "a.win", "a.finish", "a.gear", "a.lose", "a.finish"}));
}

TEST(GameStateMachineUser, BindsAtCreationToTheMachineItFindsAndHearsTheStartState) {
    Scene s;
    // Written before the first Step, which is early enough for the machine to use it. The probe is
    // created after this line and still hears Awaiting, so the start state is not entered at the
    // machine's creation.
    s.machine->_startState = CommonGameState::Awaiting;
    HookProbe* p = s.Probe("a");
    EXPECT_EQ(p->StateMachine(), s.machine);
    s.host.Step();
    EXPECT_EQ(s.log, (std::vector<std::string>{"a.await"}));
}

TEST(GameStateMachineUser, BindsOnlyOnceWhenStateMachineIsUsedBeforeCreation) {
    Scene s;
    SceneObject* o = s.host.CreateObject("Sleeping");
    o->SetActive(false);
    auto* p = o->AddComponent<HookProbe>();  // not awoken yet: its object is inactive
    p->name = "late";
    p->log = &s.log;
    EXPECT_EQ(p->StateMachine(), s.machine);  // binds now
    o->SetActive(true);                       // Awake: already bound, skipped
    s.machine->Push<RunningState>();
    EXPECT_EQ(s.log, (std::vector<std::string>{"late.run"}));
    // The probe subscribes to WinState twice, once for OnGameWin and once for OnGameFinish.
    // Binding again in Awake would make this 4 and would also log late.run twice.
    EXPECT_EQ(s.machine->SubscriberCount(typeid(WinState)), 2u) << "OnGameWin and OnGameFinish, once";
}

// Binding does not replay the history. A component created in the middle of a game has to ask the
// machine for its current state if it depends on it, since its hooks start with the next push.
TEST(GameStateMachineUser, AComponentBoundAfterAPushDoesNotHearThatEarlierState) {
    Scene s;
    s.machine->Push<RunningState>();
    s.Probe("late");
    EXPECT_TRUE(s.log.empty());
    s.machine->Push<WinState>();
    EXPECT_EQ(s.log, (std::vector<std::string>{"late.win", "late.finish"}));
}

TEST(GameStateMachineUser, ADestroyedComponentIsNoLongerCalledAndTheOthersStillAre) {
    Scene s;
    HookProbe* gone = s.Probe("gone");
    s.Probe("kept");
    // The object is gone as soon as this returns, so the pointer must not be used below. The
    // subscriptions it made have to be skipped by the next push without disturbing those of the
    // other probe.
    Platform::DestroyImmediate(gone->GetSceneObject());
    s.machine->Push<WinState>();
    EXPECT_EQ(s.log, (std::vector<std::string>{"kept.win", "kept.finish"}));
}

TEST(GameStateMachineUser, FindsAndBindsANewMachineWhenTheCachedOneIsGone) {
    ScopedCoreSettings settings;
    Scene s;
    HookProbe* p = s.Probe("a");
    // A Ref notices that its object was destroyed and then tests false. The raw pointer s.machine
    // dangles after the next line, which is why the rest of the test works with the new machine
    // alone.
    Platform::Ref<GameStateMachine> old(s.machine);
    Platform::DestroyImmediate(s.machine->GetSceneObject());
    s.host.Step();
    // This call replaces the cached machine: it finds none in the scene, creates one and binds the
    // hooks to it. The single a.run below shows that the new binding was made, and made once.
    GameStateMachine* fresh = p->StateMachine();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(old);
    EXPECT_EQ(fresh->GetSceneObject()->Name(), "GameStateMachine [created at runtime]");
    fresh->Push<RunningState>();
    EXPECT_EQ(s.log, (std::vector<std::string>{"a.run"}));
}

// With creation on demand switched off, a user without a machine is a valid state and
// StateMachine() returns null, so callers have to check it. The second expectation makes sure that
// asking did not leave a machine behind.
TEST(GameStateMachineUser, WithoutAMachineAndWithoutRuntimeCreationNothingIsBound) {
    ScopedCoreSettings settings(/*lazyRuntimeCreationEnabled=*/false);
    TestHost host;
    auto* p = host.CreateObject("Alone")->AddComponent<HookProbe>();
    EXPECT_EQ(p->StateMachine(), nullptr);
    EXPECT_EQ(host.GetEngine().FindObjectOfType<GameStateMachine>(), nullptr);
}

TEST(GameStateMachineUser, AUserInASceneWithoutAMachineCreatesOne) {
    ScopedCoreSettings settings;
    TestHost host;
    auto* p = host.CreateObject("Alone")->AddComponent<HookProbe>();
    // Searched for before StateMachine() is called, so the machine must have been created while
    // the component was being added and not by the later request.
    GameStateMachine* m = host.GetEngine().FindObjectOfType<GameStateMachine>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(p->StateMachine(), m);
}

// Six pushes raise three events: the awaiting state and both gear switches have no event here. The
// lose after the win is still reported, so a listener can hear both results from one machine.
TEST(GameStateEvents, RepublishesRunWinAndLoseAsEvents) {
    Scene s;
    auto* events = s.host.CreateObject("Events")->AddComponent<Kavo::Source::Cars::GameStateEvents>();
    std::vector<std::string> heard;
    events->OnGameWasRun.Subscribe([&] { heard.push_back("run"); });
    events->OnGameWasWin.Subscribe([&] { heard.push_back("win"); });
    events->OnGameWasLose.Subscribe([&] { heard.push_back("lose"); });
    s.machine->Push<AwaitingState>();
    s.machine->Push<RunningState>();
    s.machine->Push<GearSwitchState>(true);
    s.machine->Push<WinState>();
    s.machine->Push<GearSwitchState>(false);
    s.machine->Push<LoseState>();
    EXPECT_EQ(heard, (std::vector<std::string>{"run", "win", "lose"}));
}

TEST(GameStateEvents, RaisingWithoutListenersDoesNothing) {
    Scene s;
    s.host.CreateObject("Events")->AddComponent<Kavo::Source::Cars::GameStateEvents>();
    s.machine->Push<RunningState>();
    s.machine->Push<WinState>();
    // The count shows that the push went through to the history although both events were raised
    // with nobody subscribed.
    EXPECT_EQ(s.machine->Count<WinState>(), 1);
}

// Stands in for a UI window: an object that opens after its own delay.
class TestWindow : public Platform::Component {
public:
    float openDelay = 0;
};

// The base part is built first, so host and machine are ready when the toggler is created and
// binds to that machine.
struct TogglerScene : Scene {
    Tessel::GameStateActivityToggler* toggler = host.CreateObject("Toggler")->AddComponent<Tessel::GameStateActivityToggler>();
    // The starting activity is the opposite of what a test expects the toggler to set, otherwise a
    // switch could not be told from no switch.
    SceneObject* Target(const std::string& name, bool active) {
        SceneObject* o = host.CreateObject(name);
        o->SetActive(active);
        return o;
    }
    // Steps whole frames until `seconds` of unscaled time have passed.
    void StepUnscaled(float seconds) {
        // The end is fixed in unscaled time, so the loop also finishes with the time scale at 0.
        // The small tolerance keeps a rounding error in the sum of frame times from costing one
        // more frame. A span that is not a whole number of frames ends up to one frame late.
        const double end = host.GetEngine().GetTime().unscaledTime + seconds;
        while (host.GetEngine().GetTime().unscaledTime + 1e-6 < end) host.Step();
    }
};

TEST(GameStateActivityToggler, ShowsEachListAtItsStateAfterTheDelayInUnscaledTime) {
    TogglerScene s;
    s.toggler->_delay = 0.5f;
    SceneObject* hud = s.Target("Hud", false);
    SceneObject* winWindow = s.Target("WinWindow", false);
    SceneObject* finishFx = s.Target("FinishFx", false);
    SceneObject* loseWindow = s.Target("LoseWindow", false);
    s.toggler->_onRunning = {hud};
    s.toggler->_onWin = {winWindow};
    s.toggler->_onGameFinish = {finishFx};
    s.toggler->_onLose = {loseWindow};
    Platform::Time::SetTimeScale(0.0f);  // a paused game still opens its windows

    // With a delay of 0.5 s the list is still hidden after 0.4 s and shown after 0.4 + 0.15 = 0.55
    // s. Waiting in scaled time would never end here, as the scale is 0.
    s.machine->Push<RunningState>();
    s.StepUnscaled(0.4f);
    EXPECT_FALSE(hud->ActiveSelf());
    s.StepUnscaled(0.15f);
    EXPECT_TRUE(hud->ActiveSelf());

    s.machine->Push<WinState>();
    // One win serves two lists, _onWin and _onGameFinish, and both wait out the same delay. The
    // lose list must stay untouched.
    s.StepUnscaled(0.55f);
    EXPECT_TRUE(winWindow->ActiveSelf());
    EXPECT_TRUE(finishFx->ActiveSelf());
    EXPECT_FALSE(loseWindow->ActiveSelf());
    // The scale is set through a static call and not through this scene, so normal speed is
    // restored before the test ends.
    Platform::Time::SetTimeScale(1.0f);
}

TEST(GameStateActivityToggler, HidesInsteadWhenToggleToActiveIsOff) {
    TogglerScene s;
    s.toggler->_toggleToActive = false;
    SceneObject* startScreen = s.Target("StartScreen", true);
    s.toggler->_onRunning = {startScreen};
    s.machine->Push<RunningState>();
    s.host.Step(2);
    EXPECT_FALSE(startScreen->ActiveSelf());
}

TEST(GameStateActivityToggler, AMissingObjectIsSkippedAndTheRestOfTheListStillSwitches) {
    TogglerScene s;
    SceneObject* gone = s.Target("Gone", false);
    SceneObject* kept = s.Target("Kept", false);
    // The unusable entries stand in front of the good one, so a toggler that stopped at the first
    // of them would leave kept inactive. One entry is null from the start, the other loses its
    // object after the list was filled.
    s.toggler->_onLose = {nullptr, gone, kept};
    Platform::DestroyImmediate(gone);
    s.machine->Push<LoseState>();
    s.host.Step(2);
    EXPECT_TRUE(kept->ActiveSelf());
    EXPECT_EQ(s.host.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST(GameStateActivityToggler, AnEmptyListDoesNothing) {
    TogglerScene s;
    SceneObject* other = s.Target("Other", false);
    s.toggler->_onWin = {other};
    // Running has no objects assigned. The filled win list shows that an empty list does not fall
    // through to another state's objects.
    s.machine->Push<RunningState>();
    s.host.Step(3);
    EXPECT_FALSE(other->ActiveSelf());
}

TEST(GameStateActivityToggler, AnObjectWithAWindowUsesTheWindowsOpenDelay) {
    TogglerScene s;
    // The lookup is shared by all togglers. A returned number replaces the toggler's own _delay
    // for that object, while nullopt means that the object has no window and _delay applies.
    Tessel::GameStateActivityToggler::SetWindowOpenDelayLookup(
        [](const SceneObject& o) -> std::optional<float> {
            if (auto* w = o.GetComponent<TestWindow>()) return w->openDelay;
            return std::nullopt;
        });
    s.toggler->_delay = 0.1f;
    SceneObject* plain = s.Target("Plain", false);
    SceneObject* window = s.Target("Window", false);
    window->AddComponent<TestWindow>()->openDelay = 1.0f;
    s.toggler->_onWin = {plain, window};
    EXPECT_FLOAT_EQ(s.toggler->DelayFor(*plain), 0.1f);
    EXPECT_FLOAT_EQ(s.toggler->DelayFor(*window), 1.0f);

    s.machine->Push<WinState>();
    // At 0.2 s the plain object is past its 0.1 s and the window is still waiting. At 0.2 + 0.85 =
    // 1.05 s the window's own 1.0 s is over as well.
    s.StepUnscaled(0.2f);
    EXPECT_TRUE(plain->ActiveSelf());
    EXPECT_FALSE(window->ActiveSelf());
    s.StepUnscaled(0.85f);
    EXPECT_TRUE(window->ActiveSelf());
    // Being static, the lookup would outlive this test and go on answering for togglers in later
    // ones.
    Tessel::GameStateActivityToggler::SetWindowOpenDelayLookup(nullptr);
}

struct SwitchOffCase {
    Tessel::SwitchOff::GameState on;
    // Short words that the test body translates into pushes. A word it does not know pushes
    // nothing, and CaseName needs each of them to be non-empty and to begin with a lower-case
    // letter.
    std::vector<const char*> pushes;
    int offAfterPush;  // index of the push after which the object is off; -1: never
};

// Builds the test's name from the case, for example OnWinAfterAwaitRunGearWin for Win with await,
// run, gear, win. The framework accepts letters, digits and underscores and needs a different name
// for each case. The moments array is indexed by the enum value, so it has to keep the enum's
// order.
std::string CaseName(const SwitchOffCase& c) {
    const char* moments[] = {"Awaiting", "Running", "Win", "Lose", "GameFinish"};
    std::string name = std::string("On") + moments[static_cast<int>(c.on)] + "After";
    for (const char* push : c.pushes) {
        std::string part = push;
        part[0] = static_cast<char>(part[0] - 'a' + 'A');
        name += part;
    }
    return name;
}
// Short descriptions, so test listings do not dump the bytes of the cases.
void PrintTo(const SwitchOffCase& c, std::ostream* os) { *os << CaseName(c); }

class SwitchOffMoment : public ::testing::TestWithParam<SwitchOffCase> {};

TEST_P(SwitchOffMoment, SwitchesItsOwnObjectOffAtTheChosenMomentOnly) {
    Scene s;
    SceneObject* o = s.host.CreateObject("TapToPlay");
    o->AddComponent<Tessel::SwitchOff>()->_on = GetParam().on;
    const auto& pushes = GetParam().pushes;
    for (int i = 0; i < static_cast<int>(pushes.size()); ++i) {
        // Copied into a std::string so that the comparisons below look at the text; comparing two
        // const char* would compare addresses.
        const std::string p = pushes[static_cast<std::size_t>(i)];
        if (p == "await") s.machine->Push<AwaitingState>();
        if (p == "run") s.machine->Push<RunningState>();
        if (p == "gear") s.machine->Push<GearSwitchState>(true);
        if (p == "win") s.machine->Push<WinState>();
        if (p == "lose") s.machine->Push<LoseState>();
        // The object must be on before the chosen push and stay off after it. With offAfterPush 1
        // and three pushes it is on after push 0 and off after pushes 1 and 2; with -1 it is on
        // throughout.
        const bool shouldBeOff = GetParam().offAfterPush >= 0 && i >= GetParam().offAfterPush;
        EXPECT_EQ(o->ActiveSelf(), !shouldBeOff) << "after push " << i << " (" << p << ")";
    }
}

using SwitchOffState = Tessel::SwitchOff::GameState;
// Win and Lose each get a case that ends in the other result and must leave the object on.
// GameFinish has one case for each result, as it answers to both.
INSTANTIATE_TEST_SUITE_P(SwitchOff, SwitchOffMoment,
                         ::testing::Values(SwitchOffCase{SwitchOffState::Awaiting, {"await", "run", "win"}, 0},
                                           SwitchOffCase{SwitchOffState::Running, {"await", "run", "win"}, 1},
                                           SwitchOffCase{SwitchOffState::Win, {"await", "run", "gear", "win"}, 3},
                                           SwitchOffCase{SwitchOffState::Win, {"await", "run", "lose"}, -1},
                                           SwitchOffCase{SwitchOffState::Lose, {"run", "lose"}, 1},
                                           SwitchOffCase{SwitchOffState::Lose, {"run", "gear", "win"}, -1},
                                           SwitchOffCase{SwitchOffState::GameFinish, {"run", "gear", "win"}, 2},
                                           SwitchOffCase{SwitchOffState::GameFinish, {"run", "lose"}, 1}),
                         [](const ::testing::TestParamInfo<SwitchOffCase>& p) { return CaseName(p.param); });

TEST(DestroyOnPostgame, DestroysItsObjectTheDelayAfterAWin) {
    Scene s;
    SceneObject* o = s.host.CreateObject("Confetti");
    o->AddComponent<Tessel::DestroyOnPostgame>()->_delay = 0.5f;
    // The test outlives the object, so its life is watched through a Ref. It is alive at 0.4 s and
    // gone at 0.4 + 0.2 = 0.6 s, either side of the 0.5 s delay.
    Platform::Ref<SceneObject> ref(o);
    s.machine->Push<WinState>();
    s.host.StepSeconds(0.4f);
    EXPECT_TRUE(ref);
    s.host.StepSeconds(0.2f);
    EXPECT_FALSE(ref);
    s.machine->Push<SceneLoading>();  // the destroyed component's hooks are not called any more
    EXPECT_EQ(s.machine->Count<SceneLoading>(), 1);
}

TEST(DestroyOnPostgame, DestroysItsObjectAtTheEndOfTheFrameOfALoseWithoutDelay) {
    Scene s;
    SceneObject* o = s.host.CreateObject("Hud");
    o->AddComponent<Tessel::DestroyOnPostgame>();
    Platform::Ref<SceneObject> ref(o);
    // The object survives the push itself, so code that runs later in the same frame can still use
    // it.
    s.machine->Push<LoseState>();
    EXPECT_TRUE(ref) << "deferred to the end of the frame";
    s.host.Step();
    EXPECT_FALSE(ref);
}

// Destroyed members stay in the list as empty references until the hub clears them out, so the
// size of the list can be larger than the number of members alive.
int LivePausables() {
    int n = 0;
    for (const auto& m : PausablesHub::Pausables()) n += m ? 1 : 0;
    return n;
}

TEST(PausablesHub, MembersRegisterAtCreationAndLeaveAtTheNextStateChangeOnceGone) {
    ScopedCoreSettings settings;
    Scene s;
    auto* hub = s.host.CreateObject("Hub")->AddComponent<PausablesHub>();
    s.machine->Push<AwaitingState>();  // drops what earlier scenes left behind
    // The list is static and may not start empty, so the expectations count from this value. New
    // members are appended, which puts a at index before.
    const std::size_t before = PausablesHub::Pausables().size();
    auto* a = s.host.CreateObject("A")->AddComponent<PausablesMember>();
    s.host.CreateObject("B")->AddComponent<PausablesMember>();
    ASSERT_EQ(PausablesHub::Pausables().size(), before + 2);
    EXPECT_EQ(PausablesHub::Pausables()[before].Get(), a);

    Platform::DestroyImmediate(a->GetSceneObject());
    EXPECT_EQ(PausablesHub::Pausables().size(), before + 2) << "nothing changes until a state change";
    s.machine->Push<RunningState>();
    EXPECT_EQ(PausablesHub::Pausables().size(), before + 1);
    // The size alone would also fit if B had been removed in place of A. Live members equal to the
    // size mean that no empty reference is left.
    EXPECT_EQ(LivePausables(), static_cast<int>(before) + 1);
    EXPECT_EQ(s.host.GetEngine().FindObjectOfType<PausablesHub>(), hub) << "the scene's hub was found, none created";
}

TEST(PausablesHub, AMemberWithoutAHubCreatesOneThatListensToEveryChange) {
    ScopedCoreSettings settings;
    Scene s;
    s.host.CreateObject("A")->AddComponent<PausablesMember>();
    auto* hub = s.host.GetEngine().FindObjectOfType<PausablesHub>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->GetSceneObject()->Name(), "PausablesHub [created at runtime]");
    // The one subscriber to any change is the hub. Members do not subscribe themselves, so the
    // count does not grow with their number.
    EXPECT_EQ(s.machine->SubscriberCount(typeid(GameState)), 1u);
}

TEST(PausablesHub, TheListIsSharedByTheHubsOfEveryScene) {
    ScopedCoreSettings settings;
    {
        Scene first;
        first.host.CreateObject("Hub")->AddComponent<PausablesHub>();
        first.host.CreateObject("Old")->AddComponent<PausablesMember>();
    }
    Scene second;
    second.host.CreateObject("Hub")->AddComponent<PausablesHub>();
    auto* fresh = second.host.CreateObject("New")->AddComponent<PausablesMember>();
    // Closing the first scene destroyed its member but left the empty reference in the shared
    // list, next to the new one. A push on the second scene's machine is enough to clear it out.
    EXPECT_GT(PausablesHub::Pausables().size(), 1u);
    second.machine->Push<RunningState>();
    EXPECT_EQ(PausablesHub::Pausables().size(), 1u) << "members of the closed scene leave at the first change";
    EXPECT_EQ(PausablesHub::Pausables().front().Get(), fresh);
}

}  // namespace
}  // namespace FlowTests
