// The progression database on a real save file: fresh install, wins, relaunches, money rounding,
// the progress reset and the once-per-launch work.
#include "flow/GameProgressionDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "flow/GameStateMachine.h"
#include "flow/LaunchSystem.h"
#include "flow/Level.h"
#include "platform/engine/Random.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveDatabase.h"
#include "platform/save/SaveStore.h"
#include "tests/flow/FlowTestSupport.h"
#include "tests/host/TestHost.h"

namespace FlowTests {
namespace {
using Platform::PlayerPrefs;
using Platform::SaveStore;
using Platform::SceneObject;
using Platform::Testing::TestHost;
using Tessel::Core::GameStateMachine;
using Tessel::Core::LaunchSystem;
using Tessel::Databases::GameProgressionDatabase;
using Tessel::Gameplay::Level;

// Scene 0 is the boot scene (no Level); scenes 1 and 2 are levels with the machine and the database.
std::shared_ptr<Platform::CodeSceneSource> GameScenes() {
    // The order of the Add calls sets the scene index: Boot has to come first to be scene 0, and
    // Level_n has to land on index n so that it matches the _sceneNumber its Level reports.
    auto scenes = std::make_shared<Platform::CodeSceneSource>();
    scenes->Add("Boot", [] { SceneObject::Create("Systems")->AddComponent<GameProgressionDatabase>(); });
    for (int n = 1; n <= 2; ++n)
        scenes->Add("Level_" + std::to_string(n), [n] {
            // The builder runs at a later scene load, when the loop is over, so it holds its own
            // copy of n.
            SceneObject* systems = SceneObject::Create("Systems");
            // Set while the scene is being built, before its first frame. The machine then starts
            // with AwaitingState in its history, so the tests may push RunningState, WinState or
            // LoseState right away.
            systems->AddComponent<GameStateMachine>()->_startState = Tessel::Core::CommonGameState::Awaiting;
            systems->AddComponent<GameProgressionDatabase>();
            SceneObject::Create("Level")->AddComponent<Level>()->_sceneNumber = n;
        });
    return scenes;
}

// One run of the game on the save file in `dir`: an engine with the launch work and the game's scenes.
class GameRun {
public:
    // The launch system and the scene source go in before the first load, so the one Step at the
    // end covers both the launch work and the first frame of the scene. A test that gets a GameRun
    // can read the store at once.
    explicit GameRun(int firstScene = 1) {
        Platform::Engine& e = host_.GetEngine();
        e.AddSystem<LaunchSystem>();
        e.SetSceneSource(GameScenes());
        EXPECT_TRUE(e.LoadSceneNow(firstScene));
        host_.Step();  // launch work, then Start of the scene's components
    }
    TestHost& Host() { return host_; }
    // Looks the database up on each call, because a scene load brings a new one. Fetch it again
    // after Load instead of keeping the pointer.
    GameProgressionDatabase* Db() { return host_.GetEngine().FindObjectOfType<GameProgressionDatabase>(); }
    GameStateMachine* Machine() { return host_.GetEngine().FindObjectOfType<GameStateMachine>(); }
    // The Step is part of the load: components start in that frame, and a level's scene number is
    // stored only then.
    void Load(int scene) {
        EXPECT_TRUE(host_.GetEngine().LoadSceneNow(scene));
        host_.Step();
    }

private:
    TestHost host_;
};

// A save file of its own, and relaunches of the game on it.
class ProgressionFile : public ::testing::Test {
protected:
    // The launch guard is static and outlives a test, so it is cleared on both sides. Otherwise
    // the launch work would be skipped in whichever test came second in the process.
    void SetUp() override { LaunchSystem::ResetLaunchGuard(); }
    void TearDown() override { LaunchSystem::ResetLaunchGuard(); }

    // Ends the current run (quit included) and starts a new process on the same file.
    GameRun& Relaunch(int firstScene = 1) {
        // The order matters. Quit comes first, since the database writes its money at quit and
        // needs the old save for that. The old engine is then destroyed before the file is
        // reopened, and the guard is cleared before the new GameRun, whose constructor already
        // runs the launch work. On the first call there is no run to end. A reference returned
        // earlier is dead after this.
        if (run_) run_->Host().GetEngine().Quit();
        run_.reset();
        LaunchSystem::ResetLaunchGuard();
        save_.Reopen();
        run_ = std::make_unique<GameRun>(firstScene);
        return *run_;
    }
    GameRun& Run() { return *run_; }

    // Members are built from top to bottom and destroyed in reverse. save_ needs the path from
    // dir_, and run_ comes last so that the engine goes away while the save database and its
    // directory still exist.
    TempSaveDir dir_;
    ScopedCoreSettings settings_;
    Platform::ScopedSaveDatabase save_{dir_.Path()};
    std::unique_ptr<GameRun> run_;
};

// Boots into scene 0, which has a database but no machine and no Level, so the values read here
// are the defaults of an empty save.
TEST_F(ProgressionFile, AFreshInstallReadsLevelOneSceneOneAndNoMoney) {
    GameRun& run = Relaunch(0);
    GameProgressionDatabase* db = run.Db();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->PassedLevels.Value(), 0);
    EXPECT_EQ(db->PassedLevels.Value() + 1, 1) << "the level shown";
    EXPECT_EQ(db->LastSceneNumber.Value(), 1);
    EXPECT_EQ(db->Money.Value(), 0.0f);
    EXPECT_EQ(db->CompletedLevelsPerSession.Value(), 0);
    EXPECT_EQ(db->Reloads.Value(), 0);
    // The 1 read above is a default. Neither reading it nor starting the boot scene may create the
    // key.
    EXPECT_FALSE(SaveStore::KeyExists("LastSceneNumber")) << "the boot scene is not a level";
}

TEST_F(ProgressionFile, AWinRaisesPassedAndSessionLevelsInTheStoreAtOnce) {
    GameRun& run = Relaunch();
    run.Machine()->Push<Tessel::Core::RunningState>();
    run.Machine()->Push<Tessel::Core::WinState>();
    // The fallback of -1 tells a missing key from a stored 0, here and in the other store checks.
    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", -1), 1);
    EXPECT_EQ(SaveStore::Load<int>("CompletedLevelsPerSession", -1), 1);
    EXPECT_EQ(run.Db()->PassedLevels.Value(), 1);

    // Scene 2 brings a machine with a new history. On the old one a second WinState straight after
    // the first would be refused and the count would stay at 1.
    run.Load(2);
    run.Machine()->Push<Tessel::Core::WinState>();
    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", -1), 2);
    EXPECT_EQ(SaveStore::Load<int>("CompletedLevelsPerSession", -1), 2);
    EXPECT_EQ(run.Db()->PassedLevels.Value() + 1, 3) << "the level shown next";
}

TEST_F(ProgressionFile, ALoseCountsNothing) {
    GameRun& run = Relaunch();
    run.Machine()->Push<Tessel::Core::LoseState>();
    // Getting the fallback back means the key was not written at all, which is stricter than
    // finding a 0 there.
    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", -1), -1);
    EXPECT_EQ(run.Db()->PassedLevels.Value(), 0);
}

TEST_F(ProgressionFile, AfterARelaunchTheSessionCountIsZeroAndPassedLevelsAreKept) {
    GameRun& first = Relaunch();
    first.Machine()->Push<Tessel::Core::WinState>();
    first.Load(2);
    first.Machine()->Push<Tessel::Core::WinState>();
    ASSERT_EQ(SaveStore::Load<int>("CompletedLevelsPerSession", -1), 2);

    // Starts in the boot scene on purpose: a level scene would store its own number and hide the 2
    // left by the previous run. The reference `first` is no longer valid from here on.
    GameRun& second = Relaunch(0);
    EXPECT_EQ(SaveStore::Load<int>("CompletedLevelsPerSession", -1), 0);
    EXPECT_EQ(second.Db()->CompletedLevelsPerSession.Value(), 0);
    EXPECT_EQ(second.Db()->PassedLevels.Value(), 2);
    EXPECT_EQ(second.Db()->LastSceneNumber.Value(), 2) << "the level scene started last";
}

TEST_F(ProgressionFile, TheSessionCountIsResetOnlyOncePerLaunch) {
    GameRun& run = Relaunch();
    run.Machine()->Push<Tessel::Core::WinState>();
    run.Load(2);  // a scene change in the same launch
    run.Load(1);
    // The win made before the two scene loads is still counted, so neither load ran the launch
    // work again.
    EXPECT_EQ(SaveStore::Load<int>("CompletedLevelsPerSession", -1), 1);
    EXPECT_TRUE(LaunchSystem::HasLaunched());
    // The launch work ran in the first Step of the run and set the guard, so a further call
    // reports that it did nothing.
    EXPECT_FALSE(LaunchSystem::RunOncePerLaunch());
}

TEST_F(ProgressionFile, TheSeedCounterAdvancesOncePerLaunchAndSeedsFromTheFrameTime) {
    Relaunch();
    EXPECT_EQ(SaveStore::Load<int>("_seed", -1), 1);
    Run().Load(2);
    EXPECT_EQ(SaveStore::Load<int>("_seed", -1), 1) << "a scene change is not a launch";

    // The counter comes from the save file, so it goes on from 1 to 2 although the engine is a new
    // one.
    Relaunch();
    EXPECT_EQ(SaveStore::Load<int>("_seed", -1), 2);
    // The second launch seeded with int(1/75 s x 1000 x 1) = 13: the frame time is known by then.
    const Platform::Random::State after = Platform::Random::GetState();
    // InitState overwrites the generator's shared state, which is why the state left by the launch
    // was copied first. 1000 / 75 is 13.33, cut to 13. A random draw between the launch and that
    // copy would make the two states differ.
    Platform::Random::InitState(13);
    const Platform::Random::State expected = Platform::Random::GetState();
    EXPECT_EQ(after.x, expected.x);
    EXPECT_EQ(after.w, expected.w);
}

TEST_F(ProgressionFile, ALevelSceneStoresItsSceneNumberWhenItStarts) {
    GameRun& run = Relaunch(2);
    EXPECT_EQ(SaveStore::Load<int>("LastSceneNumber", -1), 2);
    // The boot scene has no Level, so nothing there replaces the stored 2; scene 1 below has one
    // and does.
    run.Load(0);
    EXPECT_EQ(SaveStore::Load<int>("LastSceneNumber", -1), 2) << "the boot scene leaves it alone";
    run.Load(1);
    EXPECT_EQ(SaveStore::Load<int>("LastSceneNumber", -1), 1);
}

TEST_F(ProgressionFile, ASceneWhoseLevelIsNotALevelStoresMinusOne) {
    Relaunch(0);
    SceneObject::Create("Menu")->AddComponent<Level>();  // _sceneNumber -1
    // The boot scene already has a database of its own, so the test keeps this pointer instead of
    // asking Db(), which could find the other one. The Step lets the new objects start.
    auto* db = SceneObject::Create("Db")->AddComponent<GameProgressionDatabase>();
    Run().Host().Step();
    EXPECT_EQ(db->LastSceneNumber.Value(), -1);
}

struct MoneyCase {
    float money;
    int stored;
};

// GoogleTest finds this overload through the namespace of MoneyCase, so the two have to stay
// together.
void PrintTo(const MoneyCase& c, std::ostream* os) { *os << c.money << " -> " << c.stored; }

class MoneyRounding : public ::testing::TestWithParam<MoneyCase> {};

// Works on a bare host with no scene and no Step: the write has to happen inside SetValue itself.
// The second check, after Reopen, shows that the value reached the file and not just memory.
TEST_P(MoneyRounding, StoresMoneyRoundedHalfToEvenAtEveryChange) {
    TempSaveDir dir;
    Platform::ScopedSaveDatabase save(dir.Path());
    TestHost host;
    auto* db = host.CreateObject("Db")->AddComponent<GameProgressionDatabase>();
    db->Money.SetValue(GetParam().money);
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -99), GetParam().stored);
    save.Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -99), GetParam().stored);
}

// The ties tell the rounding modes apart: 2.5 gives 2 where rounding half up would give 3, while
// 3.5 gives 4 in both. -1.5 rounds to -2 but is stored as 0, so negative money is held at zero.
INSTANTIATE_TEST_SUITE_P(GameProgressionDatabase, MoneyRounding,
                         ::testing::Values(MoneyCase{1234.5f, 1234}, MoneyCase{1235.5f, 1236}, MoneyCase{2.5f, 2},
                                           MoneyCase{3.5f, 4}, MoneyCase{-0.5f, 0}, MoneyCase{-1.5f, 0},
                                           MoneyCase{99.49f, 99}, MoneyCase{7.0f, 7}),
                         [](const ::testing::TestParamInfo<MoneyCase>& p) {
                             // Test names may hold only letters, digits and underscores, so the
                             // point and the minus sign are replaced: -1.5 stored as 0 becomes
                             // m1p500000To0.
                             std::string name = std::to_string(p.param.money) + "To" + std::to_string(p.param.stored);
                             for (char& c : name)
                                 if (c == '.') c = 'p';
                                 else if (c == '-') c = 'm';
                             return name;
                         });

TEST_F(ProgressionFile, MoneyIsReadOnceFromThePreferencesAndAddsUp) {
    // Written before the run exists, because the database reads the key once and then works from
    // its own value.
    PlayerPrefs::SetInt("Money", 300);
    GameRun& run = Relaunch();
    GameProgressionDatabase* db = run.Db();
    EXPECT_EQ(db->Money.Value(), 300.0f);
    db->Money.SetValue(db->Money.Value() + 120.5f);  // a reward
    // 300 + 120.5 is 420.5, a tie that goes to the even 420.
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 420);
    db->Money.SetValue(db->Money.Value() - 20.0f);  // an upgrade
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 400) << "400.5 rounds to even";
    // The stored 420 minus 20 would also give 400, so only this check shows that the sum went on
    // from the exact 420.5.
    EXPECT_FLOAT_EQ(db->Money.Value(), 400.5f) << "the float stays in memory";
    PlayerPrefs::SetInt("Money", 1);  // written behind its back: the database keeps its own value
    EXPECT_FLOAT_EQ(db->Money.Value(), 400.5f);
}

TEST_F(ProgressionFile, MoneyChangesAreNotSavedWhileTheDatabaseIsDisabledButAreAtQuit) {
    GameRun& run = Relaunch();
    GameProgressionDatabase* db = run.Db();
    // Disabling cuts the save on change, but the new value still lands in memory. Enabling again
    // makes the next change save as before.
    db->SetEnabled(false);
    db->Money.SetValue(50.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), -1);
    db->SetEnabled(true);
    db->Money.SetValue(60.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), 60);
    db->SetEnabled(false);
    db->Money.SetValue(75.5f);
    // Quit writes the money even though the database is disabled: 75.5 is a tie and goes to the
    // even 76.
    run.Host().GetEngine().Quit();
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), 76);
    // The engine that has already quit is still held, so Relaunch quits it a second time and the
    // 76 has to survive that. The new run reads the rounded 76, as the half was not stored.
    Relaunch();
    EXPECT_EQ(Run().Db()->Money.Value(), 76.0f);
}

TEST_F(ProgressionFile, MoneyThatIsNotANumberIsRefusedAndTheStoredMoneyKept) {
    PlayerPrefs::SetInt("Money", 900);
    GameRun& run = Relaunch();
    run.Host().Logs().Clear();
    run.Db()->Money.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 900);
    EXPECT_EQ(run.Host().Logs().Count(Platform::LogLevel::Error, "Money nan is not a finite number"), 1);
    // Infinity equals itself, unlike NaN, so a test for NaN alone would let it through.
    run.Db()->Money.SetValue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 900);
}

TEST_F(ProgressionFile, HandEditedValuesBelowWhatTheGameKeepsReadAsZeroWithOneWarningNamingTheKey) {
    PlayerPrefs::SetInt("Money", -1000);
    SaveStore::Save<int>("PassedLevels", -7);
    SaveStore::Save<int>("CompletedLevelsPerSession", -3);
    SaveStore::Save<int>("ReloadsCount", -2);
    // The steps of Relaunch by hand, without a quit as no run exists yet. Here the run is a local,
    // destroyed before the members of the fixture.
    LaunchSystem::ResetLaunchGuard();
    save_.Reopen();
    GameRun run(1);
    GameProgressionDatabase* db = run.Db();
    // Drops what the first frame logged, the money warning included. The two counters below are
    // first read in the loop, and three reads of each must leave one warning.
    run.Host().Logs().Clear();
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(db->PassedLevels.Value(), 0);
        EXPECT_EQ(db->Reloads.Value(), 0);
    }
    EXPECT_EQ(db->Money.Value(), 0.0f) << "read in the scene's first frame, with its warning then";
    for (const char* key : {"\"PassedLevels\" is -7", "\"ReloadsCount\" is -2"})
        EXPECT_EQ(run.Host().Logs().Count(Platform::LogLevel::Warning, key), 1) << key;
    // The session count was reset at launch; a win counts from the clamped values and writes them sound.
    run.Machine()->Push<Tessel::Core::RunningState>();
    // Counts 0 + 1 = 1 and not -7 + 1 = -6, and the 25 added below likewise starts from 0 and not
    // from -1000.
    run.Machine()->Push<Tessel::Core::WinState>();
    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", -1), 1);
    db->AddMoney(25);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 25);
}

TEST_F(ProgressionFile, AStoredNegativeMoneyReadsAsZeroWithAWarning) {
    PlayerPrefs::SetInt("Money", -1000);
    TestHost host;
    auto* db = host.CreateObject("Db")->AddComponent<GameProgressionDatabase>();
    // The first read loads and clamps the value. ExactMoney then uses the same loaded value, so
    // the warning appears once and not twice.
    EXPECT_EQ(db->Money.Value(), 0.0f);
    EXPECT_EQ(db->ExactMoney(), 0.0);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Warning, "Saved \"Money\" is -1000, below 0"), 1);
}

TEST_F(ProgressionFile, MoneyStaysExactToTheUnitOverALongCareer) {
    // Past 2^24 = 16,777,216 a float no longer counts single units.
    PlayerPrefs::SetInt("Money", 16'777'000);
    GameRun& run = Relaunch();
    GameProgressionDatabase* db = run.Db();
    // Crosses 2^24 after 216 steps. A float total would stick there, since 16,777,216 + 1 rounds
    // back to 16,777,216, so the total has to be kept in a wider type.
    for (int i = 0; i < 1000; ++i) db->AddMoney(1);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 16'778'000);
    EXPECT_EQ(db->ExactMoney(), 16'778'000.0);
    // Each pair of steps adds 2,000,003 - 1,999,999 = 4, so 500 pairs add 2,000 and end at
    // 16,780,000. A small error in the large steps would show up in the sum.
    for (int i = 0; i < 1000; ++i) db->AddMoney(i % 2 == 0 ? 2'000'003 : -1'999'999);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 16'778'000 + 500 * 4);
    Relaunch();
    EXPECT_EQ(Run().Db()->ExactMoney(), 16'780'000.0);
    // Beyond what the stored int holds, the save keeps its largest value and says so.
    Run().Host().Logs().Clear();
    // The total passes 3,000,000,000 while an int ends at 2,147,483,647, so it has to be clamped
    // before the conversion, which is undefined for a double out of range.
    Run().Db()->AddMoney(3'000'000'000.0);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), std::numeric_limits<int>::max());
    EXPECT_EQ(Run().Host().Logs().Count(Platform::LogLevel::Warning, "outside what a save holds"), 1);
}

TEST_F(ProgressionFile, TheProgressResetShowsLevelOneAndFiveThousandInTheNextScene) {
    GameRun& run = Relaunch();
    // The win, the money, scene 2 and the reload count give each of the five keys a value that
    // differs from what the reset writes, so each check below can fail.
    run.Machine()->Push<Tessel::Core::WinState>();
    run.Db()->Money.SetValue(77.0f);
    run.Load(2);
    SaveStore::Save<int>("ReloadsCount", 3);

    GameProgressionDatabase* old = run.Db();
    // This read is needed: money is loaded on first use, and without it the check after the reset
    // would load the new 5000.
    ASSERT_FLOAT_EQ(old->Money.Value(), 77.0f);  // read in this scene before the reset
    GameProgressionDatabase::Clear();
    EXPECT_FLOAT_EQ(old->Money.Value(), 77.0f) << "objects in memory are not touched";
    EXPECT_EQ(SaveStore::Load<int>("ReloadsCount", -1), 0);
    EXPECT_EQ(SaveStore::Load<int>("CompletedLevelsPerSession", -1), 0);
    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", -1), 0);
    EXPECT_EQ(SaveStore::Load<int>("LastSceneNumber", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), 5000);

    // Goes to the boot scene because a level scene would overwrite the reset LastSceneNumber. The
    // old database still held 77, and leaving its scene must not write that over the 5000.
    run.Load(0);
    EXPECT_EQ(run.Db()->PassedLevels.Value() + 1, 1);
    EXPECT_EQ(run.Db()->Money.Value(), 5000.0f);
    EXPECT_EQ(run.Db()->LastSceneNumber.Value(), 1);
}

TEST(GameProgressionDatabase, ResetLevelsPerSessionCreatesADatabaseWhenTheSceneHasNone) {
    Platform::ScopedSaveDatabase save;
    ScopedCoreSettings settings;
    TestHost host;
    SaveStore::Save<int>("CompletedLevelsPerSession", 4);
    // Called with no database in the scene: the call makes one to do the work, and the object's
    // name marks it as made at runtime.
    GameProgressionDatabase::ResetLevelsPerSession();
    EXPECT_EQ(SaveStore::Load<int>("CompletedLevelsPerSession", -1), 0);
    auto* db = host.GetEngine().FindObjectOfType<GameProgressionDatabase>();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetSceneObject()->Name(), "GameProgressionDatabase [created at runtime]");
}

TEST(GameProgressionDatabase, ResetLevelsPerSessionWritesTheStoreWhenNoDatabaseMayBeCreated) {
    Platform::ScopedSaveDatabase save;
    ScopedCoreSettings settings(/*lazyRuntimeCreationEnabled=*/false);
    TestHost host;
    SaveStore::Save<int>("CompletedLevelsPerSession", 4);
    // With creation switched off the same call has to write the zero through the store itself and
    // leave no object behind.
    GameProgressionDatabase::ResetLevelsPerSession();
    EXPECT_EQ(SaveStore::Load<int>("CompletedLevelsPerSession", -1), 0);
    EXPECT_EQ(host.GetEngine().FindObjectOfType<GameProgressionDatabase>(), nullptr);
}

TEST(GameProgressionDatabase, WinsAreCountedThroughTheMachineTheDatabaseIsBoundTo) {
    Platform::ScopedSaveDatabase save;
    TestHost host;
    // The machine exists before the database is added, so the database can bind to it. No frame
    // runs in this test, so the count cannot depend on the scene having started.
    auto* machine = host.CreateObject("GameStateMachine")->AddComponent<GameStateMachine>();
    auto* db = host.CreateObject("Db")->AddComponent<GameProgressionDatabase>();
    EXPECT_EQ(db->StateMachine(), machine);
    machine->Push<Tessel::Core::WinState>();
    // WinState may not follow WinState, so the machine notifies nobody and the database hears of
    // one win.
    machine->Push<Tessel::Core::WinState>();  // refused: counted once
    EXPECT_EQ(db->PassedLevels.Value(), 1);
    EXPECT_EQ(db->CompletedLevelsPerSession.Value(), 1);
}

}  // namespace
}  // namespace FlowTests
