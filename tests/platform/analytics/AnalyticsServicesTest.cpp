// The local analytics adapters: level events as JSON lines in the save directory, the social and
// attribution services' start-up lines, and the developer key read from outside the repository and
// kept out of logs and files.
#include "platform/analytics/Analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/engine/Log.h"
#include "platform/save/SaveDatabase.h"

namespace {
namespace fs = std::filesystem;
using Platform::AttributionSettings;
using Platform::JsonLinesAnalytics;
using Platform::LevelFinishedResult;
using Platform::LogCapture;
using Platform::LogLevel;

// The event tests write through JsonLinesAnalytics into a temporary directory and parse the file
// back, so they check what reached the disk as well as the lines kept in memory. Small scope
// guards keep each test apart from the machine: one owns a directory, one sets or clears an
// environment variable and restores it afterwards. Log captures show that problems are reported
// once and that key values stay out of the messages. The developer key tests run in a fixture that
// redirects each place a key may come from, then fill in one or more of them to check their order.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        // The process id separates test programs running in parallel, and the counter separates
        // directories within one of them.
        path_ = fs::temp_directory_path() / ("dr_analytics_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // An earlier process with the same id may have left a directory behind, and its old lines
        // would be read as new ones.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The overload with an error code does not throw for file system errors, which matters in
        // a destructor.
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Sets a variable for one scope, or unsets it when the value is null, and puts the earlier state
// back at the end. Nested guards on one variable work because they are destroyed in reverse order.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change because the pointer from getenv may not
        // survive setenv.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) ::setenv(name_.c_str(), old_.c_str(), 1);
        else ::unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    // Tells a variable that was set but empty from one that was not set, so each is restored as it
    // was.
    bool had_ = false;
};

// A file that cannot be opened gives an empty string, so a test sees no lines and fails on its
// count.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(ReadAll(file));
    // Parsing throws on a line that is not a whole JSON value, so a record broken over two lines
    // cannot pass unnoticed.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(LevelEventFile, EachEventIsOneJsonObjectOnItsOwnLine) {
    TempDir dir;
    JsonLinesAnalytics events;
    events.SetDirectory(dir.Path());
    events.RaiseLevelStartEvent("level_7", true, "", "action");
    events.RaiseLevelFinishedEvent("level_7", LevelFinishedResult::lose, 12, "", "", "action");

    const std::vector<nlohmann::json> lines = ReadLines(dir.Path() / "analytics.jsonl");
    // An assertion that stops the test is used here because the lines below index into the vector.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "level_start");
    EXPECT_EQ(lines[0]["level_id"], "level_7");
    EXPECT_EQ(lines[0]["measureFPS"], true);
    EXPECT_EQ(lines[0]["skin"], "");
    EXPECT_EQ(lines[0]["gameType"], "action");
    EXPECT_TRUE(lines[0]["time"].is_string());
    EXPECT_EQ(lines[1]["event"], "level_finished");
    EXPECT_EQ(lines[1]["result"], "lose");
    EXPECT_EQ(lines[1]["playTime"], 12);
    // Empty texts are written as empty strings, so the field is present rather than left out.
    EXPECT_EQ(lines[1]["reason"], "");
    EXPECT_EQ(lines[1]["enemy"], "");
    EXPECT_EQ(lines[1]["gameType"], "action");
    EXPECT_EQ(events.RecentLines().size(), 2u);
}

TEST(LevelEventFile, LinesAreAppendedAcrossRuns) {
    TempDir dir;
    {
        // The inner scope ends the first writer before the second starts, as between two runs of
        // the game.
        JsonLinesAnalytics first;
        first.SetDirectory(dir.Path());
        first.RaiseLevelStartEvent("level_1", true, "", "action");
    }
    JsonLinesAnalytics second;
    second.SetDirectory(dir.Path());
    second.RaiseLevelStartEvent("level_2", true, "", "action");
    const std::vector<nlohmann::json> lines = ReadLines(dir.Path() / "analytics.jsonl");
    // Two lines show that the second writer kept the first one's line instead of truncating the
    // file.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["level_id"], "level_1");
    EXPECT_EQ(lines[1]["level_id"], "level_2");
}

TEST(LevelEventFile, GoesToTheFolderOfTheCurrentSaveFile) {
    TempDir dir;
    // No directory is set on the events object, so the path has to come from the current save
    // database.
    Platform::ScopedSaveDatabase save(dir.Path());
    JsonLinesAnalytics events;
    ASSERT_TRUE(events.FilePath().has_value());
    EXPECT_EQ(*events.FilePath(), dir.Path() / "analytics.jsonl");
    events.RaiseLevelFinishedEvent("level_3", LevelFinishedResult::win, 40, "", "", "action");
    EXPECT_EQ(ReadLines(dir.Path() / "analytics.jsonl").at(0)["result"], "win");
}

TEST(LevelEventFile, WithSavesInMemoryEventsStayInMemoryAndThatIsSaidOnce) {
    // Without a directory the save database lives in memory, which leaves the events no folder to
    // go to.
    Platform::ScopedSaveDatabase memory;
    LogCapture logs;
    JsonLinesAnalytics events;
    EXPECT_FALSE(events.FilePath().has_value());
    events.RaiseLevelStartEvent("level_1", true, "", "action");
    events.RaiseLevelStartEvent("level_2", true, "", "action");
    EXPECT_EQ(events.RecentLines().size(), 2u);
    // Two events were raised, but the notice appears once.
    EXPECT_EQ(logs.Count(LogLevel::Info, "not written"), 1);
}

TEST(LevelEventFile, AnUnwritableFileIsReportedOnceAndTheGameGoesOn) {
    TempDir dir;
    // A regular file where the directory should be: nothing can be created below it.
    std::ofstream(dir.Path() / "blocked") << "x";
    LogCapture logs;
    JsonLinesAnalytics events;
    events.SetDirectory(dir.Path() / "blocked");
    events.RaiseLevelStartEvent("level_1", true, "", "action");
    events.RaiseLevelStartEvent("level_2", true, "", "action");
    // Both writes fail, yet the error is logged a single time.
    EXPECT_EQ(logs.Count(LogLevel::Error, "could not append"), 1);
    // A failed write does not cost the event its place in memory.
    EXPECT_EQ(events.RecentLines().size(), 2u);
}

TEST(LevelEventFile, OnlyTheMostRecentLinesAreKeptInMemory) {
    TempDir dir;
    JsonLinesAnalytics events;
    events.SetDirectory(dir.Path());
    // Five events more than the limit push out the five oldest, level_0 to level_4.
    for (std::size_t i = 0; i < JsonLinesAnalytics::kRecentLines + 5; ++i)
        events.RaiseLevelStartEvent("level_" + std::to_string(i), true, "", "action");
    ASSERT_EQ(events.RecentLines().size(), JsonLinesAnalytics::kRecentLines);
    // The quotes around the name keep level_50 and the like from matching.
    EXPECT_NE(events.RecentLines().front().find("\"level_5\""), std::string::npos);
    // The limit applies to memory alone; the file keeps every line.
    EXPECT_EQ(ReadLines(dir.Path() / "analytics.jsonl").size(), JsonLinesAnalytics::kRecentLines + 5);
}

TEST(LevelEventFile, TextIsEscapedSoEveryLineStaysOneObject) {
    TempDir dir;
    JsonLinesAnalytics events;
    events.SetDirectory(dir.Path());
    // A raw line break would split the record in two, and raw quotes would end the string early.
    events.RaiseLevelFinishedEvent("level_1", LevelFinishedResult::manual_restart, 3, "line\nbreak \"quoted\"", "", "action");
    const std::vector<nlohmann::json> lines = ReadLines(dir.Path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["reason"], "line\nbreak \"quoted\"");
    EXPECT_EQ(lines[0]["result"], "manual_restart");
}

TEST(LevelFinishedResult, NamesItsValues) {
    EXPECT_STREQ(Platform::ToString(LevelFinishedResult::win), "win");
    EXPECT_STREQ(Platform::ToString(LevelFinishedResult::lose), "lose");
    EXPECT_STREQ(Platform::ToString(LevelFinishedResult::manual_restart), "manual_restart");
    // The numbers are fixed as well as the names, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(LevelFinishedResult::win), 0);
    EXPECT_EQ(static_cast<int>(LevelFinishedResult::lose), 1);
    EXPECT_EQ(static_cast<int>(LevelFinishedResult::manual_restart), 2);
}

TEST(SocialService, TheLocalServiceInitialisesAtOnceAndLogsIt) {
    LogCapture logs;
    auto social = Platform::MakeLocalSocialService();
    EXPECT_FALSE(social->IsInitialized());
    bool called = false;
    // The first callback runs inside Init, so the flag can be checked at once without waiting or
    // stepping.
    social->Init([&called] { called = true; }, [](bool) {});
    EXPECT_TRUE(called);
    EXPECT_TRUE(social->IsInitialized());
    social->ActivateApp();
    EXPECT_EQ(logs.Count(LogLevel::Info, "Social service initialised"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Info, "app activation"), 1);
}

TEST(AttributionService, WithAKeyItLogsItsStartWithoutTheKey) {
    // The text has 21 characters and no spaces, the form that the key checks further down accept.
    const std::string key = "QwErTyUiOpAsDfGhJkLzX";
    LogCapture logs;
    auto attribution = Platform::MakeLocalAttributionService();
    attribution->InitSdk(key, "appID", nullptr);
    attribution->StartSdk();
    EXPECT_EQ(logs.Count(LogLevel::Info, "Attribution service initialised for application \"appID\""), 1);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Attribution service started"), 1);
    // Every captured entry is searched, whatever its level, so a new log line that prints the key
    // would fail too.
    for (const auto& entry : logs.Entries()) EXPECT_EQ(entry.message.find(key), std::string::npos) << entry.message;
}

TEST(AttributionService, WithoutAKeyItSaysSoOnceAndDoesNotStart) {
    LogCapture logs;
    auto attribution = Platform::MakeLocalAttributionService();
    // Three rounds of start-up show that the warning is given once, not once per call.
    for (int i = 0; i < 3; ++i) {
        attribution->InitSdk("", "appID", nullptr);
        attribution->StartSdk();
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no developer key is configured"), 1);
    // StartSdk after an empty key must not claim that the service started.
    EXPECT_EQ(logs.Count(LogLevel::Info, "started"), 0);
}

// ---- The developer key ----

class DeveloperKey : public ::testing::Test {
protected:
    // Member order matters: the directories come before the guards that use their paths, and on
    // destruction the variables are restored before the directories are removed.
    TempDir config_;
    TempDir data_;
    // Null unsets the variable, so a key configured on the developer's own machine cannot reach
    // the tests.
    ScopedEnv env_{AttributionSettings::kEnvironmentVariable, nullptr};
    ScopedEnv xdgConfig_{"XDG_CONFIG_HOME", config_.Path().c_str()};
    ScopedEnv xdgData_{"XDG_DATA_HOME", data_.Path().c_str()};
    // Saves in memory leave no save directory to search; a test that needs one puts its own
    // database on top.
    Platform::ScopedSaveDatabase memory_;
};

TEST_F(DeveloperKey, IsAbsentWhenNothingIsConfigured) { EXPECT_FALSE(AttributionSettings::DeveloperKey().has_value()); }

TEST_F(DeveloperKey, ComesFromTheEnvironmentFirstWithoutSurroundingSpace) {
    fs::create_directories(config_.Path() / "dragrace");
    std::ofstream(config_.Path() / "dragrace" / "attribution.key") << "FileFileFileFileFile1\n";
    // A valid file is present as well, so this result proves the order and not just that the
    // variable is read. The surrounding spaces are trimmed before the key is checked.
    ScopedEnv key(AttributionSettings::kEnvironmentVariable, " EnvEnvEnvEnvEnvEnvEnv ");
    EXPECT_EQ(AttributionSettings::DeveloperKey().value_or(""), "EnvEnvEnvEnvEnvEnvEnv");
}

TEST_F(DeveloperKey, ElseComesFromAFileInTheSaveDirectory) {
    TempDir save;
    Platform::ScopedSaveDatabase file(save.Path());
    // The save directory and the config directory hold different keys, so the value returned shows
    // which was read first. The line break at the end is not part of the key.
    std::ofstream(save.Path() / "attribution.key") << "SaveSaveSaveSaveSave1\n";
    fs::create_directories(config_.Path() / "dragrace");
    std::ofstream(config_.Path() / "dragrace" / "attribution.key") << "FileFileFileFileFile1\n";
    EXPECT_EQ(AttributionSettings::DeveloperKey().value_or(""), "SaveSaveSaveSaveSave1");
}

TEST_F(DeveloperKey, ElseComesFromTheConfigDirectory) {
    fs::create_directories(config_.Path() / "dragrace");
    std::ofstream(config_.Path() / "dragrace" / "attribution.key") << "FileFileFileFileFile1\n";
    EXPECT_EQ(AttributionSettings::DeveloperKey().value_or(""), "FileFileFileFileFile1");
    const std::vector<std::string> sources = AttributionSettings::Sources();
    // The list follows the search order, with the environment at the front and the config
    // directory at the back.
    EXPECT_EQ(sources.front(), "environment variable DR_ATTRIBUTION_DEV_KEY");
    EXPECT_EQ(sources.back(), (config_.Path() / "dragrace" / "attribution.key").string());
}

TEST_F(DeveloperKey, AValueThatIsNotATokenIsRefusedNamingItsSourceButNotItsValue) {
    // With 18 characters this is too short to count as a key.
    const std::string wrong = "short-secret-value";
    ScopedEnv key(AttributionSettings::kEnvironmentVariable, wrong.c_str());
    LogCapture logs;
    EXPECT_FALSE(AttributionSettings::DeveloperKey().has_value());
    // The second read is refused again, but the log below still holds one warning.
    EXPECT_FALSE(AttributionSettings::DeveloperKey().has_value()) << "read again at the next scene";
    EXPECT_EQ(logs.Count(LogLevel::Warning, "environment variable DR_ATTRIBUTION_DEV_KEY is not a 21-character token"), 1)
        << "said once";
    // The warning may name the source but must not repeat the value, even a refused one.
    for (const auto& entry : logs.Entries()) EXPECT_EQ(entry.message.find(wrong), std::string::npos);
}

TEST_F(DeveloperKey, TheServiceNamesTheSourcesReallyTriedAndWhatEachHeld) {
    fs::create_directories(config_.Path() / "dragrace");
    const fs::path configFile = config_.Path() / "dragrace" / "attribution.key";
    // The file starts out valid for the first case, where a refused variable must still win over
    // it.
    std::ofstream(configFile) << "FileFileFileFileFile1\n";
    struct Case {
        const char* name;
        const char* env;  // null: unset
        const char* says;
        std::vector<std::string> tried;
    };
    const Case cases[] = {
        // Set, the variable decides: a refused value is not replaced by a file the service never read.
        {"refused variable", "too-short", "the developer key found was refused (tried: environment variable DR_ATTRIBUTION_DEV_KEY (refused))",
         {"environment variable DR_ATTRIBUTION_DEV_KEY (refused)"}},
        {"refused file", nullptr, "was refused (tried: environment variable DR_ATTRIBUTION_DEV_KEY (not set), ",
         {"environment variable DR_ATTRIBUTION_DEV_KEY (not set)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case overwrites the valid file with a refused one, so the cases depend on
        // their order.
        if (!c.env) std::ofstream(configFile) << "not a key\n";
        // For the second case the value is null, which unsets the variable and lets the search go
        // on to the files.
        ScopedEnv key(AttributionSettings::kEnvironmentVariable, c.env);
        LogCapture logs;
        auto attribution = Platform::MakeLocalAttributionService();
        // DeveloperKey has to run before the service reports, because it records what each source
        // held. A refused key reaches InitSdk as an empty string, so the text alone could not tell
        // refused from absent.
        attribution->InitSdk(AttributionSettings::DeveloperKey().value_or(""), "appID", nullptr);
        EXPECT_EQ(logs.Count(LogLevel::Warning, c.says), 1);
        // Refused and not configured are separate messages, and just one of them may appear.
        EXPECT_EQ(logs.Count(LogLevel::Warning, "no developer key is configured"), 0);
        const std::vector<std::string> tried = AttributionSettings::TriedSources();
        // The second case lists further sources whose number is not fixed here, so the size has
        // just a lower bound.
        ASSERT_GE(tried.size(), c.tried.size());
        EXPECT_EQ(tried.front(), c.tried.front());
        // The config file comes last in the search. In the other case the variable ends the
        // search, so a single source is listed.
        if (!c.env) EXPECT_EQ(tried.back(), configFile.string() + " (refused)");
        else EXPECT_EQ(tried.size(), 1u);
    }
}

TEST_F(DeveloperKey, AKeyWithSpacesInsideIsRefused) {
    // Ten letters, a space and ten letters make 21 characters, so the length is right and the
    // space alone causes the refusal.
    ScopedEnv key(AttributionSettings::kEnvironmentVariable, "abcdefghij klmnopqrst");
    EXPECT_FALSE(AttributionSettings::DeveloperKey().has_value());
}

}  // namespace
