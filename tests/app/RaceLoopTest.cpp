// Races in a row: the finish windows template of the level scenes, tapped through by the series the
// way a player taps (claim then next level after a win, retry after a loss), the line it writes and the
// --races flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/Options.h"
#include "app/RaceLoop.h"
#include "flow/ClaimRewardOnClick.h"
#include "kit/ui/UISettings.h"
#include "platform/data/Data.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UI.h"
#include "tests/flow/LevelTestSupport.h"

namespace {

using Platform::SceneObject;

// Level scenes built in code that carry the finish windows template of the game's data.
class RaceSeries : public ::testing::Test {
protected:
    // The scene at index 0 gets no finish windows; every later one does. The game's types are
    // registered before a test begins a level. At 50 frames a second the win window's 0.5 s delay
    // lasts 25 frames and the lose window's 0.3 s lasts 15, which the step counts in the tests
    // rely on.
    explicit RaceSeries(int races = 2)
        : game([](int index, const std::string&) {
                   if (index > 0) Platform::Instantiate("FinishWindows");
               },
               4, Platform::EngineConfig{.targetFrameRate = 50}) {
        App::RegisterGameTypes();
        game.Engine().AddSystem<Platform::UiSystem>();
        uiSettings.winWindowOpenDelay = 0.5f;
        uiSettings.loseWindowOpenDelay = 0.3f;
        Tessel::UI::UISettings::SetInstance(&uiSettings);
        // The offset of 100 and the 7 for level 1 make the 107 that the win test expects to be
        // paid.
        game.Settings().winReward._startOffset = 100;
        game.Settings().winReward._chunks = {{7, 1}};  // +7 from level 1
        game.Settings().loadNextSceneDelayForClaimButton = 0.5f;
        loop = game.Engine().AddSystem<App::RaceLoop>(races);
        // Keeps a copy of each report, in the order written, for the tests to read after stepping.
        loop->onReport = [this](const App::LoopRaceReport& r) { reports.push_back(r); };
    }
    // The shared instance points at a member of this fixture, so it is cleared before that member
    // is destroyed. Otherwise a later test could reach freed memory.
    ~RaceSeries() override { Tessel::UI::UISettings::SetInstance(nullptr); }

    // Searches only below the FinishWindows root of the active scene and gives null when the name
    // is not there. The result belongs to that scene, so look it up again after a load.
    SceneObject* Named(const std::string& name) {
        for (Platform::Transform* root : game.Engine().ActiveScene()->RootTransforms())
            if (root->GetSceneObject()->Name() == "FinishWindows")
                if (Platform::Transform* t = root->Find(name)) return t->GetSceneObject();
        return nullptr;
    }
    // Steps until the series has written `count` lines, at most `frames` frames.
    void StepUntilReports(std::size_t count, int frames = 500) {
        // Running out of frames is not a failure here, so callers assert the number of reports
        // right afterwards. The 500 frames are 10 seconds of game time.
        for (int i = 0; i < frames && reports.size() < count; ++i) game.Host().Step();
    }
    // Stands in for the result an autoplayer would hand over. The scene is the active one, the
    // level is always 1, and money is left for the series to fill in.
    App::RaceReport Finished(bool won) {
        App::RaceReport r;
        r.scene = game.ActiveName();
        r.level = 1;
        r.won = won;
        return r;
    }

    FlowTests::LevelGame game;
    Tessel::UI::UISettings uiSettings;
    App::RaceLoop* loop = nullptr;
    std::vector<App::LoopRaceReport> reports;
};

TEST_F(RaceSeries, TheWinWindowOpensAfterItsDelayAndTheLoseWindowStaysShut) {
    game.Begin(1);
    SceneObject* win = Named("WinWindow");
    SceneObject* lose = Named("LoseWindow");
    ASSERT_NE(win, nullptr);
    ASSERT_NE(lose, nullptr);
    EXPECT_FALSE(win->ActiveInHierarchy());
    EXPECT_FALSE(lose->ActiveInHierarchy());
    game.Machine()->Push<Tessel::Core::RunningState>();
    game.Machine()->Push<Tessel::Core::WinState>();
    // The first step stops at 0.4 s, short of the 0.5 s delay; the next brings the total to 0.6 s,
    // just past it.
    game.Host().StepSeconds(0.4f);
    EXPECT_FALSE(win->ActiveInHierarchy());
    game.Host().StepSeconds(0.2f);
    EXPECT_TRUE(win->ActiveInHierarchy());
    EXPECT_FALSE(lose->ActiveInHierarchy());
}

TEST_F(RaceSeries, AWinIsClaimedThroughTheWinWindowAndReportsTheRewardPaidAndTheNextLevel) {
    game.Begin(1);
    game.Machine()->Push<Tessel::Core::RunningState>();
    game.Machine()->Push<Tessel::Core::WinState>();
    loop->RaceFinished(Finished(true));
    // The claim is tapped once its window is open; the pick-up shows the reward before the load.
    Tessel::ClaimRewardOnClick* claim = nullptr;
    // Ends on the frame the claim goes through, or after 100 frames (2 s) without one. The
    // component is looked up again after each step and may be null until it is found, so null is
    // tested first.
    for (int i = 0; i < 100 && !(claim && claim->IsClaimed); ++i) {
        game.Host().Step();
        claim = game.Engine().FindObjectOfType<Tessel::ClaimRewardOnClick>();
    }
    // Read the claim now, before more stepping: the next level loads 0.5 s after the claim, and
    // this component goes with the old scene.
    ASSERT_NE(claim, nullptr);
    EXPECT_TRUE(claim->IsClaimed);
    StepUntilReports(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].next, "Level_2");
    EXPECT_EQ(game.ActiveName(), "Level_2");
    EXPECT_FLOAT_EQ(reports[0].reward, 107.0f);
    // Finished() set no money, so this amount was filled in by the series from the balance after
    // the claim.
    EXPECT_FLOAT_EQ(reports[0].race.money, 107.0f);
    EXPECT_FLOAT_EQ(game.Db()->Money.Value(), 107.0f);
    EXPECT_EQ(loop->RacesDone(), 1);
    // The fixture's series is two races long, so one finished race must not stop the engine.
    EXPECT_FALSE(game.Engine().QuitRequested());
}

TEST_F(RaceSeries, ALossIsRetriedThroughTheRetryButtonAndPaysNothing) {
    game.Begin(2);
    game.Machine()->Push<Tessel::Core::RunningState>();
    game.Machine()->Push<Tessel::Core::LoseState>();
    loop->RaceFinished(Finished(false));
    StepUntilReports(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].next, "Level_2");
    // Built once when the test began and once more by the retry, which tells a real reload from
    // simply staying in the scene.
    EXPECT_EQ(game.Builds("Level_2"), 2);
    EXPECT_FLOAT_EQ(reports[0].reward, 0.0f);
    EXPECT_FLOAT_EQ(game.Db()->Money.Value(), 0.0f);
}

// TEST_F creates its fixture without arguments, so a different number of races needs a subclass
// that passes it on.
class OneRaceSeries : public RaceSeries {
protected:
    OneRaceSeries() : RaceSeries(1) {}
};

TEST_F(OneRaceSeries, TheEngineIsAskedToStopOnceTheLastRaceHasLedToItsScene) {
    game.Begin(3);
    game.Machine()->Push<Tessel::Core::RunningState>();
    game.Machine()->Push<Tessel::Core::LoseState>();
    loop->RaceFinished(Finished(false));
    StepUntilReports(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(game.Engine().QuitRequested());
    // A report after the last race is ignored.
    loop->RaceFinished(Finished(false));
    // 60 frames are 1.2 s, four times the lose window's delay, so a second report would have had
    // time to appear.
    game.Host().Step(60);
    EXPECT_EQ(reports.size(), 1u);
}

TEST(LoopReport, TheRaceLineGainsTheRewardAndTheNextSceneQuoted) {
    App::LoopRaceReport r;
    r.race.scene = "Level_10";
    r.race.level = 10;
    r.race.won = true;
    r.race.money = 2100;
    r.race.passedLevels = 10;
    r.reward = 300;
    r.next = "Odd \"name\"";
    const std::string line = App::LoopReportToJson(r);
    const std::string race = App::ReportToJson(r.race);
    // The last character of the race line, its closing brace, is left out of the comparison,
    // because the longer line goes on from there with its own fields.
    EXPECT_EQ(line.substr(0, race.size() - 1), race.substr(0, race.size() - 1));
    // The reward is written with three decimals, and quotes inside the scene name are escaped so
    // that the line stays valid JSON.
    EXPECT_EQ(line.substr(race.size() - 1), ", \"reward\": 300.000, \"next\": \"Odd \\\"name\\\"\"}");
}

TEST(RacesFlag, ParsesWithAnAutoplayerAndIsRefusedOtherwise) {
    struct Case {
        std::vector<const char*> args;
        int exitCode;
        int races;
        std::string message;
    };
    // Without the flag races is 0, though typing 0 is refused. For refused lines the message is
    // only a part that the output must contain, and the races column is not read.
    const std::vector<Case> cases = {
        {{"dragrace", "--races", "12", "--autoplay", "perfect"}, 0, 12, ""},
        {{"dragrace", "--autoplay", "perfect"}, 0, 0, ""},
        {{"dragrace", "--races", "3"}, 2, 0, "--races needs --autoplay"},
        {{"dragrace", "--races", "0", "--autoplay", "good"}, 2, 0, "--races"},
        {{"dragrace", "--races", "many", "--autoplay", "good"}, 2, 0, "--races"},
    };
    for (const Case& c : cases) {
        const App::ParseResult parsed = App::ParseOptions(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(parsed.exitCode, c.exitCode) << parsed.output;
        if (c.exitCode == 0) {
            ASSERT_TRUE(parsed.options);
            EXPECT_EQ(parsed.options->races, c.races);
        } else {
            EXPECT_FALSE(parsed.options);
            EXPECT_NE(parsed.output.find(c.message), std::string::npos) << parsed.output;
            EXPECT_EQ(parsed.output.find('\n'), std::string::npos) << parsed.output;
        }
    }
}

}  // namespace
