// The build list and the scene manager: scene changes at the end of the frame, in the engine's order,
// with kept objects working across them.
#include "platform/data/SceneManager.h"

#include <algorithm>

#include "tests/platform/data/DataTestSupport.h"

namespace Platform::DataTesting {
namespace {

// Each test runs on a small data directory: a build list of two scenes and their JSON files. The
// usual path is to install the scene manager on the host's engine, boot a scene with LoadSceneNow,
// request a change with SceneManager::LoadScene and let host->Step() carry it out. Probes append
// entries such as "B.Awake" to one shared ProbeLog, and the order checks compare positions in it.
// A test that needs another build.json has to write it before Install, which is where the list is
// checked.
class SceneManagerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Position in the list is the build index: Boot is 0, Level_1 is 1.
        Write("build.json", R"({"scenes": ["Boot", "Level_1"]})");
        // Three objects in two root trees. A1 and its child A2 share the label A, so a callback
        // that reaches both is logged twice under the same entry. Keeper is a root of its own and
        // can be kept without taking the A probes along.
        Write("scenes/Boot.json", R"({"objects": [
            {"name": "A1", "components": [{"type": "Probe", "fields": {"label": "A"}}],
             "children": [{"name": "A2", "components": [{"type": "Probe", "fields": {"label": "A"}}]}]},
            {"name": "Keeper", "components": [{"type": "Probe", "fields": {"label": "K"}}, {"type": "FrameCounter"}]}]})");
        // Two probes rather than one, so that the order between one object's Start and the other's
        // OnEnable can be seen.
        Write("scenes/Level_1.json", R"({"objects": [
            {"name": "B1", "components": [{"type": "Probe", "fields": {"label": "B"}}]},
            {"name": "B2", "components": [{"type": "Probe", "fields": {"label": "B"}}]}]})");
    }
    // Position of the first match, or the log's size when the entry is absent. Callers compare
    // with the size to tell the two apart.
    static std::ptrdiff_t IndexOf(const std::string& entry) {
        auto& log = ProbeLog();
        return std::find(log.begin(), log.end(), entry) - log.begin();
    }
    // Position of the last match, or -1 when absent. The distance from a reverse iterator to
    // rend() is one more than the forward index: in a log of 4 entries with the match at index 2,
    // it is 3, and 3 - 1 gives 2.
    static std::ptrdiff_t LastIndexOf(const std::string& entry) {
        auto& log = ProbeLog();
        auto it = std::find(log.rbegin(), log.rend(), entry);
        return it == log.rend() ? -1 : static_cast<std::ptrdiff_t>(log.rend() - it) - 1;
    }
};

TEST_F(SceneManagerTest, TheBuildListNamesTheScenesAndSceneZeroBoots) {
    SceneManager::Install(host->GetEngine());
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    ASSERT_TRUE(host->GetEngine().LoadSceneNow(0));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Boot");
    EXPECT_EQ(SceneManager::ActiveScenePath(), "scenes/Boot.json");
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 0);
    // A1, A2 and Keeper: children are counted as well as roots.
    EXPECT_EQ(host->GetEngine().ActiveScene()->ObjectCount(), 3u);
}

TEST_F(SceneManagerTest, ASceneChangeEndsTheOldSceneBeforeTheNewOneWakesAndKeptObjectsGoOn) {
    SceneManager::Install(host->GetEngine());
    ASSERT_TRUE(host->GetEngine().LoadSceneNow(0));
    SceneObject* keeper = host->GetEngine().FindObject("Keeper");
    ASSERT_NE(keeper, nullptr);
    DontDestroyOnLoad(keeper);
    host->Step(2);
    auto* counter = keeper->GetComponent<FrameCounter>();
    int framesBefore = counter->frames;
    // Drops what booting logged, so every position and count below belongs to the scene change
    // alone.
    ProbeLog().clear();

    SceneManager::LoadScene("Level_1");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Boot");  // deferred to the end of the frame
    // This one step runs a whole frame with Boot still active, then swaps the scenes, and the
    // Start calls of the new scene are already in the log when it returns.
    host->Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level_1");
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 1);

    // Old scene: every OnDisable and OnDestroy before the first Awake of the new one.
    std::ptrdiff_t firstAwake = IndexOf("B.Awake");
    // Without a "B.Awake" entry firstAwake would equal the log's size, and the less-than checks
    // below would pass without proving anything.
    ASSERT_LT(firstAwake, static_cast<std::ptrdiff_t>(ProbeLog().size()));
    // One for A1 and one for A2. The count matters because LastIndexOf gives -1 for a missing
    // entry, which would also satisfy the order check.
    EXPECT_EQ(std::count(ProbeLog().begin(), ProbeLog().end(), "A.OnDestroy"), 2);
    EXPECT_LT(LastIndexOf("A.OnDisable"), firstAwake);
    EXPECT_LT(LastIndexOf("A.OnDestroy"), firstAwake);
    // New scene: Awake and OnEnable for all, then every Start before the frame is drawn.
    EXPECT_EQ(std::count(ProbeLog().begin(), ProbeLog().end(), "B.OnEnable"), 2);
    EXPECT_EQ(std::count(ProbeLog().begin(), ProbeLog().end(), "B.Start"), 2);
    // The first Start comes after the last OnEnable, so neither B object starts while the other is
    // still being enabled.
    EXPECT_GT(IndexOf("B.Start"), LastIndexOf("B.OnEnable"));
    for (Probe* p : FindObjectsOfType<Probe>()) {
        if (p->label != "B") continue;
        // A probe left over from Boot would raise this number above the one that Keeper accounts
        // for.
        EXPECT_EQ(p->othersAliveAtAwake, 1) << "only the kept probe is alive when the new scene wakes";
    }
    host->Step();
    // Still 2 after another frame: Start runs once per component.
    EXPECT_EQ(std::count(ProbeLog().begin(), ProbeLog().end(), "B.Start"), 2);

    // The kept object was not disturbed and still runs every frame.
    EXPECT_EQ(IndexOf("K.OnDisable"), static_cast<std::ptrdiff_t>(ProbeLog().size()));
    EXPECT_TRUE(IsAlive(keeper));
    EXPECT_EQ(keeper->GetScene(), host->GetEngine().PersistentScene());
    // Two steps since framesBefore was read: the one that changed the scene and the one after it.
    // The change costs the kept object no frame and gives it no extra one.
    EXPECT_EQ(counter->frames, framesBefore + 2);
}

TEST_F(SceneManagerTest, LoadingByIndexWorksAndUnknownScenesAreLoggedAndIgnored) {
    SceneManager::Install(host->GetEngine());
    ASSERT_TRUE(host->GetEngine().LoadSceneNow(0));
    SceneManager::LoadScene("Level_9");
    // The list has two entries, so 7 is out of range. Both bad requests are made in the same frame
    // and each gets its own error.
    SceneManager::LoadScene(7);
    host->Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Boot");
    EXPECT_EQ(host->Logs().Count(LogLevel::Error, "Level_9"), 1);
    EXPECT_EQ(host->Logs().Count(LogLevel::Error, "build index 7"), 1);
    // The earlier failures leave nothing behind that blocks a valid request.
    SceneManager::LoadScene(1);
    host->Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level_1");
}

TEST_F(SceneManagerTest, ASceneOutsideTheBuildListLoadsByNameWithoutCountingAsALevel) {
    // The file exists but build.json is not touched, so the scene can be found by name only.
    Write("scenes/Showcase.json", R"({"objects": [{"name": "S1", "components": [{"type": "Probe", "fields": {"label": "S"}}]}]})");
    SceneManager::Install(host->GetEngine());
    Engine& engine = host->GetEngine();
    EXPECT_TRUE(engine.HasScene("Showcase"));
    EXPECT_FALSE(engine.HasScene("Nothing"));
    EXPECT_FALSE(engine.HasScene("../build")) << "a name leaving the data directory is no scene";
    ASSERT_TRUE(engine.LoadSceneNow("Showcase"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Showcase");
    EXPECT_EQ(SceneManager::ActiveScenePath(), "scenes/Showcase.json");
    // -1 marks an active scene that has no place in the build list.
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), -1);
    EXPECT_EQ(SceneManager::SceneCount(), 2) << "the build list is unchanged";

    // Reloading it by name (the reload key) goes through the deferred load as well.
    SceneManager::LoadScene("Showcase");
    host->Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Showcase");
    // Loading the name that is already active is not skipped: the first S1 is destroyed and a new
    // one takes its place.
    EXPECT_EQ(std::count(ProbeLog().begin(), ProbeLog().end(), "S.OnDestroy"), 1);
    SceneManager::LoadScene("Level_1");
    host->Step();
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 1);
}

TEST_F(SceneManagerTest, ABuildListNamingASceneWithoutAFileIsRefusedAtInstall) {
    // Replaces the list from SetUp. Ghost is the third entry, so the zero-based field in the
    // message is scenes[2].
    Write("build.json", R"({"scenes": ["Boot", "Level_1", "Ghost"]})");
    try {
        SceneManager::Install(host->GetEngine());
        // FAIL() returns from the test, so reaching it means Install threw nothing.
        FAIL() << "a build list naming a missing scene was accepted";
    } catch (const DataLoadError& e) {
        EXPECT_EQ(std::string(e.what()), "build.json: field 'scenes[2]': scene 'Ghost' has no file scenes/Ghost.json");
    }
}

TEST_F(SceneManagerTest, ASceneWhoseFileGoesMissingKeepsTheSceneBeforeAndIsAFailureThatCanBeRetried) {
    Write("build.json", R"({"scenes": ["Boot", "Level_1", "Ghost"]})");
    // Ghost needs its file while Install runs, or the list would be refused there. Removing it
    // afterwards moves the failure to the load.
    Write("scenes/Ghost.json", R"({"objects": [{"name": "G"}]})");
    SceneManager::Install(host->GetEngine());
    ASSERT_TRUE(host->GetEngine().LoadSceneNow(0));
    std::filesystem::remove(dir / "scenes/Ghost.json");
    SceneManager::LoadScene("Ghost");
    host->Step();
    // The failed load leaves Boot active instead of an empty engine.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Boot");
    EXPECT_EQ(host->Logs().Count(LogLevel::Error, "scenes/Ghost.json"), 1);
    Engine& engine = host->GetEngine();
    ASSERT_TRUE(engine.HasDataFailure());
    EXPECT_NE(engine.DataFailureMessage().find("Scene 'Ghost' failed to load"), std::string::npos);

    // Retrying while the file is still missing fails again and keeps the failure; with it back, it loads.
    EXPECT_FALSE(engine.RetryAfterDataFailure());
    EXPECT_TRUE(engine.HasDataFailure());
    Write("scenes/Ghost.json", R"({"objects": [{"name": "G"}]})");
    // A successful retry loads the scene within the call, so the name below is right without
    // another Step.
    EXPECT_TRUE(engine.RetryAfterDataFailure());
    EXPECT_FALSE(engine.HasDataFailure());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Ghost");
}

TEST_F(SceneManagerTest, AMissingOrBadBuildListIsAnErrorNamingTheEntry) {
    std::filesystem::remove(dir / "build.json");
    EXPECT_THROW(SceneManager::Install(host->GetEngine()), DataLoadError);
    // A build.json text and the field that the resulting error has to name.
    struct Case {
        const char* text;
        const char* field;
    };
    // In order: a name that leaves the scenes directory, an entry that is not a string, a
    // duplicate, a value that is not an array, and an unknown key. Faults in a single entry are
    // reported with its zero-based index, so the bad second entry is scenes[1].
    for (const Case& c : {Case{R"({"scenes": ["Boot", "../Outside"]})", "scenes[1]"},
                          Case{R"({"scenes": ["Boot", 3]})", "scenes[1]"},
                          Case{R"({"scenes": ["Boot", "Boot"]})", "scenes[1]"},
                          Case{R"({"scenes": "Boot"})", "scenes"},
                          Case{R"({"levels": []})", "levels"}}) {
        Write("build.json", c.text);
        try {
            SceneManager::Install(host->GetEngine());
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << "expected a DataLoadError for " << c.text;
        } catch (const DataLoadError& e) {
            EXPECT_EQ(e.File(), "build.json");
            EXPECT_EQ(e.Field(), c.field) << e.what();
        }
    }
}

}  // namespace
}  // namespace Platform::DataTesting
