// Scene and level loading: level numbers to scene names with their corrections, the loading routine of
// a level scene (state, waits, tween clearing), the loop after the last level, the debug reload key,
// the boot scene's resume and the fade-out.
#include "flow/SceneLoader.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "flow/LevelLoaders.h"
#include "platform/engine/Random.h"
#include "platform/save/SaveStore.h"
#include "tests/flow/LevelTestSupport.h"

namespace FlowTests {
namespace {
using Platform::LogLevel;
using Platform::SaveStore;
using Tessel::Core::SceneLoader;

// One request with the scene it must end in and how often each of the two corrections must be
// reported. A number in range expects 0 and 0, a corrected one expects a single error of the
// matching kind.
struct LoadLevelCase {
    int requested;
    std::string expectedScene;
    int lessThanOneErrors;
    int moreThanCountErrors;
};
std::ostream& operator<<(std::ostream& os, const LoadLevelCase& c) { return os << "LoadLevel(" << c.requested << ")"; }

class LoadLevelWithTenScenes : public ::testing::TestWithParam<LoadLevelCase> {};

TEST_P(LoadLevelWithTenScenes, LoadsTheNamedLevelOrLevelOneWithItsMessage) {
    const LoadLevelCase& c = GetParam();
    LevelGame game;
    game.Begin(0);
    // Ten scenes less the boot scene. That makes 9 the highest number that needs no correction and
    // 10 the first one that is too high.
    ASSERT_EQ(SceneLoader::CountOfLevelsInGame(), 9);
    game.Logs().Clear();

    // The request is made from the boot scene, which has no Level, so a single frame is enough for
    // the load.
    game.Loader()->LoadLevel(c.requested);
    game.Host().Step();

    EXPECT_EQ(game.ActiveName(), c.expectedScene);
    EXPECT_EQ(game.Logs().Count(LogLevel::Error, SceneLoader::LessThanOneMessage), c.lessThanOneErrors);
    EXPECT_EQ(game.Logs().Count(LogLevel::Error, SceneLoader::MoreThanCountMessage), c.moreThanCountErrors);
    // The total must equal the two expected counts, which rules out any further error beside the
    // correction.
    EXPECT_EQ(game.Logs().Count(LogLevel::Error), c.lessThanOneErrors + c.moreThanCountErrors) << "nothing else is reported";
}

INSTANTIATE_TEST_SUITE_P(SceneLoader, LoadLevelWithTenScenes,
                         ::testing::Values(LoadLevelCase{9, "Level_9", 0, 0}, LoadLevelCase{1, "Level_1", 0, 0},
                                           LoadLevelCase{10, "Level_1", 0, 1}, LoadLevelCase{0, "Level_1", 1, 0},
                                           LoadLevelCase{-3, "Level_1", 1, 0}));

// The other tests find the messages through these constants and would pass with any wording, so
// the text itself is pinned here.
TEST(SceneLoader, TheMessagesReadExactly) {
    EXPECT_STREQ(SceneLoader::LessThanOneMessage, "You tried to load level with number less than 1! I wll load level 1");
    EXPECT_STREQ(SceneLoader::MoreThanCountMessage,
                 "You tried to load level more than count of levels in game! I will load 1 level");
}

TEST(SceneLoader, SceneNamesUseThePrefixOfTheCoreSettings) {
    LevelGame game([](int, const std::string&) {}, 4);
    game.Settings().levelScenePrefix = "Stage_";
    auto scenes = std::make_shared<Platform::CodeSceneSource>();
    scenes->Add("Boot", [] { Platform::SceneObject::Create("Systems")->AddComponent<SceneLoader>(); });
    scenes->Add("Stage_1", [] {});
    scenes->Add("Stage_2", [] {});
    // Replaces the list that LevelGame built, whose scenes are named Level_n. It has to happen
    // before Begin, so that index 0 means the new boot scene; level 2 then becomes Stage_ plus 2.
    game.Engine().SetSceneSource(scenes);
    game.Begin(0);
    game.Loader()->LoadLevel(2);
    game.Host().Step();
    EXPECT_EQ(game.ActiveName(), "Stage_2");
}

TEST(SceneLoader, LeavesTheBootSceneAtOnceWithoutAnyState) {
    LevelGame game;
    game.Begin(0);
    // Long enough that one frame could not get past them. The load still happens in the next Step,
    // so neither delay is used in the boot scene.
    game.Settings().veryFirstNextLevelLoadDelay = 5;
    game.Settings().levelTransitionDuration = 5;
    game.Loader()->LoadLevel(3);
    // The boot scene's database made a machine of its own on demand; nothing was pushed on it.
    EXPECT_EQ(game.LastState(), "") << "no state is pushed";
    game.Host().Step();
    EXPECT_EQ(game.ActiveName(), "Level_3") << "no wait in a scene without a Level";
}

TEST(SceneLoader, ALevelSceneAnnouncesSceneLoadingThenWaitsBothDelaysThenLoads) {
    // Four frames a second make each Step 0.25 s, so the two delays, 0.5 + 0.75 = 1.25 s, take
    // five frames. After four steps the old scene is still active, and after six, at 1.5 s, the
    // new one is.
    LevelGame game([](int, const std::string&) {}, 10, Platform::EngineConfig{.targetFrameRate = 4});
    game.Settings().veryFirstNextLevelLoadDelay = 0.5f;
    game.Settings().levelTransitionDuration = 0.75f;
    game.Begin(3);
    ASSERT_EQ(game.LastState(), "AwaitingState");

    int postgame = 0;
    // Subscribed before the request, because the state is pushed inside LoadLevel itself and not
    // in a later frame.
    game.Machine()->On<Tessel::Core::SceneLoading>([&postgame] { ++postgame; });
    game.Loader()->LoadLevel(4);
    EXPECT_EQ(game.LastState(), "SceneLoading") << "pushed at once";
    EXPECT_EQ(postgame, 1);
    EXPECT_TRUE(game.Loader()->_isSceneLoading);

    game.Host().Step(4);  // 1 s of the 1.25 s
    EXPECT_EQ(game.ActiveName(), "Level_3");
    game.Host().Step(2);
    EXPECT_EQ(game.ActiveName(), "Level_4");
    EXPECT_EQ(game.LastState(), "AwaitingState") << "the new scene has its own machine";
}

TEST(SceneLoader, NothingIsAcceptedWhileTheSceneWaitsOutItsTransition) {
    LevelGame game;
    game.Settings().levelTransitionDuration = 1;
    game.Begin(2);
    game.Loader()->LoadLevel(3);
    game.Logs().Clear();
    // No frame has run since the request, so this reaches the machine of the scene being left. The
    // refused push leaves the history as it was and logs one error.
    game.Machine()->Push<Tessel::Core::WinState>();
    EXPECT_EQ(game.LastState(), "SceneLoading");
    EXPECT_EQ(game.Logs().Count(LogLevel::Error, "WinState can't go after SceneLoading"), 1);
}

// The first request wins. All three ways to ask for a scene are tried during the wait, and none of
// them replaces the target, adds a second SceneLoading or writes to the log.
TEST(SceneLoader, RequestsWhileALoadIsUnderWayAreIgnoredSilently) {
    LevelGame game;
    game.Settings().levelTransitionDuration = 0.5f;
    game.Begin(2);
    game.Loader()->LoadLevel(5);
    game.Logs().Clear();
    game.Loader()->LoadLevel(7);
    game.Loader()->ReloadCurrentScene();
    game.Loader()->LoadScene("Level_8");
    EXPECT_EQ(game.Logs().Entries().size(), 0u);
    EXPECT_EQ(game.Machine()->Count<Tessel::Core::SceneLoading>(), 1);
    game.Host().StepSeconds(0.6f);
    EXPECT_EQ(game.ActiveName(), "Level_5");
}

TEST(SceneLoader, ClearsEveryTweenBeforeTheLoadWhenAsked) {
    LevelGame game;
    game.Begin(2);
    // Static, so that the lambdas can use it without a capture and it outlives the engine. A local
    // declared after game would be destroyed first, while the engine still held a tween writing to
    // it.
    static float value = 0;
    Platform::Tweens::To([] { return value; }, [](float v) { value = v; }, 1.0f, 100.0f);
    ASSERT_EQ(Platform::TweenManager::Current().ActiveCount(), 1);
    game.Loader()->LoadLevel(3);
    // No Step comes between the request and this check: the tweens are cleared inside LoadLevel,
    // before the scene changes.
    EXPECT_EQ(Platform::TweenManager::Current().ActiveCount(), 0);
}

TEST(SceneLoader, KeepsTweensWhenClearingIsSwitchedOff) {
    LevelGame game;
    game.Settings().clearTweensOnSceneExit = false;
    game.Begin(2);
    static float value = 0;
    Platform::Tweens::To([] { return value; }, [](float v) { value = v; }, 1.0f, 100.0f);
    game.Loader()->LoadLevel(3);
    game.Host().Step();
    EXPECT_EQ(game.ActiveName(), "Level_3");
    // Tweens belong to the engine's manager and not to a scene, so one that is not cleared keeps
    // running in the next level.
    EXPECT_EQ(Platform::TweenManager::Current().ActiveCount(), 1);
}

TEST(SceneLoader, ASceneWhoseLevelIsNumberedMinusOneStillLeavesThroughTheRoutine) {
    LevelGame game;
    // Has to be set before Begin, since the number is written while the scene is built. What sends
    // the load through the routine is that the scene has a Level, whatever number it carries.
    game.sceneNumberOverride[4] = -1;
    game.Begin(4);
    game.Loader()->LoadLevel(1);
    EXPECT_EQ(game.LastState(), "SceneLoading");
}

TEST(SceneLoader, ReloadLoadsTheActiveSceneAgain) {
    LevelGame game;
    game.Begin(6);
    ASSERT_EQ(game.Builds("Level_6"), 1);
    game.Loader()->ReloadCurrentScene();
    game.Host().Step();
    EXPECT_EQ(game.ActiveName(), "Level_6");
    // The active name is the same before and after a reload, so the number of builds is the proof
    // that the scene was really loaded again.
    EXPECT_EQ(game.Builds("Level_6"), 2);
}

TEST(SceneLoader, PressingRInTheBootSceneReloadsItWithinThatFrame) {
    LevelGame game;
    game.Settings().veryFirstNextLevelLoadDelay = 3;
    game.Begin(0);
    ASSERT_EQ(game.Builds("Boot"), 1);
    // PressKey is not followed by a Step, so the reload must be complete when it returns. The
    // delay of 3 s does not hold it back, as the boot scene has no Level.
    game.Host().PressKey(Platform::KeyCode::R);
    EXPECT_EQ(game.Builds("Boot"), 2);
    EXPECT_EQ(game.ActiveName(), "Boot");
}

TEST(SceneLoader, PressingRInALevelLeavesThroughTheRoutine) {
    LevelGame game;
    game.Settings().levelTransitionDuration = 10;
    game.Begin(2);
    game.Host().PressKey(Platform::KeyCode::R);
    // The same key takes the slow way here, because this scene has a Level: the state is pushed
    // first and the rebuild waits for the 10 s transition.
    EXPECT_EQ(game.LastState(), "SceneLoading");
    EXPECT_EQ(game.Builds("Level_2"), 1) << "still waiting out the transition";
}

TEST(SceneLoader, CountsTheLevelsAsTheBuildListLessTheBootScene) {
    LevelGame game([](int, const std::string&) {}, 4);
    game.Begin(1);
    EXPECT_EQ(SceneLoader::CountOfLevelsInGame(), 3);
    EXPECT_EQ(SceneLoader::CurrentSceneName(), "Level_1");
}

// ---- Level ----

TEST(Level, KnowsWhetherItIsTheLastScene) {
    LevelGame game;
    // With ten scenes the build indexes run from 0 to 9, so 8 is the nearest level that is not the
    // last.
    game.Begin(8);
    EXPECT_FALSE(game.Level()->IsLast());
    game.Begin(9);
    EXPECT_TRUE(game.Level()->IsLast());
}

TEST(Level, TheNextSceneOfAnInnerLevelIsTheFollowingNumber) {
    LevelGame game;
    game.Begin(5);
    EXPECT_EQ(game.Level()->GetNextSceneNumber(), 6);
}

TEST(Level, TheLastLevelRepeatsWhenScenesAreNotLooped) {
    LevelGame game;
    game.Settings().scenesLooped = false;
    game.Begin(9);
    // Asked repeatedly because the looped setting draws at random. With looping off the answer
    // must not vary.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(game.Level()->GetNextSceneNumber(), 9);
}

TEST(Level, TheLastLevelLoopsIntoTheRangeWithItsEndsHalfAsLikely) {
    LevelGame game;
    game.Begin(9);
    // A fixed seed makes the counts the same on every run. It is set after Begin, so numbers drawn
    // while the scene loads cannot shift the sequence.
    Platform::Random::InitState(12345);
    std::map<int, int> seen;
    // With 8000 draws the standard deviation of a share is about 0.005, so the tolerance of 0.03
    // is wide for chance but still tells 1/4 from an even 1/3. The expected shares are those of a
    // uniform value between 1 and 3 rounded to the nearest integer: widths 0.5, 1 and 0.5 out of
    // 2.
    const int draws = 8000;
    for (int i = 0; i < draws; ++i) ++seen[game.Level()->GetNextSceneNumber()];
    ASSERT_EQ(seen.size(), 3u) << "only 1, 2 and 3";
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 3);
    // About 1/4, 1/2, 1/4.
    EXPECT_NEAR(seen[1] / double(draws), 0.25, 0.03);
    EXPECT_NEAR(seen[2] / double(draws), 0.50, 0.03);
    EXPECT_NEAR(seen[3] / double(draws), 0.25, 0.03);
}

TEST(Level, TheLoopRangeEndsAreTruncatedBeforeTheDraw) {
    LevelGame game;
    // Truncation turns the ends into 2 and 4. Rounding them, or drawing between the untruncated
    // values and rounding, would give 3 to 5 instead.
    game.Settings().loopRangeLevel = {2.9f, 4.8f};
    game.Begin(9);
    Platform::Random::InitState(7);
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i) ++seen[game.Level()->GetNextSceneNumber()];
    EXPECT_EQ(seen.begin()->first, 2);
    EXPECT_EQ(seen.rbegin()->first, 4);
}

// The piece after the last underscore, or the whole name if there is none, must be an integer from
// end to end. An empty piece, trailing letters or a value beyond the range of int give -1, which
// stands for no number.
TEST(Level, ReadsTheActiveSceneNumberFromTheLastPieceOfTheName) {
    EXPECT_EQ(Tessel::Gameplay::Level::SceneNumberOf("Level_12"), 12);
    EXPECT_EQ(Tessel::Gameplay::Level::SceneNumberOf("My_Level_3"), 3);
    EXPECT_EQ(Tessel::Gameplay::Level::SceneNumberOf("7"), 7);
    EXPECT_EQ(Tessel::Gameplay::Level::SceneNumberOf("Boot"), -1);
    EXPECT_EQ(Tessel::Gameplay::Level::SceneNumberOf("Level_"), -1);
    EXPECT_EQ(Tessel::Gameplay::Level::SceneNumberOf("Level_3b"), -1);
    EXPECT_EQ(Tessel::Gameplay::Level::SceneNumberOf("Level_99999999999"), -1);

    LevelGame game;
    game.Begin(7);
    EXPECT_EQ(Tessel::Gameplay::Level::ActiveSceneNumber(), 7);
    EXPECT_EQ(Tessel::Gameplay::Level::ActiveScenePath(), "code/Level_7");
    game.Begin(0);
    EXPECT_EQ(Tessel::Gameplay::Level::ActiveSceneNumber(), -1);
}

// ---- The boot scene's resume ----

class BootResume : public ::testing::Test {
protected:
    // The extra runs after the standard objects of a scene, so the loader and the database are in
    // place when the resume component is added. Level scenes do not get it and stay where they
    // are.
    LevelGame game{[](int index, const std::string&) {
        if (index == 0) Platform::SceneObject::Create("Resume")->AddComponent<Tessel::Gameplay::LastLevelSceneLoader>();
    }};
};

// LevelGame keeps a save database of its own, so no scene number is stored when the boot scene
// starts.
TEST_F(BootResume, AFreshInstallStartsAtLevelOne) {
    game.Begin(0);
    game.Host().Step();
    EXPECT_EQ(game.ActiveName(), "Level_1");
}

TEST_F(BootResume, ResumesTheLevelSceneStartedLast) {
    game.Begin(6);
    // Starting the level is what stores its number. The default of 0 differs from 6, so a missing
    // entry would fail here and not further down.
    ASSERT_EQ(SaveStore::Load<int>("LastSceneNumber", 0), 6);
    game.Begin(0);
    game.Host().Step();
    EXPECT_EQ(game.ActiveName(), "Level_6");
}

TEST_F(BootResume, ASceneNumberedMinusOneIsResumedAsLevelOneWithTheFirstMessage) {
    game.sceneNumberOverride[4] = -1;
    game.Begin(4);
    // The number is saved as it stands, without a range check. The correction to level 1, with its
    // error, happens when the boot scene hands it to the loader.
    ASSERT_EQ(SaveStore::Load<int>("LastSceneNumber", 0), -1);
    game.Logs().Clear();
    game.Begin(0);
    game.Host().Step();
    EXPECT_EQ(game.ActiveName(), "Level_1");
    EXPECT_EQ(game.Logs().Count(LogLevel::Error, SceneLoader::LessThanOneMessage), 1);
}

// ---- The fade-out ----

TEST(SceneTransitionAnimations, ShowsTheFadeOutAfterTheFirstDelayOfUnscaledTime) {
    // Declared before game because the scene callback holds a reference to it. Each level scene
    // that is built points it at its own fade object.
    Platform::Ref<Platform::SceneObject> fade;
    LevelGame game(
        [&fade](int index, const std::string&) {
            if (index == 0) return;
            Platform::SceneObject* f = Platform::SceneObject::Create("FadeOut");
            f->SetActive(false);
            fade = f;
            Platform::SceneObject::Create("Transition")->AddComponent<Tessel::SceneTransitionAnimations>()->_fadeOut = f;
        },
        10, Platform::EngineConfig{.targetFrameRate = 10});
    game.Settings().veryFirstNextLevelLoadDelay = 0.5f;
    game.Settings().levelTransitionDuration = 1.0f;
    game.Begin(2);
    game.Host().Step();  // the component's Start subscribes
    Platform::Time::SetTimeScale(0.5f);  // unscaled time: the fade does not slow down with the game

    game.Loader()->LoadLevel(3);
    // At ten frames a second this is 0.3 s, short of the 0.5 s delay. Three more frames make 0.6 s
    // and the fade shows, while scaled time at half speed would have reached just 0.3 s. The load
    // itself is due after 0.5 + 1.0 = 1.5 s, so Level_2 is still active.
    game.Host().Step(3);
    ASSERT_TRUE(fade.Get());
    EXPECT_FALSE(fade.Get()->ActiveSelf());
    game.Host().Step(3);
    EXPECT_TRUE(fade.Get()->ActiveSelf());
    EXPECT_EQ(game.ActiveName(), "Level_2");
    Platform::Time::SetTimeScale(1.0f);
}

TEST(SceneTransitionAnimations, AMissingFadeOutIsTolerated) {
    LevelGame game([](int index, const std::string&) {
        // _fadeOut is left unset. The level change must neither stall nor log an error because of
        // it.
        if (index > 0) Platform::SceneObject::Create("Transition")->AddComponent<Tessel::SceneTransitionAnimations>();
    });
    game.Begin(2);
    game.Host().Step();
    game.Logs().Clear();
    game.Loader()->LoadLevel(3);
    game.Host().Step(2);
    EXPECT_EQ(game.ActiveName(), "Level_3");
    EXPECT_EQ(game.Logs().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace FlowTests
