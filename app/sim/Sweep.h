#pragma once
// The balancing simulator's work: races of given levels by given player policies, each from its own
// seed and save state, run on the game's own engine and data, headless; and careers, where one policy
// plays race after race from a fresh save through the finish windows (and the garage, when the policy
// shops). Every race and career is deterministic from its seed alone, whichever process runs it and
// whatever ran before it there.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace App::Sim {

// A player policy: an autoplay style ("perfect", "skill:0.8") and, optionally, what it buys in the
// garage on each start screen, before the start tap ("perfect/cheapest-upgrade"): the garage policies
// of the game's own `--garage` (none, cheapest-upgrade, best-car). Written as given on the command line.
struct Policy {
    std::string name;    // as given: "skill:0.8/best-car"
    std::string style;   // "skill:0.8"
    std::string garage;  // "" when the policy never shops
};

// Upgrade levels bought for a car, by parameter (levels above 0 only), as the game's report lists them.
using UpgradeLevels = std::vector<std::pair<std::string, int>>;

// Parses "STYLE" or "STYLE/GARAGE"; nullopt with `error` set (one line) when either part is unknown.
std::optional<Policy> ParsePolicy(const std::string& text, std::string& error);

// Values put into a fresh save before a race or career starts: stored preferences and save-store
// entries by key. Ints, floats and strings (and bools for the store) as in the JSON file.
struct SaveState {
    using Value = std::variant<std::int64_t, double, bool, std::string>;
    std::map<std::string, Value> prefs;
    std::map<std::string, Value> store;
};

// Reads a save state file: {"prefs": {"Money": 500, "League_Level": 1}, "store": {"PassedLevels": 4}}.
// nullopt with a one-line `error` naming the file and the key when it is unreadable or wrong.
std::optional<SaveState> LoadSaveState(const std::string& path, std::string& error);

// One race of a sweep.
struct RaceJob {
    int level = 1;
    int policyIndex = 0;
    int race = 0;  // index within its level and policy
    std::uint32_t seed = 0;
};

struct RaceResult {
    RaceJob job;
    bool ok = false;
    std::string error;  // why the race failed (ok false), one line
    bool won = false;
    float raceTime = 0;      // seconds from the start tap to the decided finish
    float playerTime = -1;   // seconds to the player's crossing; -1 when it never crossed
    float opponentTime = -1;
    float margin = 0;        // opponent's time minus the player's: positive when the player won
    float topSpeed = 0;      // km/h
    int shifts = 0;
    int perfectShifts = 0;
    int turbos = 0;
    std::string opponent;
    int errorsLogged = 0;
    // The garage: the car raced, what the policy spent on the start screen before the start, and the
    // car's upgrade levels at the start.
    std::string car;
    float spent = 0;
    UpgradeLevels upgrades;
};

// One race of a career, as the race series reports it.
struct CareerRace {
    int race = 0;  // 1-based
    std::string scene;
    bool won = false;
    float reward = 0;
    float money = 0;  // after the race and its reward
    float spent = 0;  // spent in the garage so far
    std::string car;
    std::string opponent;
    float raceSpent = 0;     // spent on this race's start screen (the game report's "spent")
    UpgradeLevels upgrades;  // the car's, at the start of this race
};

struct CareerResult {
    int policyIndex = 0;
    std::uint32_t seed = 0;
    bool ok = false;
    std::string error;
    std::vector<CareerRace> races;
};

// The seed of race `race` of `level` by policy `policyIndex`, from the sweep's seed: stable whatever
// shard or worker runs it.
std::uint32_t RaceSeed(std::uint32_t sweepSeed, int level, int policyIndex, int race);
std::uint32_t CareerSeed(std::uint32_t sweepSeed, int policyIndex);

// How long a race may take before it counts as failed (game frames at the target rate).
constexpr long kRaceFrameCap = 75L * 90;

// Runs one race in a fresh engine with a fresh in-memory save holding `state`. Never throws: a
// failure comes back as ok false with its reason.
RaceResult RunRace(const RaceJob& job, const Policy& policy, const SaveState& state, int fps);
// Plays `races` races in a row from the boot scene of a fresh save holding `state`, through the finish
// windows and, when the policy shops, the garage: the same run as the game's
// `--races N --autoplay STYLE --garage GARAGE --seed SEED` from an empty save.
CareerResult RunCareer(int policyIndex, const Policy& policy, std::uint32_t seed, int races, const SaveState& state,
                       int fps);

// Whether the data directory's build list has Level_N.
bool HasLevel(int level);

}  // namespace App::Sim
