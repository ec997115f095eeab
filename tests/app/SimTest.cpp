// The balancing simulator's pieces: its command line and policies, the numbering and sharding of jobs,
// the worker processes (a dying worker costs only its job), save states, merging shards, and a career
// whose policy buys in the garage.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/sim/Report.h"
#include "app/sim/Sweep.h"
#include "app/sim/SimOptions.h"
#include "app/sim/Workers.h"

namespace {

using namespace App::Sim;

SimParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "dragrace-sim");
    return ParseSimOptions(static_cast<int>(args.size()), args.data());
}

std::filesystem::path Scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("dragrace-sim-test-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(SimLevels, RangesListsAndMixesParseAndAnythingElseIsRefused) {
    EXPECT_EQ(*ParseLevels("1-3"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(*ParseLevels("1,3,5"), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(*ParseLevels("2-4,7"), (std::vector<int>{2, 3, 4, 7}));
    for (const char* bad : {"", "0", "3-1", "a", "1-", "-2", "1,,2", "1.5", "99999999"})
        EXPECT_FALSE(ParseLevels(bad)) << bad;
}

TEST(SimOptions, BadRequestsAreOneLineWithExitCodeTwo) {
    App::RegisterGameTypes();
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--races", "0"}, "--races"},
        {{"--levels", "1-99"}, "no Level_11"},
        {{"--levels", "x"}, "--levels x"},
        {{"--policies", "perfect,reckless"}, "unknown policy 'reckless'"},
        {{"--policies", "perfect/splurge"}, "no garage buying policy 'splurge'"},
        {{"--shard", "4/3"}, "--shard 4/3"},
        {{"--shard", "0/3"}, "--shard 0/3"},
        {{"--shard", "2"}, "--shard 2"},
        {{"--state", "/no/such/state.json"}, "cannot be read"},
        {{"--data-dir", "/no/such/dir"}, "no build.json"},
        {{"--bogus"}, "dragrace-sim: "},
    };
    for (const Case& c : cases) {
        SimParseResult r = Parse(c.args);
        EXPECT_FALSE(r.options) << c.args[0];
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_EQ(r.output.find('\n'), std::string::npos) << r.output;
        EXPECT_EQ(r.output.rfind("dragrace-sim: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    SimParseResult help = Parse({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--shard"), std::string::npos);
}

TEST(SimPolicies, AStyleTakesAGaragePolicyAfterASlashAndAnUnknownPartIsNamed) {
    struct Case {
        const char* text;
        const char* style;
        const char* garage;  // nullptr: refused
        const char* says = "";
    };
    const Case cases[] = {
        {"perfect", "perfect", ""},
        {"perfect/cheapest-upgrade", "perfect", "cheapest-upgrade"},
        {"skill:0.8/best-car", "skill:0.8", "best-car"},
        {"good/none", "good", "none"},
        {"perfect/splurge", nullptr, nullptr, "unknown policy 'perfect/splurge': no garage buying policy 'splurge'"},
        {"perfect/", nullptr, nullptr, "no garage buying policy ''"},
        {"perfect/best-car/none", nullptr, nullptr, "no garage buying policy 'best-car/none'"},
        {"reckless/best-car", nullptr, nullptr, "the style 'reckless' is not an autoplay style"},
        {"skill:2/none", nullptr, nullptr, "the style 'skill:2'"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<Policy> p = ParsePolicy(c.text, error);
        if (!c.garage) {
            EXPECT_FALSE(p) << c.text;
            EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(p) << c.text << ": " << error;
        EXPECT_EQ(p->name, c.text);
        EXPECT_EQ(p->style, c.style);
        EXPECT_EQ(p->garage, c.garage);
    }
}

TEST(SimJobs, ShardsTakeEveryJobExactlyOnceAndSeedsDoNotDependOnTheShard) {
    SweepSpec spec;
    spec.levels = {1, 2, 3};
    spec.policies = {{"perfect", "perfect", ""}, {"good", "good", ""}};
    spec.races = 5;
    spec.career = 4;
    ASSERT_EQ(JobCount(spec), 3u * 2 * 5 + 2);
    std::set<std::size_t> seen;
    for (int k = 1; k <= 4; ++k) {
        SweepSpec shard = spec;
        shard.shardIndex = k;
        shard.shardCount = 4;
        for (std::size_t job : ShardJobs(shard)) EXPECT_TRUE(seen.insert(job).second) << job;
    }
    EXPECT_EQ(seen.size(), JobCount(spec));
    const RaceJob j = RaceJobAt(spec, 17);  // level 2, policy 1, race 2
    EXPECT_EQ(j.level, 2);
    EXPECT_EQ(j.policyIndex, 1);
    EXPECT_EQ(j.race, 2);
    EXPECT_EQ(j.seed, RaceSeed(spec.seed, 2, 1, 2));
    EXPECT_NE(RaceSeed(1, 2, 1, 2), RaceSeed(1, 2, 1, 3));
    EXPECT_NE(RaceSeed(1, 2, 1, 2), RaceSeed(2, 2, 1, 2));
    EXPECT_TRUE(IsCareerJob(spec, 30));
    EXPECT_EQ(CareerPolicyAt(spec, 31), 1);
}

TEST(SimWorkers, ADyingWorkerCostsOnlyItsJobAndTheOthersStillRun) {
    WorkerPool pool;
    pool.workers = 3;
    pool.run = [](std::size_t i) {
        if (i == 4) ::raise(SIGKILL);
        if (i == 7) std::_Exit(3);
        return "done " + std::to_string(i * i);
    };
    pool.crashed = [](std::size_t i, const std::string& why) { return "lost " + std::to_string(i) + ": " + why; };
    std::size_t last = 0;
    pool.progress = [&last](std::size_t done) { last = done; };
    const std::vector<std::string> lines = pool.Run(12);
    ASSERT_EQ(lines.size(), 12u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 4) EXPECT_NE(lines[i].find("lost 4: the worker died of signal"), std::string::npos) << lines[i];
        else if (i == 7) EXPECT_EQ(lines[i], "lost 7: the worker exited with status 3");
        else EXPECT_EQ(lines[i], "done " + std::to_string(i * i));
    }
    EXPECT_EQ(last, 12u);
}

TEST(SimState, AStateFileGivesTypedValuesAndABadOneNamesTheKey) {
    const auto dir = Scratch("state");
    std::ofstream(dir / "good.json") << R"({"prefs": {"Money": 500, "LastPlayerCarTag": "Viper", "x": 0.5},
                                           "store": {"PassedLevels": 4, "flag": true}})";
    std::string error;
    std::optional<SaveState> s = LoadSaveState((dir / "good.json").string(), error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(std::get<std::int64_t>(s->prefs.at("Money")), 500);
    EXPECT_EQ(std::get<std::string>(s->prefs.at("LastPlayerCarTag")), "Viper");
    EXPECT_DOUBLE_EQ(std::get<double>(s->prefs.at("x")), 0.5);
    EXPECT_TRUE(std::get<bool>(s->store.at("flag")));
    std::ofstream(dir / "bad.json") << R"({"prefs": {"Money": [1]}})";
    EXPECT_FALSE(LoadSaveState((dir / "bad.json").string(), error));
    EXPECT_NE(error.find("prefs.Money"), std::string::npos) << error;
    std::ofstream(dir / "section.json") << R"({"preferences": {}})";
    EXPECT_FALSE(LoadSaveState((dir / "section.json").string(), error));
    EXPECT_NE(error.find("unknown section 'preferences'"), std::string::npos) << error;
}

TEST(SimMerge, ShardsOfAnotherSweepOrAMissingShardAreRefused) {
    App::RegisterGameTypes();
    SweepSpec spec;
    spec.levels = {1};
    spec.policies = {{"perfect", "perfect", ""}};
    spec.races = 2;
    spec.shardCount = 2;
    auto shard = [&](const std::string& name, int k, std::uint32_t seed) {
        SweepSpec s = spec;
        s.shardIndex = k;
        s.seed = seed;
        std::vector<RaceResult> races;
        for (std::size_t job : ShardJobs(s)) {
            RaceResult r;
            r.job = RaceJobAt(s, job);
            r.ok = true;
            r.won = true;
            races.push_back(r);
        }
        std::string error;
        const auto dir = Scratch(name);
        EXPECT_TRUE(WriteOutputs(dir.string(), s, races, {}, {}, error)) << error;
        return dir.string();
    };
    const std::string one = shard("one", 1, 1), two = shard("two", 2, 1), other = shard("other", 2, 9);
    std::string error;
    EXPECT_TRUE(MergeShards({one, two}, Scratch("whole").string(), error)) << error;
    EXPECT_FALSE(MergeShards({one, other}, Scratch("mixed").string(), error));
    EXPECT_NE(error.find("a shard of another sweep"), std::string::npos) << error;
    EXPECT_FALSE(MergeShards({one}, Scratch("short").string(), error));
    EXPECT_NE(error.find("exactly once"), std::string::npos) << error;
    EXPECT_FALSE(MergeShards({one, one}, Scratch("twice").string(), error));
    EXPECT_NE(error.find("exactly once"), std::string::npos) << error;
}

TEST(SimCareer, ACheapestUpgradePolicyBuysBetweenRacesAndTheMoneyAddsUp) {
    App::RegisterGameTypes();
    std::string error;
    const Policy policy = *ParsePolicy("perfect/cheapest-upgrade", error);
    const CareerResult c = RunCareer(0, policy, 5, 3, {}, 75);
    ASSERT_TRUE(c.ok) << c.error;
    ASSERT_EQ(c.races.size(), 3u);
    float money = 0, spent = 0;
    for (const CareerRace& r : c.races) {
        SCOPED_TRACE("race " + std::to_string(r.race));
        EXPECT_EQ(r.car, "Hatch");
        money += r.reward - r.raceSpent;
        spent += r.raceSpent;
        EXPECT_FLOAT_EQ(r.money, money);
        EXPECT_FLOAT_EQ(r.spent, spent);
    }
    // Nothing to spend before the first reward; the rewards after it go to upgrades.
    EXPECT_EQ(c.races.front().raceSpent, 0);
    EXPECT_TRUE(c.races.front().upgrades.empty());
    EXPECT_GT(spent, 0);
    EXPECT_FALSE(c.races.back().upgrades.empty());
    // The lines carry it through a shard's file and back, the upgrades in parameter order.
    const CareerResult back = CareerFromJson(CareerToJson(c));
    EXPECT_EQ(back.races.back().upgrades, c.races.back().upgrades);
    EXPECT_EQ(back.races.back().raceSpent, c.races.back().raceSpent);
}

TEST(SimRace, AChaosPolicyPlaysThroughTheChaosPlayerAsTheGameDoes) {
    // The autoplayer presses nothing in chaos; without the chaos player the race would never start.
    App::RegisterGameTypes();
    std::string error;
    RaceJob job;
    job.level = 2;
    job.seed = 7;
    const RaceResult r = RunRace(job, *ParsePolicy("chaos", error), {}, 75);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_GT(r.raceTime, 0);
    EXPECT_EQ(r.car, "Hatch");
}

}  // namespace
