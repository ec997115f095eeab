// The analytics component: social start-up in the boot scene, attribution in every scene, level start
// and finish events with the level the player sees and the rounded play time; and, with the local
// adapters, the event file and the developer key kept out of logs and files.
#include "flow/Analytics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/save/SaveStore.h"
#include "tests/flow/LevelTestSupport.h"

namespace FlowTests {
namespace {
using Platform::AnalyticsServices;
using Platform::LevelFinishedResult;
using Platform::LogLevel;
using Platform::SaveStore;
using Tessel::Analytics;

// One record serves both kinds of event. The field order matters, because the recorder below fills
// it positionally; what an event does not carry keeps its default, so a start event still has
// playTime -1.
struct LevelEvent {
    std::string kind, level_id, skin, reason, enemy, gameType;
    bool measureFPS = false;
    LevelFinishedResult result = LevelFinishedResult::manual_restart;
    int playTime = -1;
};

// Calls of the three services in the order they happened.
struct CallLog {
    // The three fakes hold a reference to the same log, so this list gives one order across all
    // the services and a test can compare it as a whole.
    std::vector<std::string> calls;
    std::vector<LevelEvent> events;
    std::string devKey, appId;
    // Not owned. It points at the component that registered last and becomes null when that
    // component asks to be forgotten.
    Platform::AttributionListener* receiver = nullptr;
    std::function<void()> initCallback;
    std::function<void(bool)> onGameShown;
};

// Writes into a log owned by the fixture, so the log must outlive it. The fixture's destructor
// swaps the recorder out while its log still exists.
class RecordingLevelEvents : public Platform::BriskoIntegration {
public:
    explicit RecordingLevelEvents(CallLog& log) : log_(log) {}
    void RaiseLevelStartEvent(const std::string& level_id, bool measureFPS, const std::string& skin,
                              const std::string& gameType) override {
        log_.calls.push_back("level_start");
        // The two empty strings fill reason and enemy, which lie between skin and gameType in
        // LevelEvent.
        log_.events.push_back({"start", level_id, skin, "", "", gameType, measureFPS});
    }
    void RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result, int playTime,
                                 const std::string& reason, const std::string& enemy,
                                 const std::string& gameType) override {
        log_.calls.push_back("level_finished");
        // Only the six strings are set here. The result and play time follow by name, because
        // measureFPS sits between them and the strings and does not belong to a finish event.
        LevelEvent e{"finished", level_id, "", reason, enemy, gameType};
        e.result = result;
        e.playTime = playTime;
        log_.events.push_back(e);
    }

private:
    CallLog& log_;
};

// Models a service that is either ready from the start or becomes ready, or not, during Init. The
// two constructor flags choose the case.
class FakeSocial : public Platform::SocialService {
public:
    FakeSocial(CallLog& log, bool initialized, bool initSucceeds)
        : log_(log), initialized_(initialized), succeeds_(initSucceeds) {}
    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> initCallback, std::function<void(bool)> onGameShown) override {
        log_.calls.push_back("social_init");
        log_.initCallback = initCallback;
        log_.onGameShown = std::move(onGameShown);
        // The outcome is set before the callback runs, so a callback that asks IsInitialized sees
        // the result of this start. The callback is called after a failure too.
        initialized_ = succeeds_;
        // Called inside Init and not in a later frame, so anything the callback triggers is logged
        // before the calls the component makes after Init returns.
        if (initCallback) initCallback();
    }
    void ActivateApp() override { log_.calls.push_back("social_activate"); }

private:
    CallLog& log_;
    bool initialized_;
    bool succeeds_;
};

class FakeAttribution : public Platform::AttributionService {
public:
    explicit FakeAttribution(CallLog& log) : log_(log) {}
    void InitSdk(const std::string& devKey, const std::string& appId, Platform::AttributionListener* receiver) override {
        log_.calls.push_back("attribution_init");
        log_.devKey = devKey;
        log_.appId = appId;
        log_.receiver = receiver;
    }
    void StartSdk() override { log_.calls.push_back("attribution_start"); }
    void ForgetListener(Platform::AttributionListener* receiver) override {
        // Clears the entry only for the listener that is registered now. When scenes change, the
        // new component may already have registered, and the old one's farewell must not remove
        // it.
        if (log_.receiver == receiver) log_.receiver = nullptr;
    }

private:
    CallLog& log_;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The comma makes both assignments depend on the if. The value is copied because setenv
        // may invalidate the pointer from getenv, and had_ tells a variable that was set but empty
        // from one that was not set.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        // A null value means that the variable must be absent during the test, which is different
        // from being empty.
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) ::setenv(name_.c_str(), old_.c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    // A copy would put the old value back a second time, possibly over a change made in between,
    // so copying is ruled out.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool had_ = false;
};

// Every scene carries an Analytics component; the services are fakes recording their calls.
class AnalyticsFlow : public ::testing::Test {
protected:
    // The builder runs for each scene that gets built, so every scene has its own component. The
    // fakes go in from the constructor's body, before a test calls Begin and a component can reach
    // them.
    explicit AnalyticsFlow(bool socialInitialized = false, bool socialInitSucceeds = true, int fps = 75)
        : game_([](int, const std::string&) { Platform::SceneObject::Create("Analytics")->AddComponent<Analytics>(); }, 10,
                Platform::EngineConfig{.targetFrameRate = fps}) {
        // Install hands back the service that was in place. It is kept so that the process-wide
        // registry can be restored for the tests that follow.
        previousSocial_ = AnalyticsServices::InstallSocial(std::make_unique<FakeSocial>(log_, socialInitialized, socialInitSucceeds));
        previousAttribution_ = AnalyticsServices::InstallAttribution(std::make_unique<FakeAttribution>(log_));
        previousEvents_ = AnalyticsServices::InstallLevelEvents(std::make_unique<RecordingLevelEvents>(log_));
    }
    // The body runs before the members are destroyed, so the fakes are dropped while log_ is still
    // there to be referred to.
    ~AnalyticsFlow() override {
        AnalyticsServices::InstallSocial(std::move(previousSocial_));
        AnalyticsServices::InstallAttribution(std::move(previousAttribution_));
        AnalyticsServices::InstallLevelEvents(std::move(previousEvents_));
    }
    Analytics* Component() { return game_.Engine().FindObjectOfType<Analytics>(); }

    CallLog log_;
    // Declared before game_, so the key is in the environment before the game is constructed and
    // is restored only after the game is gone.
    ScopedEnv key_{Platform::AttributionSettings::kEnvironmentVariable, "AbCdEfGhIjKlMnOpQrStU"};
    LevelGame game_;

private:
    std::unique_ptr<Platform::SocialService> previousSocial_;
    std::unique_ptr<Platform::AttributionService> previousAttribution_;
    std::unique_ptr<Platform::BriskoIntegration> previousEvents_;
};

TEST_F(AnalyticsFlow, TheBootSceneStartsTheSocialServiceThenAttributionAndSendsNoLevelEvent) {
    // Seeded with 5 and read back with a default of -1, so the expected 0 can only come from a
    // write: an untouched value would read 5 and a missing one -1.
    SaveStore::Save<int>("CompletedLevelsCount", 5);
    game_.Begin(0);
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"social_init", "social_activate", "attribution_init", "attribution_start"}));
    EXPECT_TRUE(log_.events.empty());
    EXPECT_EQ(SaveStore::Load<int>("CompletedLevelsCount", -1), 0) << "the boot scene writes 0";
}

TEST_F(AnalyticsFlow, AttributionGetsTheConfiguredKeyTheAppIdAndTheComponent) {
    game_.Begin(0);
    EXPECT_EQ(log_.devKey, "AbCdEfGhIjKlMnOpQrStU");
    EXPECT_EQ(log_.appId, "appID");
    EXPECT_EQ(log_.receiver, Component());
}

TEST_F(AnalyticsFlow, ALevelSceneSendsTheStartEventWithTheLevelThePlayerSees) {
    // The level number follows the levels passed, not the scene: 6 passed makes the current one
    // level 7, although the scene loaded is number 2.
    SaveStore::Save<int>("PassedLevels", 6);
    game_.Begin(2);
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"attribution_init", "attribution_start", "level_start"}))
        << "no social call outside the boot scene";
    ASSERT_EQ(log_.events.size(), 1u);
    EXPECT_EQ(log_.events[0].level_id, "level_7");
    EXPECT_TRUE(log_.events[0].measureFPS);
    EXPECT_EQ(log_.events[0].skin, "");
    EXPECT_EQ(log_.events[0].gameType, "action");
    EXPECT_EQ(Component()->LevelNumber(), 7);
    EXPECT_EQ(Component()->SceneNumber(), 2);
    EXPECT_TRUE(Component()->IsLevelScene());
}

TEST_F(AnalyticsFlow, ALostLevelReportsLoseWithTheLevelNumberUnchanged) {
    SaveStore::Save<int>("PassedLevels", 6);
    game_.Begin(3);
    game_.Machine()->Push<Tessel::Core::RunningState>();
    // A loss leaves the passed count at 6, so the finish event names level 7 again. Entry 0 is the
    // start event and entry 1 the finish.
    game_.Machine()->Push<Tessel::Core::LoseState>();
    ASSERT_EQ(log_.events.size(), 2u);
    EXPECT_EQ(log_.events[1].kind, "finished");
    EXPECT_EQ(log_.events[1].level_id, "level_7");
    EXPECT_EQ(log_.events[1].result, LevelFinishedResult::lose);
    EXPECT_EQ(log_.events[1].reason, "");
    EXPECT_EQ(log_.events[1].enemy, "");
    EXPECT_EQ(log_.events[1].gameType, "action");
}

TEST_F(AnalyticsFlow, AWonLevelReportsWinWithTheLevelIdOfItsStartEvent) {
    SaveStore::Save<int>("PassedLevels", 6);
    game_.Begin(3);
    game_.Machine()->Push<Tessel::Core::RunningState>();
    game_.Machine()->Push<Tessel::Core::WinState>();
    // By now the stored count is 7, so a level number worked out afresh would be 8. The finish
    // event must still carry level_7, or it could not be paired with its start.
    ASSERT_EQ(SaveStore::Load<int>("PassedLevels", 0), 7) << "the database, bound first, counted the win";
    ASSERT_EQ(log_.events.size(), 2u);
    EXPECT_EQ(log_.events[1].result, LevelFinishedResult::win);
    EXPECT_EQ(log_.events[1].level_id, "level_7");
}

TEST_F(AnalyticsFlow, EveryAcceptedOutcomeSendsAFinishEventAndLeavingUnfinishedSendsNone) {
    game_.Begin(3);
    game_.Machine()->Push<Tessel::Core::WinState>();
    game_.Machine()->Push<Tessel::Core::GearSwitchState>(false);
    game_.Machine()->Push<Tessel::Core::LoseState>();
    // One start and two finishes; the GearSwitchState in between adds nothing. The last finish
    // says win although LoseState was pushed, because the earlier win is still in the machine's
    // history.
    ASSERT_EQ(log_.events.size(), 3u);
    EXPECT_EQ(log_.events[2].result, LevelFinishedResult::win) << "the history holds a win";

    game_.Begin(4);
    // Counted after Begin(4) has sent its own start event, so the difference below covers just the
    // change to level 5.
    const std::size_t before = log_.events.size();
    game_.Loader()->LoadLevel(5);
    game_.Host().Step(2);  // the load, then the new scene's start
    EXPECT_EQ(log_.events.size(), before + 1) << "only the next level's start";
    EXPECT_EQ(log_.events.back().kind, "start");
}

TEST_F(AnalyticsFlow, AttributionIsInitialisedAndStartedInEveryScene) {
    game_.Begin(0);
    game_.Begin(1);
    game_.Begin(2);
    int starts = 0;
    for (const std::string& call : log_.calls) starts += call == "attribution_start" ? 1 : 0;
    EXPECT_EQ(starts, 3);
}

TEST_F(AnalyticsFlow, AComponentThatIsGoneNoLongerReceivesAttributionResults) {
    game_.Begin(0);
    ASSERT_NE(log_.receiver, nullptr);
    // The old component goes and a new one registers during this change. The receiver must end up
    // as the new one, whichever of the two steps comes first.
    game_.Begin(1);
    EXPECT_EQ(log_.receiver, Component()) << "the new scene's component";
    // Destroys the object at once, so the receiver can be checked without stepping a frame.
    Platform::DestroyImmediate(Component()->GetSceneObject());
    EXPECT_EQ(log_.receiver, nullptr);
}

class AnalyticsWithSocialReady : public AnalyticsFlow {
protected:
    // With the service ready beforehand, Init is not called, so the log shows the activation
    // without a social_init before it.
    AnalyticsWithSocialReady() : AnalyticsFlow(/*socialInitialized=*/true) {}
};

TEST_F(AnalyticsWithSocialReady, AnInitialisedSocialServiceOnlyGetsAnAppActivation) {
    game_.Begin(0);
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"social_activate", "attribution_init", "attribution_start"}));
}

class AnalyticsWithSocialFailing : public AnalyticsFlow {
protected:
    AnalyticsWithSocialFailing() : AnalyticsFlow(false, /*socialInitSucceeds=*/false) {}
};

TEST_F(AnalyticsWithSocialFailing, AFailedSocialStartIsOnlyLoggedAndTheGameGoesOn) {
    game_.Begin(0);
    // Init was tried and its callback ran, but the service still reported itself as not
    // initialised, so no activation follows. Attribution starts regardless.
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"social_init", "attribution_init", "attribution_start"}));
    EXPECT_EQ(game_.Logs().Count(LogLevel::Info, "Failed to Initialize the social SDK"), 1);
    EXPECT_EQ(game_.Logs().Count(LogLevel::Error), 0);
}

TEST_F(AnalyticsFlow, TheSocialServiceCoveringTheGamePausesItAndUncoveringResumesIt) {
    game_.Begin(0);
    // Calling an empty std::function throws, so the test stops here if the component passed no
    // callback to Init.
    ASSERT_TRUE(log_.onGameShown);
    log_.onGameShown(false);
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
    // The time scale is shared by the whole process; ending on true also leaves it at 1 for the
    // next test.
    log_.onGameShown(true);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
}

class AnalyticsPlayTime : public AnalyticsFlow {
protected:
    // Quarter-second frames: whole and half seconds are reached exactly.
    AnalyticsPlayTime() : AnalyticsFlow(false, true, /*fps=*/4) {}
    // Plays level scene 2 for exactly the given time, ends it with a win or a loss and returns the
    // play time reported. The time must be a multiple of the 0.25 s frame: 12.5 s takes 50 frames,
    // 13.5 s takes 54.
    int FinishAfter(double seconds, bool win) {
        game_.Begin(2);
        // Despite its name, the field is used as the moment the component began counting, so
        // elapsed time is the clock minus this value.
        const double start = Component()->_timeSinceStart;
        while (Platform::Time::TimeExact() - start < seconds) game_.Host().Step();
        // Guards the rounding tests: if the loop ran past the requested time, the value would no
        // longer be an exact half.
        EXPECT_DOUBLE_EQ(Platform::Time::TimeExact() - start, seconds);
        if (win) game_.Machine()->Push<Tessel::Core::WinState>();
        else game_.Machine()->Push<Tessel::Core::LoseState>();
        // The event is sent during Push, so no frame is needed. Had no finish event come, this
        // would be the start event and its -1.
        return log_.events.back().playTime;
    }
};

// A half goes to the even neighbour, so 12.5 becomes 12, while 13.5 in the next test becomes 14.
// Plain rounding up would give 13 here.
TEST_F(AnalyticsPlayTime, ARaceOfTwelveAndAHalfSecondsReportsTwelve) { EXPECT_EQ(FinishAfter(12.5, true), 12); }

TEST_F(AnalyticsPlayTime, ARaceOfThirteenAndAHalfSecondsReportsFourteen) { EXPECT_EQ(FinishAfter(13.5, false), 14); }

TEST(Analytics, PlayTimeRoundsHalfToEvenAndLevelIdsAreFormatted) {
    // The first argument is the current time and the second the start: 112.5 - 100 = 12.5, which
    // rounds to the even 12.
    EXPECT_EQ(Analytics::PlayTime(112.5f, 100.0f), 12);
    EXPECT_EQ(Analytics::PlayTime(13.5f, 0.0f), 14);
    EXPECT_EQ(Analytics::PlayTime(10.4f, 0.0f), 10);
    EXPECT_EQ(Analytics::LevelId(7), "level_7");
    EXPECT_EQ(Analytics::LevelId(120), "level_120");
}

TEST(PlayTimeCounter, RemembersTheTimeTheBootSceneWasCreated) {
    LevelGame game([](int, const std::string&) {
        Platform::SceneObject::Create("Counter")->AddComponent<Tessel::PlayTimeCounter>();
    });
    // Lets the clock run before the boot scene exists, so that the remembered time is above zero
    // and cannot be mistaken for an unset value.
    game.Host().Step(10);
    game.Begin(0);
    // Copied, because the static member is the very thing the level scene might overwrite. Ten
    // more frames then make sure that a second write would show a different time.
    const float bootTime = Tessel::PlayTimeCounter::TimeSinceAppLoad;
    EXPECT_GT(bootTime, 0.0f);
    game.Host().Step(10);
    game.Begin(1);
    EXPECT_EQ(Tessel::PlayTimeCounter::TimeSinceAppLoad, bootTime) << "a level scene leaves it alone";
}

// ---- With the local adapters: the event file and the key ----

std::string ReadAll(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
    // empty string, which makes the searches for events fail.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class LocalServices : public ::testing::Test {
protected:
    // Installs null in place of all three services, so that the components run on the local
    // adapters. Whatever was installed before is kept and put back by the destructor.
    LocalServices() {
        previousSocial_ = AnalyticsServices::InstallSocial(nullptr);
        previousAttribution_ = AnalyticsServices::InstallAttribution(nullptr);
        previousEvents_ = AnalyticsServices::InstallLevelEvents(nullptr);
    }
    ~LocalServices() override {
        AnalyticsServices::InstallSocial(std::move(previousSocial_));
        AnalyticsServices::InstallAttribution(std::move(previousAttribution_));
        AnalyticsServices::InstallLevelEvents(std::move(previousEvents_));
    }

private:
    std::unique_ptr<Platform::SocialService> previousSocial_;
    std::unique_ptr<Platform::AttributionService> previousAttribution_;
    std::unique_ptr<Platform::BriskoIntegration> previousEvents_;
};

TEST_F(LocalServices, ALevelPlayedOnASaveFileLeavesItsEventsInTheFileAndTheKeyNowhere) {
    const std::string key = "ZyXwVuTsRqPoNmLkJiHgF";
    ScopedEnv env(Platform::AttributionSettings::kEnvironmentVariable, key.c_str());
    // Lives outside the inner block, so the directory is still there when the files are read after
    // the game and its save database have closed.
    TempSaveDir dir;
    {
        LevelGame game([](int, const std::string&) { Platform::SceneObject::Create("Analytics")->AddComponent<Analytics>(); });
        // The game's own save file, as the executable opens it.
        Platform::ScopedSaveDatabase file(dir.Path());
        SaveStore::Save<int>("PassedLevels", 6);
        game.Begin(0);
        game.Begin(3);
        game.Machine()->Push<Tessel::Core::RunningState>();
        game.Machine()->Push<Tessel::Core::WinState>();

        // Covers the log from both scenes at every level, because the key must not appear even in
        // an informational line.
        for (const Platform::LogEntry& entry : game.Logs().Entries())
            EXPECT_EQ(entry.message.find(key), std::string::npos) << entry.message;
        EXPECT_GE(game.Logs().Count(LogLevel::Info, "Attribution service initialised"), 1);
        EXPECT_GE(game.Logs().Count(LogLevel::Info, "Social service initialised"), 1);
        // Quits while the save database is still open. The block then closes the database first
        // and the game second, before anything is read back.
        game.Engine().Quit();
    }

    const std::string events = ReadAll(dir.Path() / "analytics.jsonl");
    // The search text spans two fields, so it also fixes their order in the line. PassedLevels was
    // 6, hence level_7.
    EXPECT_NE(events.find("\"event\":\"level_start\",\"level_id\":\"level_7\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"event\":\"level_finished\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"result\":\"win\""), std::string::npos) << events;
    // Goes through subfolders too, so the save database and any other file written during the run
    // are searched as well as the event file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(ReadAll(entry.path()).find(key), std::string::npos) << entry.path();
    }
}

TEST_F(LocalServices, WithoutAKeyTheAttributionServiceSaysSoOnceAndTheGameGoesOn) {
    ScopedEnv env(Platform::AttributionSettings::kEnvironmentVariable, nullptr);
    TempSaveDir config;
    // Both XDG folders point to the temporary directory, so nothing in the real user's
    // configuration can supply a key and change the outcome.
    ScopedEnv xdg("XDG_CONFIG_HOME", config.Path().c_str());
    ScopedEnv data("XDG_DATA_HOME", config.Path().c_str());
    LevelGame game([](int, const std::string&) { Platform::SceneObject::Create("Analytics")->AddComponent<Analytics>(); });
    game.Begin(0);
    game.Begin(1);
    game.Begin(2);
    // Three scenes each start attribution, yet the warning is expected once, so the notice must
    // not be tied to the single component.
    EXPECT_EQ(game.Logs().Count(LogLevel::Warning, "no developer key is configured"), 1);
    EXPECT_EQ(game.Logs().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace FlowTests
