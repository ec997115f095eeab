/*
 * Turns the command line into a sweep or merge request, or into an exit code and a message to
 * print. CLI11 fills the plain fields of SimOptions directly, while levels, policies and shard
 * arrive as text and are parsed afterwards. The data directory is set before the levels are looked
 * up, because the lookup reads the build list from it. Checking stops at the first problem, so the
 * caller gets one message at a time.
 */
#include "app/sim/SimOptions.h"

#include <CLI/CLI.hpp>  // Required for: command-line parsing

#include <filesystem>
#include <sstream>

#include "platform/data/Data.h"

namespace App::Sim {

// Each comma-separated part becomes a range, and a single number is a range of one: "2-4,7" gives
// 2, 3, 4, 7. Order and repeats are kept, so "1,1" lists level 1 twice. One bad part, such as
// "4-2" or the empty one in "1,,3", rejects the whole text.
std::optional<std::vector<int>> ParseLevels(const std::string& text) {
    std::vector<int> levels;
    std::stringstream parts(text);
    std::string part;
    auto number = [](const std::string& s, int& out) {
        // At most six digits, so std::stoi cannot overflow an int. The digits-only test also
        // refuses the signs and leading spaces that std::stoi would accept.
        if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(s);
        return out > 0;
    };
    while (std::getline(parts, part, ',')) {
        const auto dash = part.find('-');
        int a = 0, b = 0;
        if (dash == std::string::npos) {
            if (!number(part, a)) return std::nullopt;
            b = a;
        } else if (!number(part.substr(0, dash), a) || !number(part.substr(dash + 1), b) || b < a) {
            return std::nullopt;
        }
        for (int l = a; l <= b; ++l) levels.push_back(l);
    }
    if (levels.empty()) return std::nullopt;
    return levels;
}

SimParseResult ParseSimOptions(int argc, const char* const* argv) {
    SimOptions o;
    std::string levels = "1-10", policies = "perfect", shard = "1/1";
    CLI::App app{"dragrace-sim: races the game's levels headless, many times over, and reports how they play out.",
                 "dragrace-sim"};
    app.add_option("--levels", levels, "Levels to race: 1-10, 1,3,5 or 2-4,7 (default 1-10)");
    app.add_option("--policies", policies,
                   "Player policies, comma-separated: an autoplay style (perfect, good, bad, random, chaos, none, "
                   "skill:P), optionally with what it buys on each start screen after a slash: STYLE/none, "
                   "STYLE/cheapest-upgrade or STYLE/best-car, as the game's --garage (default perfect)");
    app.add_option("--races", o.spec.races, "Races per level and policy (default 1)")->check(CLI::Range(1, 1000000));
    app.add_option("--career", o.spec.career, "Also play a career of N races per policy from the boot scene (default 0: none)")
        ->check(CLI::Range(0, 100000));
    app.add_option("--seed", o.spec.seed, "Seed of the sweep; every race's seed derives from it (default 1)");
    // Zero is outside the range, so a jobs value of 0 can only be the default.
    app.add_option("--jobs", o.jobs, "Worker processes (default: one per core)")->check(CLI::Range(1, 1024));
    app.add_option("--shard", shard, "Run only shard K of N of the sweep's races and careers: K/N (default 1/1)");
    app.add_option("--state", o.spec.statePath, "Save state to start every race and career from: a JSON file of prefs and store values");
    app.add_option("--fps", o.spec.fps, "Target frame rate of the races (default 75)")->check(CLI::Range(1, 1000));
    app.add_option("--out", o.out, "Directory to write the tables and the report into (default sim-out)");
    app.add_option("--data-dir", o.dataDir, "Directory of scenes, templates and settings (default: the installed data)");
    app.add_flag("--quiet", o.quiet, "No progress bar");
    CLI::App* merge = app.add_subcommand("merge", "Merge shard directories into one sweep's outputs (--out DIR SHARD_DIR...)");
    merge->add_option("--out", o.out, "Directory to write the merged outputs into")->required();
    merge->add_option("shards", o.shardDirs, "The shards' output directories")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so this handler must stay first or --help would end
        // as an error with code 2.
        return {std::nullopt, 0, app.help()};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 2, std::string("dragrace-sim: ") + e.what() + " (see --help)"};
    }
    auto fail = [](const std::string& why) { return SimParseResult{std::nullopt, 2, "dragrace-sim: " + why}; };
    if (!o.dataDir.empty()) {
        if (!std::filesystem::is_regular_file(std::filesystem::path(o.dataDir) / "build.json"))
            return fail("--data-dir " + o.dataDir + ": there is no build.json in it");
        // This changes the directory for the whole process, and has to happen before HasLevel
        // reads the build list below.
        Platform::Data::SetDirectory(o.dataDir);
    }
    // A merge needs no levels, policies or shard of its own, so it returns before those are
    // checked.
    if (merge->parsed()) {
        o.merge = true;
        return {o, 0, {}};
    }
    std::optional<std::vector<int>> parsedLevels = ParseLevels(levels);
    if (!parsedLevels) return fail("--levels " + levels + ": expected level numbers like 1-10, 1,3,5 or 2-4,7");
    for (int level : *parsedLevels)
        if (!HasLevel(level)) return fail("--levels " + levels + ": there is no Level_" + std::to_string(level) + " in the build list");
    o.spec.levels = *parsedLevels;
    std::stringstream names(policies);
    for (std::string name; std::getline(names, name, ',');) {
        std::string error;
        std::optional<Policy> policy = ParsePolicy(name, error);
        if (!policy) return fail("--policies: " + error);
        o.spec.policies.push_back(*policy);
    }
    if (o.spec.policies.empty()) return fail("--policies: give at least one policy");
    const auto slash = shard.find('/');
    int k = 0, n = 0;
    try {
        // `used` is how many characters std::stoi consumed, which exposes trailing text: in "2/8x"
        // the part after the slash has 2 characters but only 1 is used. Empty or overflowing
        // numbers make std::stoi throw, and all of these end in the same message.
        std::size_t used = 0;
        k = std::stoi(shard.substr(0, slash), &used);
        if (slash == std::string::npos || used != slash) throw std::invalid_argument("K");
        n = std::stoi(shard.substr(slash + 1), &used);
        if (used != shard.size() - slash - 1) throw std::invalid_argument("N");
    } catch (const std::exception&) {
        return fail("--shard " + shard + ": expected K/N, such as 2/8");
    }
    // std::stoi accepts a minus sign, so negative numbers are stopped here.
    if (n < 1 || k < 1 || k > n) return fail("--shard " + shard + ": K must be from 1 to N, and N at least 1");
    o.spec.shardIndex = k;
    o.spec.shardCount = n;
    if (!o.spec.statePath.empty()) {
        std::string error;
        // The loaded state is dropped; the call only makes a bad file fail now, before any race
        // starts. The options carry just the path.
        if (!LoadSaveState(o.spec.statePath, error)) return fail(error);
    }
    return {o, 0, {}};
}

}  // namespace App::Sim
