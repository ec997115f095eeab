// The game under nonsense input: `--autoplay chaos` taps, drags and presses keys at random places and
// times on every screen, and the save and the race lines must still make sense afterwards.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/save/SaveDatabase.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;

struct ChaosResult {
    int exitCode = -1;
    std::vector<Json> races;  // the race lines
    std::string errors;       // stderr
};

ChaosResult Play(std::uint32_t seed, int races, int frames, const fs::path& save) {
    fs::remove_all(save);
    const fs::path err = save.string() + ".stderr";
    const std::string command = std::string(DR_DRAGRACE) + " --headless --autoplay chaos --report json --seed " +
                                std::to_string(seed) + " --races " + std::to_string(races) + " --frames " +
                                std::to_string(frames) + " --save-dir " + save.string() + " 2> " + err.string();
    ChaosResult run;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    char line[16384];
    while (std::fgets(line, sizeof line, out))
        if (std::string_view(line).starts_with("{\"scene\"")) run.races.push_back(Json::parse(line));
    const int status = pclose(out);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
}

// The league lists the game's data define (every CarLeagues component), and how many cars each has.
std::vector<std::vector<int>> LeagueSizes() {
    const fs::path data = std::getenv("DR_DATA_DIR") ? std::getenv("DR_DATA_DIR") : "data";
    std::vector<std::vector<int>> lists;
    std::function<void(const Json&)> visit = [&](const Json& j) {
        if (j.is_object()) {
            if (j.value("type", "") == "CarLeagues" && j.contains("fields")) {
                std::vector<int> sizes;
                for (const Json& path : j["fields"].value("all", Json::array())) {
                    std::ifstream in(data / "resources" / (path.get<std::string>() + ".json"));
                    Json league = Json::parse(in, nullptr, true, true);
                    sizes.push_back(static_cast<int>(league["fields"].value("configs", Json::array()).size()));
                }
                lists.push_back(sizes);
            }
            for (const auto& [key, value] : j.items()) visit(value);
        } else if (j.is_array()) {
            for (const Json& e : j) visit(e);
        }
    };
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::recursive_directory_iterator(data / folder))
            if (entry.path().extension() == ".json") {
                std::ifstream in(entry.path());
                visit(Json::parse(in, nullptr, false, true));
            }
    return lists;
}

class ChaosRun : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ChaosRun, NonsenseInputNeverBreaksTheSaveOrTheRaceLines) {
    constexpr int kRaces = 4;
    const fs::path save = fs::temp_directory_path() / ("dr_chaos_" + std::to_string(::getpid()) + "_" + std::to_string(GetParam()));
    const ChaosResult run = Play(GetParam(), kRaces, 9000, save);

    // No crash, and nothing thrown inside the game; refused state changes are the state machine's own
    // errors (cars keep shifting while a level is left), anything else is a fault.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::istringstream errors(run.errors);
    for (std::string line; std::getline(errors, line);)
        if (line.starts_with("[E]")) {
            EXPECT_NE(line.find("can't go after"), std::string::npos) << line;
        }
    ASSERT_FALSE(run.races.empty()) << "chaos finished no race in the frames given";

    // Race by race: money never below 0, at most the race's reward added (spending may take some), a
    // level counted only for a won race and only once.
    int passed = 0;
    double money = 0;
    for (const Json& race : run.races) {
        SCOPED_TRACE(race.dump());
        const bool won = race["result"] == "win";
        const double reward = race["reward"].get<double>();
        EXPECT_GE(race["money"].get<double>(), 0.0);
        EXPECT_GE(reward, 0.0);
        EXPECT_TRUE(race["saved"].get<bool>());
        if (!won) {
            EXPECT_EQ(reward, 0.0);
        }
        EXPECT_EQ(race["passedLevels"].get<int>(), passed + (won ? 1 : 0));
        EXPECT_LE(race["money"].get<double>(), money + reward + 0.5);
        passed = race["passedLevels"].get<int>();
        money = race["money"].get<double>();
    }

    // The save agrees with the last line, and its league indices point into the leagues of the data.
    auto db = Platform::SaveDatabase::Open(save);
    ASSERT_NE(db, nullptr);
    const int storedMoney = db->Prefs().GetInt("Money").value_or(0);
    const int storedPassed = db->Store().GetInt("PassedLevels").value_or(0);
    EXPECT_GE(storedMoney, 0);
    if (static_cast<int>(run.races.size()) == kRaces) {
        EXPECT_EQ(storedPassed, passed);
        EXPECT_NEAR(storedMoney, money, 0.5);
    } else {
        EXPECT_GE(storedPassed, passed);
        EXPECT_LE(storedPassed, passed + 1) << "one race at most was cut short by the frame limit";
    }
    const auto leagues = LeagueSizes();
    ASSERT_EQ(leagues.size(), 1u) << "one list of leagues in the data";
    const int league = db->Prefs().GetInt("League_Level").value_or(0);
    const int sub = db->Prefs().GetInt("SubLeague_Level").value_or(0);
    ASSERT_GE(league, 0);
    ASSERT_LT(league, static_cast<int>(leagues[0].size()));
    EXPECT_GE(sub, 0);
    EXPECT_LT(sub, leagues[0][static_cast<std::size_t>(league)]);
    db.reset();
    fs::remove_all(save);
    fs::remove(save.string() + ".stderr");
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChaosRun, ::testing::Values(5u, 6u, 23u),
                         [](const auto& p) { return "Seed" + std::to_string(p.param); });

}  // namespace
