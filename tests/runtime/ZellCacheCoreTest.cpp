// The update dispatcher: order, active flags, changes during a pass, the scene entry, the
// self-creating singleton and the frame-rate target.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/OnApplicationEnter.h"
#include "runtime/ZellCacheCore.h"
#include "runtime/ZellCacheSingleton.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Kavo::Global::Cache;
using Platform::SceneObject;
using Platform::Testing::TestHost;
using V = std::vector<std::string>;

// Log shared by the components below: they append to it, and Take() reads and empties it, so an
// expectation covers just the calls since the previous Take().
V g_calls;

struct Runner : ZellCache, IZellRun {
    std::string id = "?";
    void Run() override { g_calls.push_back(id); }
};

// Implements all three interfaces, so a single AddSystem enters it in three lists; the suffix in
// the log tells which pass made the call.
struct AllKinds : ZellCache, IZellRun, IZellFixedRun, IZellLateRun {
    std::string id = "?";
    void Run() override { g_calls.push_back(id + ":Run"); }
    void FixedRun() override { g_calls.push_back(id + ":FixedRun"); }
    void LateRun() override { g_calls.push_back(id + ":LateRun"); }
};

// Runs `action` from inside its own Run, once.
struct Meddler : ZellCache, IZellRun {
    std::string id = "?";
    std::function<void()> action;
    void Run() override {
        g_calls.push_back(id);
        // The action is moved to a local first, so the function being executed is not the member
        // itself. It may remove the component from the dispatcher or reset the dispatcher, but the
        // component must stay alive, because the member is written once more afterwards.
        if (auto a = std::move(action)) a();
        // A moved-from std::function has an unspecified value, so it takes this assignment to
        // guarantee that the action runs once. It also wipes any new action assigned from inside
        // the call.
        action = nullptr;
    }
};

// Has no `id` member, so Make() and Register() cannot build it; a test has to create, enable and
// add it by hand.
struct Thrower : ZellCache, IZellRun {
    void Run() override { throw std::runtime_error("broken run"); }
};

// The dispatcher's lists, counts and events are static and outlive a single test, so the fixture
// resets them on both sides of each one.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        ZellCacheCore::Reset();
        g_calls.clear();
    }
    // TearDown runs before the fixture's members are destroyed, so the dispatcher has let go of
    // the components while `host` still exists.
    void TearDown() override { ZellCacheCore::Reset(); }

    // Each component gets a scene object of its own, named like its id, so log texts that quote
    // the object name can be matched too. T must have an `id` member. With `active` false the
    // component is left as AddComponent made it.
    template <class T = Runner>
    T* Make(const std::string& id, bool active = true) {
        auto* c = host.CreateObject(id)->AddComponent<T>();
        c->id = id;
        if (active) c->EnableComponent();
        return c;
    }
    // Enabling comes before registration here, so tests that need the opposite order pass `active`
    // as false and enable the component later.
    template <class T = Runner>
    T* Register(const std::string& id, bool active = true) {
        T* c = Make<T>(id, active);
        ZellCacheCore::AddSystem(c);
        return c;
    }
    V Take() {
        V out;
        out.swap(g_calls);
        return out;
    }

    TestHost host;
};

TEST_F(Dispatch, PassCallsActiveComponentsInRegistrationOrder) {
    Register("a");
    Register("b");
    Register("c");
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"a", "b", "c"}));
    // The count is the number of registered entries, not of passes made: one pass over three
    // components leaves it at 3.
    EXPECT_EQ(ZellCacheCore::runCount, 3);
}

TEST_F(Dispatch, InactiveComponentIsSkippedAndResumesInItsOldPlace) {
    Register("a");
    // An inactive component still takes its slot. The list is a, b, c from the start, so enabling
    // b later puts it between the others and not at the end.
    Runner* b = Register("b", false);
    Register("c");
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"a", "c"}));
    b->EnableComponent();
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"a", "b", "c"}));
}

TEST_F(Dispatch, NewComponentStartsInactiveWithEmptyCaches) {
    Runner* r = Make("fresh", false);
    EXPECT_FALSE(r->IsActive());
    // The cached accessors must agree with the direct ones even on a component that was never
    // enabled or registered.
    EXPECT_EQ(r->GetID(), r->GetInstanceID());
    EXPECT_EQ(r->CachedSceneObject(), r->GetSceneObject());
    EXPECT_EQ(r->CachedTransform(), r->GetTransform());
}

TEST_F(Dispatch, ComponentOfEveryKindGoesIntoEachMatchingList) {
    Register<AllKinds>("x");
    Register("plain");
    EXPECT_EQ(ZellCacheCore::runCount, 2);
    EXPECT_EQ(ZellCacheCore::fixedRunCount, 1);
    EXPECT_EQ(ZellCacheCore::lateRunCount, 1);
    ZellCacheCore::Run();
    // LateRun is called ahead of FixedRun on purpose: the log then follows the order of the calls
    // made here, which shows that the three passes are independent.
    ZellCacheCore::LateRun();
    ZellCacheCore::FixedRun();
    EXPECT_EQ(Take(), (V{"x:Run", "plain", "x:LateRun", "x:FixedRun"}));
}

TEST_F(Dispatch, RegisteringTwiceRunsTwiceAndOneRemoveLeavesOne) {
    Runner* a = Register("a");
    Register("b");
    ZellCacheCore::AddSystem(a);
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"a", "b", "a"}));
    // The list is a, b, a at this point. Removal takes out the first match and leaves b, a; taking
    // the last one would have left a, b.
    ZellCacheCore::RemoveSystem(a);
    EXPECT_EQ(ZellCacheCore::runCount, 2);
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"b", "a"}));
}

TEST_F(Dispatch, RemovingAnUnregisteredComponentChangesNothing) {
    Register("a");
    Runner* stranger = Make("stranger");
    ZellCacheCore::RemoveSystem(stranger);
    // Null is accepted by both calls and leaves the count at 1, so callers need no check of their
    // own.
    ZellCacheCore::RemoveSystem(nullptr);
    ZellCacheCore::AddSystem(nullptr);
    EXPECT_EQ(ZellCacheCore::runCount, 1);
}

TEST_F(Dispatch, ComponentAddedDuringAPassIsReachedInThatPass) {
    auto* m = Register<Meddler>("m");
    Runner* late = Make("late");
    Register("b");
    // `late` is enabled but not yet registered. It is appended at index 2 while the pass stands at
    // index 0, and the loop still reaches it because it goes by the current count, not by the one
    // at its start.
    m->action = [late] { ZellCacheCore::AddSystem(late); };
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"m", "b", "late"}));
}

TEST_F(Dispatch, ComponentRemovedDuringAPassMakesTheNextOneWaitAPass) {
    auto* m = Register<Meddler>("m");
    Register("b");
    Register("c");
    // With m at index 0 gone, b slides to 0 and c to 1. The loop goes on with index 1, so it calls
    // c and passes over b this time.
    m->action = [m] { ZellCacheCore::RemoveSystem(m); };
    ZellCacheCore::Run();
    // "b" moved into the removed one's place, behind the loop index.
    EXPECT_EQ(Take(), (V{"m", "c"}));
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"b", "c"}));
}

TEST_F(Dispatch, ResetDuringAPassEndsIt) {
    auto* m = Register<Meddler>("m");
    Register("b");
    // After m's call the count is 0, so the loop ends before index 1, where b was.
    m->action = [] { ZellCacheCore::Reset(); };
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"m"}));
}

TEST_F(Dispatch, EachPassRaisesItsEventOnceAfterTheCalls) {
    Register<AllKinds>("x");
    int run = 0, fixed = 0, late = 0;
    // The subscribers capture locals of this test by reference. That holds because no pass runs
    // after the body ends and TearDown drops them.
    ZellCacheCore::OnRun.Subscribe([&] {
        g_calls.push_back("OnRun");
        ++run;
    });
    ZellCacheCore::OnFixedRun.Subscribe([&] { ++fixed; });
    ZellCacheCore::OnLateRun.Subscribe([&] { ++late; });
    ZellCacheCore::Run();
    ZellCacheCore::LateRun();
    EXPECT_EQ(Take(), (V{"x:Run", "OnRun", "x:LateRun"}));
    EXPECT_EQ(run, 1);
    // FixedRun is not called in this test, so a zero here shows that the other two passes do not
    // raise its event.
    EXPECT_EQ(fixed, 0);
    EXPECT_EQ(late, 1);
}

TEST_F(Dispatch, ResetEmptiesTheListsAndDropsEverySubscriber) {
    Register<AllKinds>("x");
    int raised = 0;
    ZellCacheCore::OnRun.Subscribe([&] { ++raised; });
    ZellCacheCore::OnFixedRun.Subscribe([&] { ++raised; });
    ZellCacheCore::OnLateRun.Subscribe([&] { ++raised; });
    ZellCacheCore::Reset();
    EXPECT_EQ(ZellCacheCore::runCount, 0);
    EXPECT_EQ(ZellCacheCore::fixedRunCount, 0);
    EXPECT_EQ(ZellCacheCore::lateRunCount, 0);
    EXPECT_FALSE(ZellCacheCore::OnRun.HasSubscribers());
    EXPECT_FALSE(ZellCacheCore::OnFixedRun.HasSubscribers());
    EXPECT_FALSE(ZellCacheCore::OnLateRun.HasSubscribers());
    // The passes must remain callable on empty lists; the shared counter staying at 0 confirms
    // that none of the three subscribers survived.
    ZellCacheCore::Run();
    ZellCacheCore::FixedRun();
    ZellCacheCore::LateRun();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(raised, 0);
}

TEST_F(Dispatch, ListsStartWithTheirInitialCapacities) {
    // Checked after SetUp's Reset, so a reset must leave the capacity in place. The bounds are
    // minimums because a vector may allocate more than it was asked for.
    EXPECT_GE(ZellCacheCore::RunSystems.capacity(), 256u);
    EXPECT_GE(ZellCacheCore::FixedRunSystems.capacity(), 64u);
    EXPECT_GE(ZellCacheCore::LateRunSystems.capacity(), 64u);
}

TEST_F(Dispatch, FailingComponentIsLoggedAndThePassGoesOn) {
    Register("a");
    auto* t = host.CreateObject("broken")->AddComponent<Thrower>();
    t->EnableComponent();
    ZellCacheCore::AddSystem(t);
    Register("c");
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"a", "c"}));
    // The exception is caught per component: it becomes one error entry with the exception's text,
    // and c, which comes after the failing one, is still called.
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error, "broken run"), 1);
    EXPECT_TRUE(host.Logs().Contains("Run on 'broken'"));
}

TEST_F(Dispatch, FreedComponentLeavesEveryList) {
    auto* x = Register<AllKinds>("x");
    Register("b");
    // Nothing here calls RemoveSystem: a freed component has to leave the lists itself, or the
    // next pass would call through a dangling pointer.
    Platform::Destroy(x->GetSceneObject());
    host.Step();  // destroyed and freed at the end of the frame
    EXPECT_EQ(ZellCacheCore::runCount, 1);
    EXPECT_EQ(ZellCacheCore::fixedRunCount, 0);
    EXPECT_EQ(ZellCacheCore::lateRunCount, 0);
    Take();
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"b"}));
}

// ---- the scene entry ----

TEST_F(Dispatch, SceneWithoutAnEntryCallsNoDispatchedComponent) {
    Register<AllKinds>("x");
    // Engine frames alone do not drive the dispatcher. Without a ZellCacheEntry in the scene,
    // registered and active components stay silent.
    host.Step(3);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Dispatch, EntryForwardsFixedStepsFramesAndAfterFrames) {
    host.GetEngine().GetTime().fixedDeltaTime = 1.0f / 75.0f;  // one fixed step per frame
    host.CreateObject("ZellCacheEntry")->AddComponent<ZellCacheEntry>();
    Register<AllKinds>("x");
    host.Step(2);
    // Within a frame the fixed pass comes first, then Run, then LateRun; two frames give the same
    // triple twice.
    EXPECT_EQ(Take(), (V{"x:FixedRun", "x:Run", "x:LateRun", "x:FixedRun", "x:Run", "x:LateRun"}));
}

TEST_F(Dispatch, DestroyingTheEntryEmptiesTheDispatcher) {
    auto* entry = host.CreateObject("ZellCacheEntry")->AddComponent<ZellCacheEntry>();
    Register<AllKinds>("x");
    ZellCacheCore::OnRun.Subscribe([] {});
    // Immediate destruction takes effect without a frame step, so the counts can be checked on the
    // next line.
    Platform::DestroyImmediate(entry->GetSceneObject());
    EXPECT_EQ(ZellCacheCore::runCount, 0);
    EXPECT_EQ(ZellCacheCore::lateRunCount, 0);
    EXPECT_FALSE(ZellCacheCore::OnRun.HasSubscribers());
}

TEST_F(Dispatch, TaskStartedFromRunBelongsToTheRunningComponent) {
    host.CreateObject("ZellCacheEntry")->AddComponent<ZellCacheEntry>();
    auto* m = Register<Meddler>("m");
    Platform::Component* owner = nullptr;
    // The engine calls the entry, and the entry's pass calls m. The dispatcher therefore has to
    // make m the current component for the length of its Run, or the owner would not be m.
    m->action = [&] { owner = host.GetEngine().CurrentComponent(); };
    host.Step();
    EXPECT_EQ(owner, m);
}

// ---- ZellCacheSingleton ----

struct Hub : ZellCacheSingleton<Hub> {
    // Opens the base's static cached reference to the fixture, which has to clear it between
    // tests.
    static Platform::Ref<Hub>& Cached() { return _instance; }
};

class Singletons : public Dispatch {
protected:
    void SetUp() override {
        Dispatch::SetUp();
        // The cached reference is static while each test has its own host, so without this a test
        // could start with the instance of an earlier scene.
        Hub::Cached().Reset();
    }
};

TEST_F(Singletons, TwoLiveInstancesKeepTheFirstAndDestroyTheSecond) {
    Hub* first = host.CreateObject("first")->AddComponent<Hub>();
    Hub* second = host.CreateObject("second")->AddComponent<Hub>();
    // The raw pointer must not be used once the object is gone; the Ref can still be tested, and
    // turns false after destruction.
    Platform::Ref<Hub> secondRef(second);
    EXPECT_EQ(Hub::Instance(), first);
    host.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Hub::Instance(), first);
}

TEST_F(Singletons, NoInstanceCreatesANamedObject) {
    Hub* made = Hub::Instance();
    ASSERT_NE(made, nullptr);
    // The name is the fixed prefix followed by the type's name, so renaming Hub changes the
    // expected text.
    EXPECT_EQ(made->GetSceneObject()->Name(), "[Singleton] Hub");
    EXPECT_EQ(Hub::Instance(), made);
}

TEST_F(Singletons, DestroyedInstanceIsFoundAgain) {
    Hub* made = Hub::Instance();
    Platform::DestroyImmediate(made->GetSceneObject());
    Hub* other = host.CreateObject("other")->AddComponent<Hub>();
    // The cache must notice that its object is gone and then search the scene: it returns the
    // existing `other` instead of creating a new object.
    EXPECT_EQ(Hub::Instance(), other);
}

TEST_F(Singletons, InactiveInstanceDoesNotCount) {
    SceneObject* hidden = host.CreateObject("hidden");
    hidden->AddComponent<Hub>();
    hidden->SetActive(false);
    Hub* made = Hub::Instance();
    // The name tells the two apart: finding the inactive one would give "hidden", while this is
    // the name of a newly created object.
    EXPECT_EQ(made->GetSceneObject()->Name(), "[Singleton] Hub");
}

// ---- OnApplicationEnter ----

struct FrameRateCase {
    // Also serves as the suffix of the generated test name, so it must be unique and contain only
    // letters and digits.
    const char* name;
    int targetFrameRate;  // < -1: leave the default
    int expectedFps;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FrameRateCase& c, std::ostream* os) { *os << c.name; }

class FrameRate : public ::testing::TestWithParam<FrameRateCase> {};

TEST_P(FrameRate, CreationSetsTheEngineFrameLength) {
    const FrameRateCase& c = GetParam();
    // Starts the engine at 20, a rate that none of the cases expects, so a component that changed
    // nothing would fail.
    TestHost host(Platform::EngineConfig{.targetFrameRate = 20});
    SceneObject* o = host.CreateObject("app");
    // The object is inactive while the component is added, which holds back its start-up until the
    // fields below are set and SetActive(true) lets it run.
    o->SetActive(false);
    auto* enter = o->AddComponent<Kavo::Global::Events::OnApplicationEnter>();
    // For -2 the field keeps its default; -1 and 0 are really written, so the component has to
    // handle them itself.
    if (c.targetFrameRate >= -1) enter->targetFrameRate = c.targetFrameRate;
    enter->cursorLockMode = Platform::Application::CursorLockMode::Locked;
    o->SetActive(true);
    EXPECT_EQ(host.GetEngine().TargetFrameRate(), c.expectedFps);
    EXPECT_EQ(host.GetEngine().cursorLock, Platform::Application::CursorLockMode::Locked);
    host.Step();
    // The new rate must reach the clock as well: asking for 60 gives a frame of 1/60 s.
    EXPECT_FLOAT_EQ(Platform::Time::UnscaledDeltaTime(), 1.0f / static_cast<float>(c.expectedFps));
}

INSTANTIATE_TEST_SUITE_P(Targets, FrameRate,
                         ::testing::Values(FrameRateCase{"DefaultsAsk75", -2, 75}, FrameRateCase{"Asks60", 60, 60},
                                           FrameRateCase{"ZeroMeansTheDefault75", 0, 75},
                                           FrameRateCase{"MinusOneMeansTheDefault75", -1, 75}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(OnApplicationEnterDefaults, AreNoCursorLockAnd75Fps) {
    Kavo::Global::Events::OnApplicationEnter defaults;
    EXPECT_EQ(defaults.targetFrameRate, 75);
    EXPECT_EQ(defaults.cursorLockMode, Platform::Application::CursorLockMode::None);
}

}  // namespace

TEST_F(Dispatch, FlagSwitchedByAnEarlierComponentInThePassCountsAtOnce) {
    // The dispatcher reads its own copy of every flag; switching one mid-pass is seen by the same pass,
    // also for a component registered before its flag was first set.
    auto* a = Register<Meddler>("a");
    // b has to be registered behind a: from an earlier slot its changed flag would not show until
    // the following pass.
    auto* b = Register("b", false);
    a->action = [b] { b->EnableComponent(); };
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"a", "b"}));
    a->action = [b] { b->DisableComponent(); };
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"a"}));
    EXPECT_FALSE(b->IsActive());
    // a's action has been used up, so this pass shows that b stays off without being switched
    // again.
    ZellCacheCore::Run();
    EXPECT_EQ(Take(), (V{"a"}));
}
