#pragma once
// The three outside analytics services the game talks to, as narrow interfaces with local adapters:
// a social service (initialise, app activations), an attribution service (initialised with a developer
// key) and the publisher's level-event service, whose local adapter appends one JSON object per line to
// analytics.jsonl in the save directory. Services are process-wide, like the SDKs they stand for; tests
// install their own through the Install* functions. Main thread only.
//
// The attribution developer key is a setting kept outside the repository (environment variable
// DR_ATTRIBUTION_DEV_KEY, or a file attribution.key in the save or config directory). It is handed to
// the attribution service only: no adapter logs it or writes it anywhere.
#include <filesystem>  // Required for: the event file's directory
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Outcome of a level as the level-event service records it.
enum class LevelFinishedResult : int { win = 0, lose = 1, manual_restart = 2 };
// "win", "lose" or "manual_restart"; "unknown" for any other value.
const char* ToString(LevelFinishedResult result);

// ---- Social service ----

class SocialService {
public:
    virtual ~SocialService() = default;
    // True once initialisation succeeded; stays true for the process.
    virtual bool IsInitialized() const = 0;
    // Starts the service. `initCallback` runs when initialisation has ended (check IsInitialized for the
    // outcome); `onGameShown(isGameShown)` runs whenever the service's own screens cover (false) or
    // uncover (true) the game. Both are kept for the process: they must stay callable.
    virtual void Init(std::function<void()> initCallback, std::function<void(bool isGameShown)> onGameShown) = 0;
    // Reports that the application was activated (a launch or a return to it).
    virtual void ActivateApp() = 0;
};

// ---- Attribution service ----

// Receives the attribution result of the install. Attribution values are campaign data, never keys.
class AttributionListener {
public:
    virtual ~AttributionListener() = default;
    virtual void OnConversionDataSuccess(const std::map<std::string, std::string>& conversionData) = 0;
    virtual void OnConversionDataFail(const std::string& error) = 0;
};

class AttributionService {
public:
    virtual ~AttributionService() = default;
    // Sets the service up with the developer key (empty: no key configured) and the application id.
    // `receiver` gets the attribution result; it may be null, and is dropped by ForgetListener.
    virtual void InitSdk(const std::string& devKey, const std::string& appId, AttributionListener* receiver) = 0;
    // Starts tracking after InitSdk; does nothing without a key.
    virtual void StartSdk() = 0;
    // Stops calling `receiver` (a component that is going away).
    virtual void ForgetListener(AttributionListener* receiver) = 0;
};

// ---- Level events: the publisher's service ----

class BriskoIntegration {
public:
    virtual ~BriskoIntegration() = default;
    // The service in use: the installed one, else the JSON-lines file adapter (created on first use).
    static BriskoIntegration& Instance();

    // A level was started. level_id: "level_7"; gameType: "action" in this game.
    virtual void RaiseLevelStartEvent(const std::string& level_id, bool measureFPS, const std::string& skin,
                                      const std::string& gameType) = 0;
    // A level ended. playTime: whole seconds the level ran.
    virtual void RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result, int playTime,
                                         const std::string& reason, const std::string& enemy,
                                         const std::string& gameType) = 0;
};

// The local level-event adapter: each event becomes one JSON object on its own line of
// <directory>/analytics.jsonl, for example
//   {"event":"level_start","level_id":"level_7","measureFPS":true,"skin":"","gameType":"action","time":"..."}
//   {"event":"level_finished","level_id":"level_7","result":"win","playTime":12,"reason":"","enemy":"",...}
// The directory is the one set with SetDirectory, else the folder of the current save database; with
// no save file (a database in memory, or none) events are only kept in RecentLines().
class JsonLinesAnalytics : public BriskoIntegration {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    // Lines kept in memory for inspection (developer overlay, tests).
    static constexpr std::size_t kRecentLines = 64;

    void RaiseLevelStartEvent(const std::string& level_id, bool measureFPS, const std::string& skin,
                              const std::string& gameType) override;
    void RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result, int playTime,
                                 const std::string& reason, const std::string& enemy,
                                 const std::string& gameType) override;

    // Writes into `directory` from now on (created when missing); empty: back to the save folder.
    void SetDirectory(std::filesystem::path directory);
    // The file the next event goes to; nullopt when events are kept in memory only.
    std::optional<std::filesystem::path> FilePath() const;
    // The most recent lines, oldest first, whether or not they reached the file.
    const std::vector<std::string>& RecentLines() const { return recent_; }

private:
    void Append(const std::string& line);

    std::filesystem::path directory_;
    std::vector<std::string> recent_;
    bool toldMemoryOnly_ = false;
    std::filesystem::path failedPath_;
};

// ---- Where the services come from ----

class AnalyticsServices {
public:
    AnalyticsServices() = delete;
    // The services in use; local adapters are created on first use.
    static SocialService& Social();
    static AttributionService& Attribution();
    static BriskoIntegration& LevelEvents() { return BriskoIntegration::Instance(); }
    // The local level-event adapter when it is the one in use, else null.
    static JsonLinesAnalytics* LocalLevelEvents();

    // Replace a service (null: the local adapter again, fresh); each returns the previous one.
    static std::unique_ptr<SocialService> InstallSocial(std::unique_ptr<SocialService> service);
    static std::unique_ptr<AttributionService> InstallAttribution(std::unique_ptr<AttributionService> service);
    static std::unique_ptr<BriskoIntegration> InstallLevelEvents(std::unique_ptr<BriskoIntegration> service);
};

// ---- The attribution developer key ----

class AttributionSettings {
public:
    AttributionSettings() = delete;
    static constexpr const char* kEnvironmentVariable = "DR_ATTRIBUTION_DEV_KEY";
    static constexpr const char* kFileName = "attribution.key";
    static constexpr std::size_t kKeyLength = 21;

    // The developer key: the environment variable, else the first attribution.key found in the save
    // directory (the current save database's folder, or the default one) and then the config directory
    // ($XDG_CONFIG_HOME/dragrace or ~/.config/dragrace). Surrounding whitespace is dropped. A value that is
    // not a 21-character token is refused with a warning (once per source and value) naming its source and length,
    // never the value.
    // nullopt when no usable key is found; the caller's service says so.
    static std::optional<std::string> DeveloperKey();
    // The places DeveloperKey may look, in order ("environment variable ...", file paths).
    static std::vector<std::string> Sources();
    // What the last DeveloperKey call really looked at, in order, each with what it found there
    // ("environment variable DR_ATTRIBUTION_DEV_KEY (refused)", "<file> (none)"); Sources() before any call.
    static std::vector<std::string> TriedSources();
    // Whether the last DeveloperKey call found a value and refused it.
    static bool LastKeyRefused();
};

// The local adapters, exposed for tests and tools that want a fresh one of their own.
std::unique_ptr<SocialService> MakeLocalSocialService();
std::unique_ptr<AttributionService> MakeLocalAttributionService();

}  // namespace Platform
