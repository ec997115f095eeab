/*
 * Routes social, attribution and level-event calls through process-wide slots; asking for a
 * service while its slot is empty fills it with a local adapter. A level event is turned into one
 * JSON line, which goes into a short in-memory history and then, when a folder is known, onto the
 * end of a file. The developer key search tries the environment and then the key files, noting
 * each place in a shared record. The local attribution adapter reads that record to explain an
 * empty key, so DeveloperKey() has to run before InitSdk() for the message to describe that
 * search.
 */
#include "platform/analytics/Analytics.h"

#include <nlohmann/json.hpp>  // Required for: writing the event lines

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <system_error>
#include <utility>

#include <fmt/chrono.h>  // Required for: the events' UTC time stamps
#include <fmt/ranges.h>  // Required for: fmt::join

#include "platform/engine/Log.h"
#include "platform/save/SaveDatabase.h"  // Required for: the save directory

namespace Platform {
namespace fs = std::filesystem;

const char* ToString(LevelFinishedResult result) {
    switch (result) {
        case LevelFinishedResult::win: return "win";
        case LevelFinishedResult::lose: return "lose";
        case LevelFinishedResult::manual_restart: return "manual_restart";
    }
    // Reached by a number cast to the enum, such as 7. With no default label above, compilers can
    // warn when a new enumerator lacks its case.
    return "unknown";
}

namespace {

// The folder of the current save file; nullopt when saves are kept in memory or nothing is open.
std::optional<fs::path> SaveFolder() {
    SaveDatabase* db = CurrentSaveDatabase();
    if (!db || db->InMemory()) return std::nullopt;
    // A save file given as a bare name yields an empty path: KeyFiles() skips it, while FilePath()
    // then builds a path relative to the working directory.
    return db->File().parent_path();
}

// A relative XDG_CONFIG_HOME counts as unset: "cfg" with HOME=/home/u gives
// /home/u/.config/dragrace, while "/cfg" gives /cfg/dragrace. An empty path means there is no
// config directory.
fs::path ConfigDirectory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "dragrace";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "dragrace";
    return {};
}

// The order is the precedence, since DeveloperKey() stops at the first file holding a value.
std::vector<fs::path> KeyFiles() {
    std::vector<fs::path> files;
    auto add = [&files](const fs::path& dir) {
        // Without this check an empty directory would become a bare file name, looked up in the
        // working directory.
        if (dir.empty()) return;
        fs::path file = dir / AttributionSettings::kFileName;
        // The save folder may be the default one too. Paths are compared as text, so two spellings
        // of one directory both stay in the list.
        if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    };
    if (std::optional<fs::path> save = SaveFolder()) add(*save);
    add(DefaultSaveDirectory());
    add(ConfigDirectory());
    return files;
}

// Narrows the range [b, e) from both ends: " ab\n" ends with b = 1 and e = 3, giving "ab". Blank
// text ends with b == e and gives an empty string. The casts matter because isspace is undefined
// for negative char values.
std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// A token: exactly kKeyLength printable characters without spaces.
bool IsToken(const std::string& key) {
    if (key.size() != AttributionSettings::kKeyLength) return false;
    return std::all_of(key.begin(), key.end(), [](char c) { return std::isgraph(static_cast<unsigned char>(c)) != 0; });
}

// An empty value fails the length test as well, so a blank key file counts as refused, not as
// absent.
std::optional<std::string> Accept(std::string value, const std::string& source) {
    if (IsToken(value)) return value;
    // Once per source and value (the key is read at every scene start); only a hash of the value is kept.
    // The value itself stays out of the log: a mistyped key is still mostly a key.
    static std::set<std::pair<std::string, std::size_t>> warned;
    if (!warned.insert({source, std::hash<std::string>{}(value)}).second) return std::nullopt;
    Log::Warning("The attribution developer key from {0} is not a {1}-character token without spaces or control characters (it has {2} characters); it is not used",
                 source, AttributionSettings::kKeyLength, value.size());
    return std::nullopt;
}

std::string UtcNow() {
    using namespace std::chrono;
    // The cast sets the precision: fmt prints seconds with the decimals of the time point's unit,
    // so 7 s and 42 ms appear as 07.042.
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", now);
}

// ---- Local adapters ----

class LocalSocialService : public SocialService {
public:
    bool IsInitialized() const override { return initialized_; }
    // The local service has no screens of its own, so it never covers the game: onGameShown is not kept.
    void Init(std::function<void()> initCallback, std::function<void(bool)> /*onGameShown*/) override {
        // Set before the callback runs, so that a callback asking IsInitialized() already sees
        // true.
        initialized_ = true;
        Log::Info("Social service initialised (local adapter)");
        // Runs inside Init(), so whatever the callback uses must be ready before Init() is called.
        if (initCallback) initCallback();
    }
    void ActivateApp() override { Log::Info("Social service: app activation reported"); }

private:
    bool initialized_ = false;
};

class LocalAttributionService : public AttributionService {
public:
    void InitSdk(const std::string& devKey, const std::string& appId, AttributionListener* receiver) override {
        receiver_ = receiver;
        // Only the presence of a key is remembered, not the key. A later call with an empty key
        // switches the service off again.
        hasKey_ = !devKey.empty();
        if (!hasKey_) {
            if (!toldNoKey_) {
                toldNoKey_ = true;
                // The reason comes from the last DeveloperKey() call, not from devKey, which is
                // empty in both cases.
                if (AttributionSettings::LastKeyRefused())
                    Log::Warning("Attribution service: the developer key found was refused (tried: {0}); attribution stays off",
                                 fmt::join(AttributionSettings::TriedSources(), ", "));
                else
                    Log::Warning("Attribution service: no developer key is configured (looked at: {0}); attribution stays off",
                                 fmt::join(AttributionSettings::TriedSources(), ", "));
            }
            return;
        }
        appId_ = appId;
        Log::Info("Attribution service initialised for application \"{0}\" (local adapter)", appId_);
    }
    void StartSdk() override {
        // Returns before started_ is set, so a start without a key does not block one after a
        // later InitSdk() with a key.
        if (!hasKey_) return;
        if (started_) return;
        started_ = true;
        Log::Info("Attribution service started for application \"{0}\"", appId_);
    }
    void ForgetListener(AttributionListener* receiver) override {
        // A component that leaves late must not detach the receiver that has replaced it.
        if (receiver_ == receiver) receiver_ = nullptr;
    }

private:
    AttributionListener* receiver_ = nullptr;
    std::string appId_;
    bool hasKey_ = false;
    bool started_ = false;
    bool toldNoKey_ = false;
};

// A function-local static is built at first use, so the slot works even when called during static
// initialisation. Null means the next request creates the local adapter.
std::unique_ptr<SocialService>& SocialSlot() {
    static std::unique_ptr<SocialService> slot;
    return slot;
}
std::unique_ptr<AttributionService>& AttributionSlot() {
    static std::unique_ptr<AttributionService> slot;
    return slot;
}
std::unique_ptr<BriskoIntegration>& LevelEventsSlot() {
    static std::unique_ptr<BriskoIntegration> slot;
    return slot;
}

}  // namespace

std::unique_ptr<SocialService> MakeLocalSocialService() { return std::make_unique<LocalSocialService>(); }
std::unique_ptr<AttributionService> MakeLocalAttributionService() { return std::make_unique<LocalAttributionService>(); }

// ---- Level events to a JSON-lines file ----

void JsonLinesAnalytics::RaiseLevelStartEvent(const std::string& level_id, bool measureFPS, const std::string& skin,
                                              const std::string& gameType) {
    // The ordered variant writes fields in the order they are set here; plain nlohmann::json would
    // sort them by name.
    nlohmann::ordered_json event;
    event["event"] = "level_start";
    event["level_id"] = level_id;
    event["measureFPS"] = measureFPS;
    event["skin"] = skin;
    event["gameType"] = gameType;
    event["time"] = UtcNow();
    // Indent -1 keeps the object on one line, and line breaks inside strings are escaped. The
    // replace handler substitutes invalid UTF-8, where the default handler would throw.
    Append(event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void JsonLinesAnalytics::RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result, int playTime,
                                                 const std::string& reason, const std::string& enemy,
                                                 const std::string& gameType) {
    nlohmann::ordered_json event;
    event["event"] = "level_finished";
    event["level_id"] = level_id;
    event["result"] = ToString(result);
    event["playTime"] = playTime;
    event["reason"] = reason;
    event["enemy"] = enemy;
    event["gameType"] = gameType;
    event["time"] = UtcNow();
    Append(event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void JsonLinesAnalytics::SetDirectory(fs::path directory) {
    directory_ = std::move(directory);
    // Lets a failure be logged again after the switch, even for a path that failed before.
    failedPath_.clear();
}

std::optional<fs::path> JsonLinesAnalytics::FilePath() const {
    // Worked out afresh for each event, so without a set directory the output follows a change of
    // save database.
    if (!directory_.empty()) return directory_ / kFileName;
    if (std::optional<fs::path> folder = SaveFolder()) return *folder / kFileName;
    return std::nullopt;
}

void JsonLinesAnalytics::Append(const std::string& line) {
    // Stored before any file work, so that RecentLines() has the line even when writing fails.
    recent_.push_back(line);
    // The 65th line pushes out the oldest.
    if (recent_.size() > kRecentLines) recent_.erase(recent_.begin());

    std::optional<fs::path> file = FilePath();
    if (!file) {
        if (!toldMemoryOnly_) {
            toldMemoryOnly_ = true;
            Log::Info("Analytics: saves are kept in memory, so level events are not written to {0}", kFileName);
        }
        return;
    }
    std::error_code ec;
    // The error is left unread because the check on the stream below also covers a folder that
    // could not be created.
    fs::create_directories(file->parent_path(), ec);
    // Opened and closed for each event. Binary mode keeps '\n' a single byte on Windows too.
    std::ofstream out(*file, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    // A full disk may show only when the buffer is written out, so the flush has to precede the
    // check, which covers opening, writing and flushing together.
    out.flush();
    if (!out) {
        // Once per file: a read-only disk must not flood the log at every level.
        if (failedPath_ != *file) {
            failedPath_ = *file;
            Log::Error("Analytics: could not append to {0}; level events are kept in memory only", file->string());
        }
        return;
    }
    // After a success, a new failure of the same file is logged again.
    failedPath_.clear();
}

// ---- Service slots ----

BriskoIntegration& BriskoIntegration::Instance() {
    auto& slot = LevelEventsSlot();
    if (!slot) slot = std::make_unique<JsonLinesAnalytics>();
    return *slot;
}

SocialService& AnalyticsServices::Social() {
    auto& slot = SocialSlot();
    if (!slot) slot = MakeLocalSocialService();
    return *slot;
}

AttributionService& AnalyticsServices::Attribution() {
    auto& slot = AttributionSlot();
    if (!slot) slot = MakeLocalAttributionService();
    return *slot;
}

JsonLinesAnalytics* AnalyticsServices::LocalLevelEvents() {
    // Instance() fills an empty slot first, so null here means that a service of another type is
    // installed.
    return dynamic_cast<JsonLinesAnalytics*>(&BriskoIntegration::Instance());
}

std::unique_ptr<SocialService> AnalyticsServices::InstallSocial(std::unique_ptr<SocialService> service) {
    // The caller now owns the previous service, or gets null if none was created. References
    // obtained earlier from Social() last only as long as that object is kept.
    return std::exchange(SocialSlot(), std::move(service));
}

std::unique_ptr<AttributionService> AnalyticsServices::InstallAttribution(std::unique_ptr<AttributionService> service) {
    return std::exchange(AttributionSlot(), std::move(service));
}

std::unique_ptr<BriskoIntegration> AnalyticsServices::InstallLevelEvents(std::unique_ptr<BriskoIntegration> service) {
    return std::exchange(LevelEventsSlot(), std::move(service));
}

// ---- The developer key ----

namespace {
// What the last DeveloperKey() call looked at and found, for the service's message.
struct KeyLookup {
    // Tells "no search yet" from a finished one, so TriedSources() knows when to fall back to
    // Sources().
    bool done = false;
    bool refused = false;
    std::vector<std::string> tried;
};
KeyLookup& LastLookup() {
    static KeyLookup lookup;
    return lookup;
}
}  // namespace

std::optional<std::string> AttributionSettings::DeveloperKey() {
    KeyLookup& lookup = LastLookup();
    // Starts clean, or the entries of earlier searches would pile up.
    lookup = KeyLookup{};
    lookup.done = true;
    const std::string envSource = std::string("environment variable ") + kEnvironmentVariable;
    // An empty variable counts as not set, but one holding only spaces is set: it trims to
    // nothing, is refused and ends the search.
    if (const char* env = std::getenv(kEnvironmentVariable); env && *env) {
        // Set, it decides: the files are not read.
        std::optional<std::string> key = Accept(Trim(env), envSource);
        lookup.refused = !key;
        lookup.tried.push_back(envSource + (key ? "" : " (refused)"));
        return key;
    }
    lookup.tried.push_back(envSource + " (not set)");
    for (const fs::path& file : KeyFiles()) {
        std::error_code ec;
        // With the error code, a path that cannot be examined counts as absent instead of
        // throwing.
        if (!fs::is_regular_file(file, ec)) {
            lookup.tried.push_back(file.string() + " (none)");
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            Log::Warning("The attribution developer key file {0} cannot be read", file.string());
            lookup.tried.push_back(file.string() + " (unreadable)");
            // An unreadable file lets the search go on, whereas a refused value below ends it.
            continue;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::optional<std::string> key = Accept(Trim(text), "file " + file.string());
        lookup.refused = !key;
        // An entry without a suffix marks the place whose key was accepted.
        lookup.tried.push_back(file.string() + (key ? "" : " (refused)"));
        return key;
    }
    return std::nullopt;
}

std::vector<std::string> AttributionSettings::Sources() {
    std::vector<std::string> sources{std::string("environment variable ") + kEnvironmentVariable};
    for (const fs::path& file : KeyFiles()) sources.push_back(file.string());
    return sources;
}

std::vector<std::string> AttributionSettings::TriedSources() {
    // After a search this can be shorter than Sources(), because the search stops at the first
    // value found.
    return LastLookup().done ? LastLookup().tried : Sources();
}

bool AttributionSettings::LastKeyRefused() { return LastLookup().refused; }

}  // namespace Platform
