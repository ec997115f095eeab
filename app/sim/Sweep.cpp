/*
 * Plays one race or one career inside this process and reduces it to a plain result. Both go
 * through Launch, which resets the shared state, fills a fresh save and installs the game's
 * systems, and through AddPlayer, which adds the policy's player. The scene is then loaded, frames
 * run up to a cap, and the result is read from the reports the autoplayer made. Failures,
 * exceptions included, come back inside the result, so one failed race need not end a sweep. Seeds
 * are derived here too, from a job's place in the sweep.
 */
#include "app/sim/Sweep.h"

#include <nlohmann/json.hpp>  // Required for: save state files

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/Autoplay.h"
#include "app/AutoplayGarage.h"
#include "app/Chaos.h"
#include "app/GameSetup.h"
#include "app/RaceLoop.h"
#include "flow/LaunchSystem.h"
#include "kit/utilities/DMath.h"
#include "platform/data/Data.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/render/WindowHost.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveDatabase.h"
#include "platform/save/SaveStore.h"

namespace App::Sim {

namespace {

// The result depends on the order in which values are folded in, and unsigned overflow simply
// wraps. Changing any step changes every derived seed, and results from an earlier sweep could no
// longer be reproduced from its seed.
std::uint32_t Mix(std::uint32_t h, std::uint32_t v) {
    // One round of splitmix32 over the running hash: neighbouring inputs give unrelated seeds.
    std::uint32_t z = h ^ (v + 0x9E3779B9u + (h << 6) + (h >> 2));
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

// The type held in the variant picks the setter, so in the file 4 is saved as an int and 4.0 as a
// float. The 64-bit integers and doubles are narrowed to int and float on the way.
void ApplyState(const SaveState& state) {
    for (const auto& [key, value] : state.prefs) {
        // Preferences take a bool as 1 or 0, while the store below keeps it as a bool.
        if (const auto* i = std::get_if<std::int64_t>(&value)) Platform::PlayerPrefs::SetInt(key, static_cast<int>(*i));
        else if (const auto* d = std::get_if<double>(&value)) Platform::PlayerPrefs::SetFloat(key, static_cast<float>(*d));
        else if (const auto* b = std::get_if<bool>(&value)) Platform::PlayerPrefs::SetInt(key, *b ? 1 : 0);
        else Platform::PlayerPrefs::SetString(key, std::get<std::string>(value));
    }
    for (const auto& [key, value] : state.store) {
        if (const auto* i = std::get_if<std::int64_t>(&value)) Platform::SaveStore::Save<int>(key, static_cast<int>(*i));
        else if (const auto* d = std::get_if<double>(&value)) Platform::SaveStore::Save<float>(key, static_cast<float>(*d));
        else if (const auto* b = std::get_if<bool>(&value)) Platform::SaveStore::Save<bool>(key, *b);
        else Platform::SaveStore::Save<std::string>(key, std::get<std::string>(value));
    }
}

// One launch of the game in this process: a fresh engine, a fresh in-memory save, the launch work
// due again and the generator seeded, exactly as a new process of the game would start.
class Launch {
public:
    Launch(std::uint32_t seed, const SaveState& state, int fps) : engine_(Platform::EngineConfig{.targetFrameRate = fps}) {
        // The generator, launch seed and launch guard are reached through static calls rather than
        // through engine_, so a new engine alone would not reset them for the next run in this
        // process.
        Platform::Random::InitState(seed);
        Tessel::Utilities::DMath::SetLaunchSeed(seed);
        Tessel::Core::LaunchSystem::ResetLaunchGuard();
        // The save is filled before any system is installed, so whatever they read from it already
        // holds the given state.
        ApplyState(state);
        RegisterGameTypes();
        InstallGameSystems(engine_);
        // The host options must be set before InstallPlatformSystems receives them.
        host_.headless = true;
        host_.audio = false;
        Platform::InstallPlatformSystems(engine_, host_);
        Platform::SceneManager::Install(engine_);
    }
    Platform::Engine& GetEngine() { return engine_; }
    // Runs frames until the game asks to stop or `frames` have run; the engine has quit afterwards.
    void Run(long frames) {
        host_.frames = frames;
        Platform::RunHeadless(engine_, host_);
    }
    int Errors() const { return logs_.Count(Platform::LogLevel::Error); }
    std::string FirstError() const {
        for (const Platform::LogEntry& e : logs_.Entries())
            if (e.level == Platform::LogLevel::Error) return e.message;
        return {};
    }

private:
    // Members are built in this order and destroyed in reverse: the log capture and the save exist
    // before the engine and outlive it, so errors logged during setup are counted too.
    Platform::LogCapture logs_;
    Platform::ScopedSaveDatabase save_;
    Platform::Engine engine_;
    Platform::HostOptions host_;
};

// The player of a policy, as the game's `--autoplay STYLE --garage GARAGE` sets it up: chaos plays
// through nonsense input and the autoplayer only reports its races.
Autoplay* AddPlayer(Platform::Engine& engine, const Policy& policy, std::uint32_t seed) {
    // Both parses are dereferenced unchecked, so the policy must have come through ParsePolicy,
    // which refuses any style or garage that does not parse.
    const AutoplayChoice choice = *ParseAutoplay(policy.style);
    if (choice.style == AutoplayStyle::Chaos) engine.AddSystem<ChaosPlayer>(seed);
    auto* autoplay = engine.AddSystem<Autoplay>(choice.style, seed, choice.skill);
    // An empty garage means the policy never shops, and the autoplayer is then left without a
    // garage policy.
    if (!policy.garage.empty()) autoplay->SetGaragePolicy(*ParseGaragePolicy(policy.garage));
    return autoplay;
}

}  // namespace

// The text is cut at the first slash: "skill:0.8/best-car" gives the style "skill:0.8" and the
// garage "best-car". Without a slash the whole text is the style.
std::optional<Policy> ParsePolicy(const std::string& text, std::string& error) {
    Policy p;
    p.name = text;
    const auto slash = text.find('/');
    p.style = text.substr(0, slash);
    if (slash != std::string::npos) p.garage = text.substr(slash + 1);
    if (!ParseAutoplay(p.style)) {
        error = "unknown policy '" + text + "': the style '" + p.style + "' is not an autoplay style";
        return std::nullopt;
    }
    // Testing for the slash, not for an empty garage, means that "perfect/" still has its garage
    // part checked.
    if (slash != std::string::npos && !ParseGaragePolicy(p.garage)) {
        error = "unknown policy '" + text + "': no garage buying policy '" + p.garage +
                "' (none, cheapest-upgrade, best-car)";
        return std::nullopt;
    }
    return p;
}

std::optional<SaveState> LoadSaveState(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "--state " + path + ": the file cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The arguments are no callback, no exceptions and comments allowed: a syntax error yields a
    // discarded value, caught by the next test.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "--state " + path + ": expected {\"prefs\": {...}, \"store\": {...}}";
        return std::nullopt;
    }
    SaveState state;
    // Either section may be left out, and an empty object gives an empty state.
    for (const auto& [section, values] : doc.items()) {
        if (section != "prefs" && section != "store") {
            error = "--state " + path + ": unknown section '" + section + "' (prefs, store)";
            return std::nullopt;
        }
        if (!values.is_object()) {
            error = "--state " + path + ": '" + section + "' must be an object of keys";
            return std::nullopt;
        }
        auto& into = section == "prefs" ? state.prefs : state.store;
        for (const auto& [key, v] : values.items()) {
            // Integers also count as numbers in this library, so they must be tested first or
            // every whole number would become a double.
            if (v.is_number_integer()) into[key] = v.get<std::int64_t>();
            else if (v.is_number()) into[key] = v.get<double>();
            else if (v.is_boolean()) into[key] = v.get<bool>();
            else if (v.is_string()) into[key] = v.get<std::string>();
            else {
                error = "--state " + path + ": '" + section + "." + key + "' must be a number, a bool or a string";
                return std::nullopt;
            }
        }
    }
    return state;
}

// Each value is folded into the hash in turn, so level 1, race 2 and level 2, race 1 feed it
// differently. Adding races or levels leaves the seeds of the existing ones alone, but reordering
// the policies changes theirs, because only the index goes in.
std::uint32_t RaceSeed(std::uint32_t sweepSeed, int level, int policyIndex, int race) {
    return Mix(Mix(Mix(Mix(sweepSeed, 0x5EEDu), static_cast<std::uint32_t>(level)), static_cast<std::uint32_t>(policyIndex)),
               static_cast<std::uint32_t>(race));
}

std::uint32_t CareerSeed(std::uint32_t sweepSeed, int policyIndex) {
    // A different constant from the one in RaceSeed starts careers on their own chain. The
    // career's length is not part of the seed.
    return Mix(Mix(sweepSeed, 0xCA4EE4u), static_cast<std::uint32_t>(policyIndex));
}

// The name must match exactly. An exception while the build list is read counts as the level not
// being there.
bool HasLevel(int level) {
    try {
        Platform::JsonSceneSource source;
        for (int i = 0; i < source.SceneCount(); ++i)
            if (source.SceneNameAt(i) == "Level_" + std::to_string(level)) return true;
    } catch (const std::exception&) {
    }
    return false;
}

RaceResult RunRace(const RaceJob& job, const Policy& policy, const SaveState& state, int fps) {
    RaceResult r;
    // Set first, so that a failed result still says which job it belongs to.
    r.job = job;
    try {
        Launch launch(job.seed, state, fps);
        Platform::Engine& engine = launch.GetEngine();
        Autoplay* autoplay = AddPlayer(engine, policy, job.seed);
        autoplay->quitAfterRace = true;
        const int index = engine.BuildIndexOf("Level_" + std::to_string(job.level));
        // A negative index means the scene is not in the build list, and the short circuit keeps
        // it from being loaded.
        if (index < 0 || !engine.LoadSceneNow(index)) {
            r.error = "Level_" + std::to_string(job.level) + " could not be loaded: " + launch.FirstError();
            return r;
        }
        // The cap is 75 * 90 = 6750 frames, which is 90 seconds at the default rate of 75.
        launch.Run(kRaceFrameCap);
        // Logged errors do not fail a race by themselves: a finished race can be ok with a count
        // above 0.
        r.errorsLogged = launch.Errors();
        if (autoplay->Reports().empty()) {
            r.error = "the race did not finish within " + std::to_string(kRaceFrameCap) + " frames";
            if (r.errorsLogged) r.error += " (" + launch.FirstError() + ")";
            return r;
        }
        const RaceReport& report = autoplay->Reports().front();
        r.ok = true;
        r.won = report.won;
        r.raceTime = report.raceTime;
        r.shifts = static_cast<int>(report.shifts.size());
        r.perfectShifts = static_cast<int>(std::count_if(report.shifts.begin(), report.shifts.end(),
                                                         [](const ShiftRecord& s) { return s.grade == "perfect"; }));
        r.turbos = report.turbos;
        r.opponent = report.opponent;
        r.car = report.car;
        r.spent = report.spent;
        r.upgrades = report.upgrades;
        // The race recorder's reading (a car that never crossed is carried on at its last speed).
        if (!report.splits.empty()) {
            // Without splits these keep their defaults, so both times stay at -1.
            r.playerTime = report.playerTime;
            r.opponentTime = report.opponentTime;
            r.margin = report.margin;
            r.topSpeed = report.topSpeed;
        }
    } catch (const std::exception& e) {
        // ok may already be true if the exception came while the report was being copied.
        r.ok = false;
        r.error = std::string("the race threw: ") + e.what();
    }
    return r;
}

CareerResult RunCareer(int policyIndex, const Policy& policy, std::uint32_t seed, int races, const SaveState& state,
                       int fps) {
    CareerResult c;
    c.policyIndex = policyIndex;
    c.seed = seed;
    try {
        Launch launch(seed, state, fps);
        Platform::Engine& engine = launch.GetEngine();
        Autoplay* autoplay = AddPlayer(engine, policy, seed);
        auto* loop = engine.AddSystem<RaceLoop>(races);
        loop->tapThrough = ParseAutoplay(policy.style)->style != AutoplayStyle::Chaos;
        // Reports travel in two steps: the autoplayer hands each finished race to the loop, and
        // the loop's own callback adds the reward and appends a row to the result. `c` is declared
        // outside the try block, so it outlives the engine that calls back into it.
        autoplay->onReport = [loop](const RaceReport& report) { loop->RaceFinished(report); };
        loop->onReport = [&c](const LoopRaceReport& report) {
            CareerRace row;
            row.race = static_cast<int>(c.races.size()) + 1;
            row.scene = report.race.scene;
            row.won = report.race.won;
            row.reward = report.reward;
            row.money = report.race.money;
            row.opponent = report.race.opponent;
            row.car = report.race.car;
            row.raceSpent = report.race.spent;
            // A running total built on the previous row: races that spend 100, 0 and 50 give 100,
            // 100 and 150.
            row.spent = (c.races.empty() ? 0.0f : c.races.back().spent) + report.race.spent;
            row.upgrades = report.race.upgrades;
            c.races.push_back(row);
        };
        if (!engine.LoadSceneNow(0)) {
            c.error = "the boot scene could not be loaded: " + launch.FirstError();
            return c;
        }
        // The frames are one shared budget, not a limit per race: 3 races get 20250 in total, and
        // a long one may use what the others leave.
        launch.Run(kRaceFrameCap * races);
        // Anything but the exact number of races is a failure, yet the rows collected so far stay
        // in the result.
        c.ok = static_cast<int>(c.races.size()) == races;
        if (!c.ok) c.error = "the career stopped after " + std::to_string(c.races.size()) + " of " + std::to_string(races) + " races";
    } catch (const std::exception& e) {
        c.ok = false;
        c.error = std::string("the career threw: ") + e.what();
    }
    return c;
}

}  // namespace App::Sim
