// The ghost of the best run, on the real Level_1: a race records its run; the next race of the level
// replays it by the same simulation and the ghost crosses the line on the recorded frame; the run
// survives a relaunch; an upgrade, another car or the switch drops or hides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "cars/Car.h"
#include "cars/CarParameter.h"
#include "cars/Ghost.h"
#include "hud/race/RaceProgressStrip.h"
#include "flow/LaunchSystem.h"
#include "kit/utilities/DMath.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/WindowHost.h"
#include "platform/ui/UI.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveDatabase.h"
#include "runtime/Refs.h"
#include "runtime/ZellCacheCore.h"
#include "tests/host/TestHost.h"

namespace {

using namespace Platform;
using Kavo::Source::Cars::GhostDriver;
using Kavo::Source::Cars::GhostRun;
using Kavo::Source::Cars::GhostStore;

class Ghosts : public ::testing::Test {
protected:
    void SetUp() override { App::RegisterGameTypes(); }
    void TearDown() override { GhostStore::SetCommandLineEnabled(true); }

    struct Race {
        std::optional<App::RaceReport> report;
        int ghostCrossedAt = -1;
        bool ghostShown = false;
        // What the progress strip showed of the ghost: its mark's farthest place and its label.
        bool ghostMarked = false;
        float ghostMarkFarthest = 0;
        std::string ghostLabel;
        std::optional<GhostRun> best;
    };

    // One launch of a level (Level_1 unless said) on the save, played by `style` from `seed` until its
    // report.
    Race Play(App::AutoplayStyle style, std::uint32_t seed, const std::string& scene = "Level_1") {
        Race race;
        Testing::TestHost host;
        Engine& engine = host.GetEngine();
        Random::InitState(seed);
        Tessel::Utilities::DMath::SetLaunchSeed(seed);
        Tessel::Core::LaunchSystem::ResetLaunchGuard();
        Kavo::Global::Cache::ZellCacheCore::Reset();
        ::Source::Code::References::Refs::Reset();
        App::InstallGameSystems(engine);
        HostOptions options;
        options.headless = true;
        InstallPlatformSystems(engine, options);
        SceneManager::Install(engine);
        auto* autoplay = engine.AddSystem<App::Autoplay>(style, seed);
        EXPECT_TRUE(engine.LoadSceneNow(engine.BuildIndexOf(scene)));
        auto* driver = FindObjectOfType<GhostDriver>();
        EXPECT_NE(driver, nullptr);
        auto* strip = FindObjectOfType<Kavo::Source::Cars::RaceProgressStrip>();
        EXPECT_NE(strip, nullptr);
        for (int frame = 0; frame < 3000 && autoplay->Reports().empty(); ++frame) {
            host.Step();
            if (driver && driver->Replaying()) race.ghostShown = true;
            RectTransform* mark = strip ? strip->ghostMark.Get() : nullptr;
            if (mark && mark->GetSceneObject()->ActiveInHierarchy()) {
                race.ghostMarked = true;
                race.ghostMarkFarthest = std::max(race.ghostMarkFarthest, mark->anchorMin.x);
                if (Text* label = strip->ghostTime.Get()) race.ghostLabel = label->text;
            }
        }
        // Past the report, so a ghost slower than the player also reaches the line.
        host.Step(300);
        if (!autoplay->Reports().empty()) race.report = autoplay->Reports().front();
        if (driver) race.ghostCrossedAt = driver->CrossedAtFrame();
        race.best = GhostStore::Best(scene);
        EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0);
        engine.Quit();
        return race;
    }

    // On disk, so a relaunch (Reopen) keeps what was saved.
    static std::filesystem::path SaveDir() {
        auto dir = std::filesystem::temp_directory_path() /
                   ("dragrace-ghost-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        return dir;
    }
    ScopedSaveDatabase save{SaveDir()};
};

TEST_F(Ghosts, ARecordedRunIsReplayedByTheSameSimulationAndCrossesOnItsRecordedFrame) {
    Race first = Play(App::AutoplayStyle::Perfect, 3);
    ASSERT_TRUE(first.report && first.report->won);
    ASSERT_TRUE(first.best) << "the first run is the best so far";
    EXPECT_FALSE(first.ghostShown) << "no ghost before any run";
    EXPECT_FALSE(first.ghostMarked) << "nor its mark on the progress strip";
    const GhostRun recorded = *first.best;
    EXPECT_EQ(recorded.car, "Hatch");
    EXPECT_EQ(recorded.events.size(), 8u) << "four shifts and four turbos";
    EXPECT_NEAR(recorded.finishTime, first.report->raceTime, 0.02f);

    // Another player, another seed: the ghost still drives exactly the recorded race.
    Race second = Play(App::AutoplayStyle::Good, 99);
    ASSERT_TRUE(second.report);
    EXPECT_TRUE(second.ghostShown);
    EXPECT_EQ(second.ghostCrossedAt, recorded.finishFrame) << "the replay finishes on the recorded frame";
    // The strip follows the ghost to the line (the good shifter is still racing when it crosses) and
    // gives its time.
    EXPECT_TRUE(second.ghostMarked);
    EXPECT_GT(second.ghostMarkFarthest, 0.97f);
    std::string label;
    Kavo::Source::Cars::RaceProgressStrip::FormatGhostTime(recorded.finishTime, label);
    EXPECT_EQ(second.ghostLabel, label);
    ASSERT_TRUE(second.best);
    EXPECT_EQ(second.best->finishFrame, recorded.finishFrame) << "a slower run does not replace the best";
}

TEST_F(Ghosts, AGhostDrawsItsDriftsFromItsOwnStreamAndStillCrossesOnItsRecordedFrame) {
    // Level_9 has two drift zones: each entry draws the cut from the entering car's stream, so the
    // ghost cuts as the recorded car did whatever the player beside it draws.
    Race first = Play(App::AutoplayStyle::Perfect, 4, "Level_9");
    ASSERT_TRUE(first.report);
    ASSERT_TRUE(first.best);
    Race second = Play(App::AutoplayStyle::Random, 98, "Level_9");
    EXPECT_TRUE(second.ghostShown);
    EXPECT_EQ(second.ghostCrossedAt, first.best->finishFrame);
}

TEST_F(Ghosts, TheBestRunSurvivesARelaunchAndAnUpgradeDropsIt) {
    Play(App::AutoplayStyle::Perfect, 3);
    save.Reopen();
    ASSERT_TRUE(GhostStore::Best("Level_1")) << "kept in the save";
    // An upgrade of the car the run was made with: the run no longer matches, and goes.
    const std::string key = std::string("Hatch_") + "MaxSpeed";
    PlayerPrefs::SetFloat(key, 101.6f);
    LogCapture logs;
    Race upgraded = Play(App::AutoplayStyle::Good, 5);
    EXPECT_FALSE(upgraded.ghostShown);
    EXPECT_TRUE(logs.Contains("Ghost of Level_1 dropped: the car was upgraded since"));
    EXPECT_FALSE(upgraded.best && upgraded.best->parameters[0] == 100.0f) << "the old run is gone";
}

TEST_F(Ghosts, ARunMadeOnAnotherStripIsDroppedForTheStripEvenIfTheCarDiffersToo) {
    Play(App::AutoplayStyle::Perfect, 3);
    std::optional<GhostRun> run = GhostStore::Best("Level_1");
    ASSERT_TRUE(run);
    // As a run kept from before the strips and speeds were in metres.
    run->track = "length 1100.000, lanes 4.800 apart";
    run->parameters[0] = 250.0f;
    GhostStore::Forget("Level_1");
    ASSERT_TRUE(GhostStore::Offer(*run));
    LogCapture logs;
    Race next = Play(App::AutoplayStyle::Good, 5);
    EXPECT_FALSE(next.ghostShown);
    EXPECT_TRUE(logs.Contains("Ghost of Level_1 dropped: the strip changed"));
}

TEST_F(Ghosts, TheSwitchAndTheCommandLineHideTheGhost) {
    Play(App::AutoplayStyle::Perfect, 3);
    PlayerPrefs::SetInt(GhostStore::kSettingKey, 0);
    const Race off = Play(App::AutoplayStyle::Good, 5);
    EXPECT_FALSE(off.ghostShown);
    EXPECT_FALSE(off.ghostMarked);
    PlayerPrefs::SetInt(GhostStore::kSettingKey, 1);
    GhostStore::SetCommandLineEnabled(false);
    EXPECT_FALSE(Play(App::AutoplayStyle::Good, 5).ghostShown);
    GhostStore::SetCommandLineEnabled(true);
    EXPECT_TRUE(Play(App::AutoplayStyle::Good, 5).ghostShown);
}

TEST(GhostRuns, ARunSurvivesItsTextAndBrokenTextIsRefusedWithTheReason) {
    GhostRun run;
    run.scene = "Level_2";
    run.track = "length 460.000, lanes 4.800 apart";
    run.car = "Viper";
    run.parameters = {112, 3600, 60, 1, 0.5f, 0.25f, 7, 0.4f, 0};
    run.seed = 77;
    run.finishFrame = 800;
    run.finishTime = 800.0f / 75;
    run.events = {{218, GhostRun::Input::Shift}, {220, GhostRun::Input::Turbo}};
    std::string error;
    std::optional<GhostRun> back = GhostRun::FromJson(run.ToJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->ToJson(), run.ToJson());
    for (const char* bad : {"", "{}", R"({"version": 9})", "not json"}) {
        EXPECT_FALSE(GhostRun::FromJson(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    std::string broken = run.ToJson();
    broken.replace(broken.find("\"turbo\""), 7, "\"jump\"");
    EXPECT_FALSE(GhostRun::FromJson(broken, error));
    EXPECT_NE(error.find("unknown input 'jump'"), std::string::npos) << error;
}

}  // namespace
