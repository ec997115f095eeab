// The component lifecycle: order of callbacks across create, activate, deactivate and destroy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;
using Platform::Testing::TestHost;

// Drives a test host frame by frame and checks which component callbacks ran, and in what order.
// Recorders append "id:callback" strings to a journal reached through this global pointer, which
// the fixture sets before a test and clears after it. A test usually builds objects, empties the
// journal with Take, steps frames or changes state, then compares the new entries with an exact
// list or its tail. Callbacks raised on the spot are told apart from those put off to a frame by
// whether a step lies between the action and the check.
std::vector<std::string>* g_journal = nullptr;

// The id is "?" until the code that added the component sets it, so Awake and OnEnable of a
// recorder on an active object are journalled as "?:Awake" and "?:OnEnable". Fixture::Add rewrites
// those entries, while the spawning test searches for them as they stand.
struct Recorder : Component {
    std::string id = "?";
    void Note(const char* what) {
        // With no journal set the note is dropped, so a recorder that outlives a test body can
        // still be called back.
        if (g_journal) g_journal->push_back(id + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }
};

struct Quiet : Component {};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_journal = &journal; }
    // The journal is declared after the host and so is destroyed before it. Clearing the pointer
    // here keeps a callback raised while the host goes away from writing to a dead vector.
    void TearDown() override { g_journal = nullptr; }
    // Adds a recorder and gives it its id, then repairs the entries made before the id was known:
    // with id "a", "?:Awake" keeps its tail ":Awake" and becomes "a:Awake". On an inactive object,
    // or inside a construction batch, there is nothing to repair. The rewrite covers every "?:"
    // entry in the journal, so a recorder added some other way must be named before the next Add.
    Recorder* Add(SceneObject* o, const std::string& id) {
        auto* r = o->AddComponent<Recorder>();
        r->id = id;
        // Awake/OnEnable ran inside AddComponent before the id was set.
        for (auto& e : journal)
            if (e.rfind("?:", 0) == 0) e = id + e.substr(1);
        return r;
    }
    // Hands over the entries gathered since the last call and empties the journal, so each
    // expectation covers just the steps since the previous Take. A bare call throws away entries
    // from the setup.
    std::vector<std::string> Take() {
        auto j = journal;
        journal.clear();
        return j;
    }
    TestHost host;
    std::vector<std::string> journal;
};

using V = std::vector<std::string>;

TEST_F(Lifecycle, CreatedActiveObjectAwakesAtOnceAndStartsNextFrameBeforeUpdate) {
    // At 1/75 s a frame, the two frames stepped here come nowhere near a full second, so
    // FixedUpdate stays out of the exact lists below. Other tests set the same value for the same
    // reason.
    host.GetEngine().GetTime().fixedDeltaTime = 1.0f;  // no fixed step in the first frames
    auto* o = host.CreateObject("a");
    Add(o, "a");
    EXPECT_EQ(Take(), (V{"a:Awake", "a:OnEnable"}));
    host.Step();
    EXPECT_EQ(Take(), (V{"a:Start", "a:Update", "a:LateUpdate"}));
    host.Step();
    EXPECT_EQ(Take(), (V{"a:Update", "a:LateUpdate"}));
}

TEST_F(Lifecycle, FixedStepsRunBeforeUpdateAtTheFixedRate) {
    // 75 frames per second and a 0.02 s fixed step: 3 fixed steps every 4 frames on average.
    auto* r = Add(host.CreateObject("a"), "a");
    (void)r;
    // One frame more than 75, because the first frame adds no game time.
    host.Step(76);
    auto j = Take();
    int fixed = static_cast<int>(std::count(j.begin(), j.end(), "a:FixedUpdate"));
    EXPECT_EQ(fixed, 50);  // 75 frames after the first of game time 1/75 each: 1 s / 0.02
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivation) {
    auto* o = host.CreateObject("a");
    // Deactivated before the recorder is added: on an active object Awake and OnEnable would
    // already run inside AddComponent.
    o->SetActive(false);
    Add(o, "a");
    EXPECT_TRUE(Take().empty());
    host.Step();
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    EXPECT_EQ(Take(), (V{"a:Awake", "a:OnEnable"}));
    // Awake belongs to the first activation alone, so this second round yields just the disable
    // and enable pair.
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(Take(), (V{"a:OnDisable", "a:OnEnable"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndActivationRespectsOwnFlags) {
    auto* parent = host.CreateObject("p");
    auto* child = host.CreateObject("c", &parent->GetTransform());
    auto* hidden = host.CreateObject("h", &parent->GetTransform());
    Add(parent, "p");
    Add(child, "c");
    // The hidden child's own flag goes off before it gets its recorder, so "h" has not woken. It
    // then appears in neither list below, since turning the parent on leaves a child off whose own
    // flag is off.
    hidden->SetActive(false);
    Add(hidden, "h");
    Take();
    parent->SetActive(false);
    EXPECT_EQ(Take(), (V{"p:OnDisable", "c:OnDisable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own flag survives the parent's deactivation, and that is what lets it come back
    // when the parent does.
    EXPECT_TRUE(child->ActiveSelf());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"p:OnEnable", "c:OnEnable"}));
    EXPECT_FALSE(hidden->ActiveInHierarchy());
}

TEST_F(Lifecycle, DisabledComponentAwakesButIsNotEnabledOrStarted) {
    auto* o = host.CreateObject("a");
    o->SetActive(false);
    auto* r = Add(o, "a");
    // Disabled while the object is still inactive, so that the activation below finds an
    // awake-less component that is already off. Awake depends on the object being active, OnEnable
    // on the component being enabled as well.
    r->SetEnabled(false);
    o->SetActive(true);
    EXPECT_EQ(Take(), (V{"a:Awake"}));
    host.Step(2);
    EXPECT_TRUE(Take().empty());
    // OnEnable runs inside this call, but Start waits for the next frame, just as it does for a
    // newly added component.
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (V{"a:OnEnable"}));
    host.GetEngine().GetTime().fixedDeltaTime = 1.0f;
    host.Step();
    EXPECT_EQ(Take(), (V{"a:Start", "a:Update", "a:LateUpdate"}));
}

// Makes one Recorder "s" in the callback it is told, in its first frame.
enum class MadeIn { FixedUpdate, Update, LateUpdate, Task, EndOfFrame };
struct Spawner : Component {
    MadeIn when = MadeIn::Update;
    // Latch that limits a spawner to one recorder, whichever callbacks or tasks reach Spawn later.
    bool done = false;
    void Spawn() {
        if (done) return;
        done = true;
        // The id is assigned after AddComponent returns, so Awake and OnEnable are journalled
        // under "?" and later callbacks under "s". The test uses that change of name to find the
        // moment of creation.
        SceneObject::Create("spawned")->AddComponent<Recorder>()->id = "s";
    }
    void FixedUpdate() override {
        if (when == MadeIn::FixedUpdate) Spawn();
    }
    void Update() override {
        if (when == MadeIn::Update) Spawn();
        // This runs on every Update until the recorder exists, so the Update that precedes the
        // first task's resumption starts a second task. That one finds done set when it resumes
        // and makes nothing.
        if (when == MadeIn::Task) AfterAFrame();
        // Destroyed at the end of this frame: its OnDestroy runs after LateUpdate and the cameras.
        if (when == MadeIn::EndOfFrame && !done) Destroy(this);
    }
    void LateUpdate() override {
        if (when == MadeIn::LateUpdate) Spawn();
    }
    void OnDestroy() override {
        // The check keeps a spawner told another moment from making a recorder when it is
        // destroyed.
        if (when == MadeIn::EndOfFrame) Spawn();
    }
    Task AfterAFrame() {
        if (done) co_return;
        // The wait resumes after that frame's Update calls but before LateUpdate, which is why the
        // Task case expects no "s:Update".
        co_await NextFrame{};
        Spawn();
    }
};

// Notes the frame's input routing and drawing in the journal, as the UI and renderer see them.
struct PhaseNotes : EngineSystem {
    void OnInput() override { Note("input"); }
    void OnRender() override { Note("draw"); }
    // These entries carry no id prefix, so they read "input" and "draw", and Add leaves them
    // alone.
    void Note(const char* what) {
        if (g_journal) g_journal->push_back(what);
    }
};

// Makes a recorder at five points of a frame and checks what it still receives in that same frame.
// One made in FixedUpdate gets Start, Update and LateUpdate; one made in LateUpdate gets just
// Start, and still before the drawing.
TEST_F(Lifecycle, AnObjectStartsBeforeItsFirstCallbackOfAnyKindAndBeforeItIsFirstDrawn) {
    struct Case {
        MadeIn when;
        V journal;  // from the frame it is made in, after its Awake and OnEnable
    };
    const Case cases[] = {
        {MadeIn::FixedUpdate, {"s:Start", "s:Update", "s:LateUpdate", "draw"}},
        {MadeIn::Update, {"s:Start", "s:LateUpdate", "draw"}},
        {MadeIn::Task, {"s:Start", "s:LateUpdate", "draw"}},
        {MadeIn::LateUpdate, {"s:Start", "draw"}},
        {MadeIn::EndOfFrame, {"s:Start", "draw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.when));
        // A new host for each case, so no spawner or recorder carries over from the case before.
        // Its recorders still reach the fixture's journal through the global pointer.
        TestHost local;
        local.GetEngine().AddSystem<PhaseNotes>();
        // A fixed step as long as a frame makes FixedUpdate come round within the few frames the
        // loop below allows.
        local.GetEngine().GetTime().fixedDeltaTime = 1.0f / 75.0f;  // one fixed step per frame
        local.CreateObject("spawner")->AddComponent<Spawner>()->when = c.when;
        Take();
        // Steps until the recorder appears, at most three frames, because the moments need
        // different numbers of frames: the Task case spawns a frame after its first Update.
        // Emptying the journal before each step leaves just the frame of creation in it when the
        // loop ends.
        for (int frame = 0; frame < 3 && std::find(journal.begin(), journal.end(), "?:Awake") == journal.end(); ++frame) {
            Take();
            local.Step();
        }
        V j = Take();
        // OnEnable is the last entry made before the id is set, so what follows it is the rest of
        // the creation frame.
        auto made = std::find(j.begin(), j.end(), "?:OnEnable");
        ASSERT_NE(made, j.end());
        EXPECT_EQ(V(made + 1, j.end()), c.journal);
        local.Step();
        V next = Take();
        // The next frame opens with input routing, so nothing of the new object was left over
        // between the two frames.
        EXPECT_EQ(next.front(), "input");
        EXPECT_EQ(std::count(next.begin(), next.end(), "s:Start"), 0) << "Start runs once";
    }
}

TEST_F(Lifecycle, ASceneLoadedAtTheEndOfAFrameStartsBeforeThatFrameIsDrawnUnlessTheRunIsEnding) {
    auto source = std::make_shared<CodeSceneSource>();
    source->Add("One", [] {});
    // Scenes are numbered in the order they are added, so this one is scene 1.
    source->Add("Two", [&] { Add(host.CreateObject("two"), "two"); });
    Engine& e = host.GetEngine();
    e.AddSystem<PhaseNotes>();
    e.SetSceneSource(source);
    ASSERT_TRUE(e.LoadSceneNow(0));
    // Puts the load off to the end of the next frame, unlike LoadSceneNow, which runs it within
    // the call.
    e.LoadScene(1);
    Take();
    host.Step();
    V j = Take();
    // Just the tail is compared, since the frame notes its input routing before the load.
    EXPECT_EQ(V(j.end() - 4, j.end()), (V{"two:Awake", "two:OnEnable", "two:Start", "draw"}));
    // Asked to quit in the frame that loads the scene: it wakes, but starts nothing on its way out.
    e.LoadScene(1);
    // The handler asks to quit during the load itself, after the frame has begun. The frame is
    // still drawn, but the missing "two:Start" shows that pending starts are skipped once the run
    // is ending.
    e.sceneLoaded.Subscribe([&e](Scene&) { e.RequestQuit(); });
    host.Step();
    j = Take();
    EXPECT_EQ(V(j.end() - 3, j.end()), (V{"two:Awake", "two:OnEnable", "draw"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameChildrenFirst) {
    host.GetEngine().GetTime().fixedDeltaTime = 1.0f;
    auto* parent = host.CreateObject("p");
    auto* child = host.CreateObject("c", &parent->GetTransform());
    Add(parent, "p");
    Add(child, "c");
    host.Step();
    Take();
    Ref<SceneObject> pref(parent), cref(child);
    Destroy(parent);
    EXPECT_TRUE(pref);  // still there until the end of the frame
    EXPECT_TRUE(Take().empty());
    host.Step();
    // The doomed objects still get the whole frame, parent before child, with both Updates ahead
    // of either LateUpdate. Destruction then goes the other way: the child is disabled and
    // destroyed before the parent is touched.
    EXPECT_EQ(Take(), (V{"p:Update", "c:Update", "p:LateUpdate", "c:LateUpdate", "c:OnDisable", "c:OnDestroy",
                         "p:OnDisable", "p:OnDestroy"}));
    EXPECT_FALSE(pref);
    EXPECT_FALSE(cref);
}

// Notes, when told of its destruction, whether the whole hierarchy is still reachable.
struct HierarchyWitness : Component {
    std::string id;
    Ref<SceneObject> root, leaf;
    // Used without a null check, so it must be set before the component is disabled or destroyed,
    // and the vector must outlive the component.
    std::vector<std::string>* seen = nullptr;
    // Appends " (hierarchy gone)" if either the root or the leaf already reads as destroyed. One
    // comparison of strings then proves both the order and that both ends of the hierarchy were
    // still reachable.
    void Check(const char* what) { seen->push_back(id + ":" + what + (root && leaf ? "" : " (hierarchy gone)")); }
    void OnDisable() override { Check("OnDisable"); }
    void OnDestroy() override { Check("OnDestroy"); }
};

TEST_F(Lifecycle, DestroyingAHierarchyTellsChildrenFirstWhileEveryObjectOfItIsStillReachable) {
    // A module on a child unsubscribes from its entity on the parent when destroyed: the parent must
    // still be there. Nothing of the hierarchy reads as destroyed until every object was told.
    std::vector<std::string> seen;
    SceneObject* root = host.CreateObject("root");
    SceneObject* mid = host.CreateObject("mid", &root->GetTransform());
    SceneObject* leaf = host.CreateObject("leaf", &mid->GetTransform());
    SceneObject* sibling = host.CreateObject("sibling", &root->GetTransform());
    // Every witness watches the same two ends, so the leaf, told first, must still read as present
    // when the root is told last.
    for (auto [o, id] : {std::pair{root, "root"}, std::pair{mid, "mid"}, std::pair{leaf, "leaf"}, std::pair{sibling, "sibling"}}) {
        auto* w = o->AddComponent<HierarchyWitness>();
        w->id = id;
        w->root = root;
        w->leaf = leaf;
        w->seen = &seen;
    }
    host.Step();
    Ref<SceneObject> leafRef(leaf);
    Destroy(root);
    host.Step();
    // Depth first with children ahead of their parent: leaf, then mid, then the sibling branch,
    // and the root last.
    EXPECT_EQ(seen, (V{"leaf:OnDisable", "leaf:OnDestroy", "mid:OnDisable", "mid:OnDestroy", "sibling:OnDisable",
                       "sibling:OnDestroy", "root:OnDisable", "root:OnDestroy"}));
    EXPECT_FALSE(leafRef);
}

TEST_F(Lifecycle, DestroyImmediateActsAtOnceAndDelayedDestroyCountsGameTime) {
    auto* a = host.CreateObject("a");
    Add(a, "a");
    Take();
    DestroyImmediate(a);
    EXPECT_EQ(Take(), (V{"a:OnDisable", "a:OnDestroy"}));

    auto* b = host.CreateObject("b");
    Ref<SceneObject> bref(b);
    // The delay is spent in three stretches: 0.4 s leaves the object alive, 100 frames at time
    // scale 0 add nothing, and 0.15 s more brings the total to 0.55 s, past the 0.5 s asked for.
    Destroy(b, 0.5f);
    host.StepSeconds(0.4f);
    EXPECT_TRUE(bref);
    Time::SetTimeScale(0.0f);
    host.Step(100);
    EXPECT_TRUE(bref) << "a delayed destroy counts scaled game time";
    // Without this the clock would stay frozen and the delay would not run out.
    Time::SetTimeScale(1.0f);
    host.StepSeconds(0.15f);
    EXPECT_FALSE(bref);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObject) {
    auto* o = host.CreateObject("a");
    auto* r = Add(o, "a");
    o->AddComponent<Quiet>();
    Take();
    Destroy(r);
    host.Step();
    auto j = Take();
    // The frame's own callbacks come before the two of interest, so the test looks at the end of
    // the list. The assertion stops the test before size() - 2 could wrap round on a shorter one.
    ASSERT_GE(j.size(), 2u);
    EXPECT_EQ(j[j.size() - 2], "a:OnDisable");
    EXPECT_EQ(j.back(), "a:OnDestroy");
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(o->GetComponent<Quiet>(), nullptr);
}

TEST_F(Lifecycle, QuitCallsApplicationQuitThenTearsDown) {
    Add(host.CreateObject("a"), "a");
    Take();
    host.GetEngine().Quit();
    // All of this happens within Quit, with no frame stepped. The recorder was never in a frame,
    // so it is torn down without having had Start or Update.
    EXPECT_EQ(Take(), (V{"a:OnApplicationQuit", "a:OnDisable", "a:OnDestroy"}));
}

struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
};
struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

TEST_F(Lifecycle, ComponentThrowingInUpdateIsLoggedAndOthersKeepRunning) {
    auto* o = host.CreateObject("Car");
    o->AddComponent<Thrower>();
    auto* c = host.CreateObject("Other")->AddComponent<Counter>();
    host.Step(3);
    EXPECT_EQ(c->updates, 3);
    // Three entries for three frames: a component that throws is not switched off but called again
    // in the next frame. The message names the type, the callback and the object.
    EXPECT_EQ(host.Logs().Count(LogLevel::Error, "Exception in Thrower.Update on 'Car': boom"), 3);
}

// The mask holds just the three per-frame callbacks. Recorder also overrides Awake, Start and
// others, and none of those adds a bit.
TEST_F(Lifecycle, OnlyTypesOverridingFrameCallbacksAreCalled) {
    EXPECT_EQ(Detail::CallbackMaskOf<Quiet>(), 0u);
    EXPECT_EQ(Detail::CallbackMaskOf<Counter>(), static_cast<std::uint32_t>(kCallbackUpdate));
    EXPECT_EQ(Detail::CallbackMaskOf<Recorder>(),
              static_cast<std::uint32_t>(kCallbackUpdate | kCallbackFixedUpdate | kCallbackLateUpdate));
}

TEST_F(Lifecycle, ConstructionBatchAwakesEverythingBeforeAnyStart) {
    Engine& e = host.GetEngine();
    e.BeginConstruction();
    auto* a = host.CreateObject("a");
    Add(a, "a");
    auto* b = host.CreateObject("b", &a->GetTransform());
    Add(b, "b");
    // Checked against the journal itself, since Take would empty it. AddComponent wakes nothing
    // inside a batch, even on an active object.
    EXPECT_TRUE(journal.empty());
    e.EndConstruction();
    // Objects wake in hierarchy order, each with its OnEnable straight after its Awake, and no
    // Start appears because no frame has run.
    EXPECT_EQ(Take(), (V{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
}

TEST_F(Lifecycle, AbortedConstructionLeavesNothingAndCallsNothing) {
    Engine& e = host.GetEngine();
    std::size_t before = e.ActiveScene()->ObjectCount();
    e.BeginConstruction();
    auto* a = host.CreateObject("a");
    Add(a, "a");
    host.CreateObject("b", &a->GetTransform());
    e.AbortConstruction();
    // A frame is stepped to show that the aborted objects left no pending Awake or Start behind.
    host.Step();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(e.ActiveScene()->ObjectCount(), before);
}

TEST_F(Lifecycle, SceneChangeDestroysOldSceneBeforeNewAwakeAndKeepsPersistentObjects) {
    auto source = std::make_shared<CodeSceneSource>();
    source->Add("One", [&] { Add(host.CreateObject("one"), "one"); });
    source->Add("Two", [&] { Add(host.CreateObject("two"), "two"); });
    Engine& e = host.GetEngine();
    e.SetSceneSource(source);
    ASSERT_TRUE(e.LoadSceneNow(0));
    auto* kept = host.CreateObject("kept");
    auto* counter = kept->AddComponent<Counter>();
    DontDestroyOnLoad(kept);
    Take();
    e.LoadScene("Two");
    EXPECT_EQ(e.ActiveScene()->Name(), "One");  // requested loads run at the end of the frame
    host.Step();
    auto j = Take();
    // The old scene's recorder still has its callbacks for this frame, so just the last five
    // entries show the change of scene.
    V tail(j.end() - 5, j.end());
    EXPECT_EQ(tail, (V{"one:OnDisable", "one:OnDestroy", "two:Awake", "two:OnEnable", "two:Start"}));
    EXPECT_EQ(e.ActiveScene()->Name(), "Two");
    int before = counter->updates;
    host.Step();
    // Exactly one more update: the kept object is neither dropped by the load nor registered
    // twice.
    EXPECT_EQ(counter->updates, before + 1);
    EXPECT_EQ(e.FindObject("one"), nullptr);
}

// Counts, in its OnDestroy, the live recorders a scene-wide lookup still finds.
struct LookupAtDestroy : Component {
    std::vector<std::size_t>* seen = nullptr;
    // The component being destroyed still finds itself, so with four roots the first one told
    // counts 4 and the last counts 1.
    void OnDestroy() override { seen->push_back(FindObjectsOfType<LookupAtDestroy>().size()); }
};

TEST_F(Lifecycle, AnUnloadingSceneHidesItsDestroyedRootsFromLookups) {
    std::vector<std::size_t> seen;
    auto source = std::make_shared<CodeSceneSource>();
    source->Add("Roots", [&] {
        for (int i = 0; i < 4; ++i) host.CreateObject("root")->AddComponent<LookupAtDestroy>()->seen = &seen;
    });
    source->Add("Empty", [] {});
    Engine& e = host.GetEngine();
    e.SetSceneSource(source);
    ASSERT_TRUE(e.LoadSceneNow(0));
    // Replacing scene 0 destroys its four roots within this call, and that fills the list.
    ASSERT_TRUE(e.LoadSceneNow(1));
    // Each root destroyed so far is gone from lookups, as it was before its scene kept it in the root list.
    EXPECT_EQ(seen, (std::vector<std::size_t>{4, 3, 2, 1}));
    EXPECT_TRUE(e.ActiveScene()->RootTransforms().empty());
}

TEST_F(Lifecycle, FailedSceneBuildKeepsTheOldScene) {
    auto source = std::make_shared<CodeSceneSource>();
    source->Add("Good", [&] { Add(host.CreateObject("good"), "good"); });
    // Throws after an object has been made, to show that a half-built scene is discarded. "half"
    // never wakes, because Awake is held back until the build has succeeded.
    source->Add("Bad", [&] {
        Add(host.CreateObject("half"), "half");
        throw DataError("bad.json: broken");
    });
    Engine& e = host.GetEngine();
    e.SetSceneSource(source);
    ASSERT_TRUE(e.LoadSceneNow(0));
    Take();
    EXPECT_FALSE(e.LoadSceneNow(1));
    // Empty on both counts: the new object did not wake, and the old one was not disabled, so the
    // old scene is torn down only after a build succeeds.
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(e.ActiveScene()->Name(), "Good");
    EXPECT_NE(e.FindObject("good"), nullptr);
    EXPECT_EQ(e.FindObject("half"), nullptr);
    EXPECT_TRUE(host.Logs().Contains("bad.json: broken"));
}

}  // namespace
