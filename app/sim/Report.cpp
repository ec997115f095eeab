/*
 * Numbers the jobs of a balancing sweep, converts race and career results to JSON lines and back,
 * and renders them as CSV, JSON and an HTML report. Race jobs come first, ordered by level, policy
 * and race, with career jobs after them; shards take their share of those numbers by remainder.
 * WriteOutputs is where the data ends up: it sums the races into one Row per level and policy,
 * then writes seven files from the rows and the raw results. MergeShards reads three of those
 * files back from each shard, restores the sweep's order and calls WriteOutputs again, so the
 * writers and the parsers here have to change together.
 */
#include "app/sim/Report.h"

#include <nlohmann/json.hpp>  // Required for: the JSON lines and tables

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "cars/CarConfig.h"
#include "platform/data/Resources.h"
#include "progression/CarUpgradePreset.h"
#include "progression/CarsContainer.h"

namespace App::Sim {

using Json = nlohmann::json;
// The JSON lines keep their keys in the order written, so a car's upgrades stay in parameter order
// through a shard's file and back.
using LineJson = nlohmann::ordered_json;

// ---- Jobs ----

std::size_t JobCount(const SweepSpec& spec) {
    // Three levels, two policies and ten races make 60 race jobs; a career adds one job per
    // policy, so 62. The length of the career does not change the count.
    const std::size_t races = spec.levels.size() * spec.policies.size() * static_cast<std::size_t>(spec.races);
    return races + (spec.career > 0 ? spec.policies.size() : 0);
}

// Career jobs follow the last race job: with 60 race jobs, 59 is still a race and 60 is the first
// career. Nothing here looks at spec.career, so the index has to be below JobCount.
bool IsCareerJob(const SweepSpec& spec, std::size_t job) {
    return job >= spec.levels.size() * spec.policies.size() * static_cast<std::size_t>(spec.races);
}

// Takes the index apart like a number with mixed digits. With two policies and ten races perLevel
// is 20, so job 35 is the second level (35 / 20 = 1), policy 1 (15 / 10) and race 5 (35 % 10). The
// caller must rule out career jobs first, since their index would run past the end of spec.levels.
RaceJob RaceJobAt(const SweepSpec& spec, std::size_t job) {
    const std::size_t perLevel = spec.policies.size() * static_cast<std::size_t>(spec.races);
    RaceJob j;
    j.level = spec.levels[job / perLevel];
    j.policyIndex = static_cast<int>((job % perLevel) / static_cast<std::size_t>(spec.races));
    j.race = static_cast<int>(job % static_cast<std::size_t>(spec.races));
    // The seed depends on what the job is, not on its index or shard, so a race draws the same
    // seed however the sweep is split. It takes the level's number rather than its place in
    // spec.levels, but the policy's place in the list.
    j.seed = RaceSeed(spec.seed, j.level, j.policyIndex, j.race);
    return j;
}

// The counterpart of RaceJobAt for career jobs: with 60 race jobs, job 61 is the career of policy
// 1. A race job's index would wrap below zero here, as the subtraction is unsigned.
int CareerPolicyAt(const SweepSpec& spec, std::size_t job) {
    return static_cast<int>(job - spec.levels.size() * spec.policies.size() * static_cast<std::size_t>(spec.races));
}

// Deals the jobs out like cards, with shardIndex counted from 1. Seven jobs over three shards give
// 0, 3, 6 to the first, 1, 4 to the second and 2, 5 to the third, so each job lands in exactly one
// shard and the levels are spread over them.
std::vector<std::size_t> ShardJobs(const SweepSpec& spec) {
    std::vector<std::size_t> jobs;
    for (std::size_t i = 0; i < JobCount(spec); ++i)
        if (i % static_cast<std::size_t>(spec.shardCount) == static_cast<std::size_t>(spec.shardIndex - 1)) jobs.push_back(i);
    return jobs;
}

// ---- JSON lines ----

namespace {

// Milliseconds are what a race is measured in; rounding here keeps every file byte-stable.
double Ms(double v) { return std::nearbyint(v * 1000.0) / 1000.0; }

// Fixed-point text rounded to the given decimals, so 0.6667 becomes "0.667". Text longer than 63
// characters is cut off by snprintf.
std::string Fixed(double v, int decimals = 3) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Leaves a field bare unless it holds a comma, a quote or a newline. Otherwise the field is
// wrapped in quotes and its own quotes are doubled, so a"b becomes "a""b".
std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Covers element text as well as attributes in double quotes. Working in one pass over the input
// keeps the ampersands of the entities it writes from being escaped a second time.
std::string Html(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Starting from an explicit object makes a stock car write {} instead of null.
LineJson UpgradesToJson(const UpgradeLevels& upgrades) {
    LineJson j = LineJson::object();
    for (const auto& [parameter, level] : upgrades) j[parameter] = level;
    return j;
}

// Walks the object in its stored order, which is the order UpgradesToJson wrote; this holds only
// because LineJson is the ordered variant.
UpgradeLevels UpgradesFromJson(const LineJson& j) {
    UpgradeLevels upgrades;
    for (const auto& [parameter, level] : j.items()) upgrades.emplace_back(parameter, level.get<int>());
    return upgrades;
}

// "MaxSpeed:2 Acceleration:1" for a table cell; "" for a stock car.
std::string UpgradesText(const UpgradeLevels& upgrades) {
    std::string s;
    for (const auto& [parameter, level] : upgrades) s += (s.empty() ? "" : " ") + parameter + ":" + std::to_string(level);
    return s;
}

// Adds the levels over all parameters: MaxSpeed 2 and Acceleration 1 count as 3.
int UpgradeLevelSum(const UpgradeLevels& upgrades) {
    int sum = 0;
    for (const auto& u : upgrades) sum += u.second;
    return sum;
}

}  // namespace

// dump() without an indent stays on one line and escapes newlines inside strings, which is what
// lets MergeShards split the file at line ends.
std::string RaceToJson(const RaceResult& r) {
    // A failed race carries a "result" too, so a reader has to check "ok" before counting it as a
    // win or a loss.
    LineJson j = {{"level", r.job.level},       {"policy", r.job.policyIndex},   {"race", r.job.race},
                  {"seed", r.job.seed},         {"ok", r.ok},                    {"result", r.won ? "win" : "lose"},
                  {"raceTime", Ms(r.raceTime)}, {"playerTime", Ms(r.playerTime)}, {"opponentTime", Ms(r.opponentTime)},
                  {"margin", Ms(r.margin)},     {"topSpeed", Ms(r.topSpeed)},     {"shifts", r.shifts},
                  {"perfectShifts", r.perfectShifts}, {"turbos", r.turbos},      {"opponent", r.opponent},
                  {"errorsLogged", r.errorsLogged}, {"car", r.car},             {"spent", Ms(r.spent)},
                  {"upgrades", UpgradesToJson(r.upgrades)}};
    if (!r.ok) j["error"] = r.error;
    return j.dump();
}

// Fields read with at() are required and throw when missing, so a cut-off line cannot turn into a
// half-filled result. The later additions have defaults.
RaceResult RaceFromJson(const std::string& line) {
    const LineJson j = LineJson::parse(line);
    RaceResult r;
    r.job.level = j.at("level").get<int>();
    r.job.policyIndex = j.at("policy").get<int>();
    r.job.race = j.at("race").get<int>();
    r.job.seed = j.at("seed").get<std::uint32_t>();
    r.ok = j.at("ok").get<bool>();
    // Any word other than "win" reads as a loss.
    r.won = j.at("result").get<std::string>() == "win";
    // The times come back as floats, a hair off the written decimal. Ms rounds them to the same
    // millisecond on the next write, so a merged file repeats the shard's digits.
    r.raceTime = j.at("raceTime").get<float>();
    r.playerTime = j.at("playerTime").get<float>();
    r.opponentTime = j.at("opponentTime").get<float>();
    r.margin = j.at("margin").get<float>();
    r.topSpeed = j.at("topSpeed").get<float>();
    r.shifts = j.at("shifts").get<int>();
    r.perfectShifts = j.at("perfectShifts").get<int>();
    r.turbos = j.at("turbos").get<int>();
    r.opponent = j.at("opponent").get<std::string>();
    r.errorsLogged = j.at("errorsLogged").get<int>();
    // Absent from the lines of a shard written before the simulator shopped.
    r.car = j.value("car", std::string());
    // The float literal also sets the type that value() returns.
    r.spent = j.value("spent", 0.0f);
    // Without the key the list stays empty, which the tables show as a stock car.
    if (j.contains("upgrades")) r.upgrades = UpgradesFromJson(j.at("upgrades"));
    if (j.contains("error")) r.error = j.at("error").get<std::string>();
    return r;
}

// One line per career, with its races nested in the order they were played. The policy and seed
// stand once on the outside, since they hold for the whole career.
std::string CareerToJson(const CareerResult& c) {
    LineJson races = LineJson::array();
    for (const CareerRace& r : c.races)
        races.push_back({{"race", r.race},
                         {"scene", r.scene},
                         {"result", r.won ? "win" : "lose"},
                         {"reward", Ms(r.reward)},
                         {"money", Ms(r.money)},
                         {"spent", Ms(r.spent)},
                         {"car", r.car},
                         {"opponent", r.opponent},
                         {"raceSpent", Ms(r.raceSpent)},
                         {"upgrades", UpgradesToJson(r.upgrades)}});
    // The races are written for a failed career too, so whatever it got through before the error
    // is kept.
    LineJson j = {{"policy", c.policyIndex}, {"seed", c.seed}, {"ok", c.ok}, {"races", races}};
    if (!c.ok) j["error"] = c.error;
    return j.dump();
}

// Mirrors CareerToJson. Only raceSpent and upgrades may be absent from a race; a career without
// races has an empty array and gives an empty list.
CareerResult CareerFromJson(const std::string& line) {
    const LineJson j = LineJson::parse(line);
    CareerResult c;
    c.policyIndex = j.at("policy").get<int>();
    c.seed = j.at("seed").get<std::uint32_t>();
    c.ok = j.at("ok").get<bool>();
    if (j.contains("error")) c.error = j.at("error").get<std::string>();
    for (const LineJson& r : j.at("races")) {
        CareerRace row;
        row.race = r.at("race").get<int>();
        row.scene = r.at("scene").get<std::string>();
        row.won = r.at("result").get<std::string>() == "win";
        row.reward = r.at("reward").get<float>();
        row.money = r.at("money").get<float>();
        row.spent = r.at("spent").get<float>();
        row.car = r.at("car").get<std::string>();
        row.opponent = r.at("opponent").get<std::string>();
        row.raceSpent = r.value("raceSpent", 0.0f);
        if (r.contains("upgrades")) row.upgrades = UpgradesFromJson(r.at("upgrades"));
        c.races.push_back(row);
    }
    return c;
}

// Policies are stored by name, which ParsePolicy turns back into a policy. Json sorts its keys, so
// equal specs always give equal text, and MergeShards compares sweeps by that text.
std::string SpecToJson(const SweepSpec& spec) {
    Json policies = Json::array();
    for (const Policy& p : spec.policies) policies.push_back(p.name);
    return Json{{"seed", spec.seed},
                {"levels", spec.levels},
                {"policies", policies},
                {"races", spec.races},
                {"career", spec.career},
                {"fps", spec.fps},
                {"state", spec.statePath},
                {"shard", std::to_string(spec.shardIndex) + "/" + std::to_string(spec.shardCount)}}
        .dump(2);
}

// Returns false with a message both for malformed text and for an unknown policy. The fields are
// filled in as they are read, so after a failure the spec may be partly overwritten and should not
// be used.
bool SpecFromJson(const std::string& text, SweepSpec& spec, std::string& error) {
    try {
        const Json j = Json::parse(text);
        spec.seed = j.at("seed").get<std::uint32_t>();
        spec.levels = j.at("levels").get<std::vector<int>>();
        // The caller may pass a spec that already has policies; without this the parsed ones would
        // be added behind them and every policy index would shift.
        spec.policies.clear();
        for (const Json& p : j.at("policies")) {
            std::optional<Policy> policy = ParsePolicy(p.get<std::string>(), error);
            // ParsePolicy was handed the same error string, so no message is added here.
            if (!policy) return false;
            spec.policies.push_back(*policy);
        }
        spec.races = j.at("races").get<int>();
        spec.career = j.at("career").get<int>();
        spec.fps = j.at("fps").get<int>();
        spec.statePath = j.at("state").get<std::string>();
        const std::string shard = j.at("shard").get<std::string>();
        // For "2/4" the slash is at position 1, which gives shard 2 of 4.
        const auto slash = shard.find('/');
        spec.shardIndex = std::stoi(shard.substr(0, slash));
        spec.shardCount = std::stoi(shard.substr(slash + 1));
        return true;
    } catch (const std::exception& e) {
        // Also catches what std::stoi throws for a shard that is not a number, besides the JSON
        // library's own exceptions.
        error = std::string("not a sweep's meta.json: ") + e.what();
        return false;
    }
}

// ---- Prices ----

std::vector<Price> Prices() {
    using namespace Kavo::Source::Cars;
    // An empty list is a valid answer: the report then draws its money chart without price lines.
    std::vector<Price> prices;
    const CarsContainer* cars = Platform::Resources::Load<CarsContainer>("CarsContainer");
    if (!cars) return prices;
    // Empty slots and cars that cost nothing are left out, as a price line at zero would say
    // nothing.
    for (const CarConfig* car : cars->allCars)
        if (car && car->carCost > 0) prices.push_back({car->carName, static_cast<float>(car->carCost)});
    // "Upgrades/" has nine characters, so substr(9) turns "Upgrades/MaxSpeed" into the label
    // "MaxSpeed upgrade". A name with another folder would need another offset. Presets that do
    // not load are skipped.
    for (const char* name : {"Upgrades/MaxSpeed", "Upgrades/Acceleration", "Upgrades/AccelerationLimit",
                             "Upgrades/TransmissionDelay"})
        if (const auto* preset = Platform::Resources::Load<CarUpgradePreset>(name))
            prices.push_back({std::string(name).substr(9) + " upgrade", static_cast<float>(preset->defaultUpgradeCost)});
    return prices;
}

// ---- Tables ----

namespace {

// Running sums and counts for one level and policy. The means are worked out from them later, so
// adding a race never has to touch an average.
struct Row {
    int level = 0;
    int policy = 0;
    // races counts every attempt, finished only those that ended without an error. The rates and
    // means per race divide by finished.
    int races = 0, finished = 0, wins = 0;
    double marginSum = 0, timeSum = 0;
    // Kept apart from finished, because a race can finish without giving a usable margin.
    int marginCount = 0;
    int shifts = 0, perfect = 0;
    double spentSum = 0;
    int upgradeLevelSum = 0;
};

// Adds the races up per level and policy and returns the rows in the order of spec.levels, then
// policies.
std::vector<Row> Rows(const SweepSpec& spec, const std::vector<RaceResult>& races) {
    std::map<std::pair<int, int>, Row> rows;
    // Each pair gets a row before any race is counted, so one without races, as can happen in a
    // single shard, still shows up with zeros.
    for (int level : spec.levels)
        for (int p = 0; p < static_cast<int>(spec.policies.size()); ++p) rows[{level, p}] = Row{level, p};
    for (const RaceResult& r : races) {
        Row& row = rows[{r.job.level, r.job.policyIndex}];
        ++row.races;
        // A failed race counts only as an attempt; its times and shifts would distort the means.
        if (!r.ok) continue;
        ++row.finished;
        if (r.won) ++row.wins;
        row.timeSum += r.raceTime;
        // A negative time on either side means there is no gap to measure, so the race stays out
        // of the margin but still counts for wins and time.
        if (r.playerTime >= 0 && r.opponentTime >= 0) {
            row.marginSum += r.margin;
            ++row.marginCount;
        }
        row.shifts += r.shifts;
        row.perfect += r.perfectShifts;
        row.spentSum += r.spent;
        row.upgradeLevelSum += UpgradeLevelSum(r.upgrades);
    }
    std::vector<Row> out;
    // The map is sorted by level number, so the rows are picked out in the sweep's order: levels
    // 5, 1 come out with 5 first.
    for (int level : spec.levels)
        for (int p = 0; p < static_cast<int>(spec.policies.size()); ++p) out.push_back(rows[{level, p}]);
    return out;
}

// Ten races with eight finished and six won give 0.75, not 0.6. Like the helpers below it returns
// 0 when there is nothing to divide by.
double WinRate(const Row& r) { return r.finished ? static_cast<double>(r.wins) / r.finished : 0.0; }
// Divides by its own count, so races without a margin do not pull the mean towards zero.
double MeanMargin(const Row& r) { return r.marginCount ? r.marginSum / r.marginCount : 0.0; }
double MeanTime(const Row& r) { return r.finished ? r.timeSum / r.finished : 0.0; }
// Weighs every shift alike instead of averaging the races: 3 perfect of 4 and 1 of 16 make 4 / 20
// = 0.2.
double PerfectShare(const Row& r) { return r.shifts ? static_cast<double>(r.perfect) / r.shifts : 0.0; }
double MeanSpent(const Row& r) { return r.finished ? r.spentSum / r.finished : 0.0; }
double MeanUpgradeLevels(const Row& r) { return r.finished ? static_cast<double>(r.upgradeLevelSum) / r.finished : 0.0; }

// The values have to follow the column order of the header. Rates are fractions from 0 to 1 here,
// while the HTML report shows percentages.
std::string SummaryCsv(const SweepSpec& spec, const std::vector<Row>& rows) {
    std::string s =
        "level,policy,races,finished,wins,win_rate,mean_margin_s,mean_race_time_s,perfect_share,mean_spent,"
        "mean_upgrade_levels\n";
    for (const Row& r : rows)
        s += std::to_string(r.level) + "," + CsvField(spec.policies[static_cast<std::size_t>(r.policy)].name) + "," +
             std::to_string(r.races) + "," + std::to_string(r.finished) + "," + std::to_string(r.wins) + "," +
             Fixed(WinRate(r)) + "," + Fixed(MeanMargin(r)) + "," + Fixed(MeanTime(r)) + "," + Fixed(PerfectShare(r)) +
             "," + Fixed(MeanSpent(r), 1) + "," + Fixed(MeanUpgradeLevels(r)) + "\n";
    return s;
}

// Holds the same figures as the CSV, rounded to three decimals, plus a list of the failed races.
std::string SummaryJson(const SweepSpec& spec, const std::vector<Row>& rows, const std::vector<RaceResult>& races) {
    Json table = Json::array();
    for (const Row& r : rows)
        table.push_back({{"level", r.level},
                         {"policy", spec.policies[static_cast<std::size_t>(r.policy)].name},
                         {"races", r.races},
                         {"finished", r.finished},
                         {"wins", r.wins},
                         {"winRate", Ms(WinRate(r))},
                         {"meanMargin", Ms(MeanMargin(r))},
                         {"meanRaceTime", Ms(MeanTime(r))},
                         {"perfectShare", Ms(PerfectShare(r))},
                         {"meanSpent", Ms(MeanSpent(r))},
                         {"meanUpgradeLevels", Ms(MeanUpgradeLevels(r))}});
    // Each failure keeps its level, policy, race and seed, which is enough to find the same job
    // again. Without failures the array is written as [].
    Json failed = Json::array();
    for (const RaceResult& r : races)
        if (!r.ok)
            failed.push_back({{"level", r.job.level},
                              {"policy", spec.policies[static_cast<std::size_t>(r.job.policyIndex)].name},
                              {"race", r.job.race},
                              {"seed", r.job.seed},
                              {"error", r.error}});
    return Json{{"seed", spec.seed}, {"rows", table}, {"failed", failed}}.dump(2) + "\n";
}

// One line per race of each career, so a career that has no races leaves no trace here;
// careers.jsonl still has it. All upgrades share one cell.
std::string CareerCsv(const SweepSpec& spec, const std::vector<CareerResult>& careers) {
    std::string s = "policy,race,scene,result,reward,money,spent,car,opponent,race_spent,upgrades,upgrade_levels\n";
    for (const CareerResult& c : careers)
        for (const CareerRace& r : c.races)
            s += CsvField(spec.policies[static_cast<std::size_t>(c.policyIndex)].name) + "," + std::to_string(r.race) + "," +
                 r.scene + "," + (r.won ? "win" : "lose") + "," + Fixed(r.reward, 0) + "," + Fixed(r.money, 0) + "," +
                 Fixed(r.spent, 0) + "," + CsvField(r.car) + "," + CsvField(r.opponent) + "," + Fixed(r.raceSpent, 0) + "," +
                 CsvField(UpgradesText(r.upgrades)) + "," + std::to_string(UpgradeLevelSum(r.upgrades)) + "\n";
    return s;
}

// ---- The HTML report ----

const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2", "#17becf"};

// One line of a chart, in data units. The points are joined in the order given, so whoever fills
// them has to keep x rising.
struct Series {
    std::string label;
    std::vector<std::pair<double, double>> points;
};

// A horizontal reference line at y, in the same units as the series.
struct Rule {
    std::string label;
    double y = 0;
};

// A line chart as inline SVG: axes with ticks, one coloured line per series with dots, a legend, and
// dashed horizontal rules with labels (prices, zero).
std::string LineChart(const std::string& title, const std::string& xLabel, const std::string& yLabel,
                      const std::vector<Series>& series, double yMin, double yMax, const std::vector<Rule>& rules = {}) {
    // The margins leave a plot area of 486 by 276. The wide right one holds the legend or the rule
    // labels, the top one the title.
    const double w = 720, h = 360, left = 64, right = 170, top = 36, bottom = 48;
    // An inverted range that the first point replaces. If it is still inverted after the loop,
    // there were no points at all.
    double xMin = 1e300, xMax = -1e300;
    for (const Series& s : series)
        for (auto [x, y] : s.points) {
            xMin = std::min(xMin, x), xMax = std::max(xMax, x);
            // The range passed in is only ever widened. Win rates between 40 and 60 therefore keep
            // their 0 to 100 axis, and a start of 0, 0 keeps zero in view.
            yMin = std::min(yMin, y), yMax = std::max(yMax, y);
        }
    // Rules widen the range as well, so a price far above the money earned still gets its line
    // inside the plot.
    for (const Rule& r : rules) yMin = std::min(yMin, r.y), yMax = std::max(yMax, r.y);
    // These three checks keep the scaling below from dividing by zero. A sweep of level 7 alone
    // gets an axis from 7 to 8.
    if (xMin > xMax) xMin = 0, xMax = 1;
    if (xMax == xMin) xMax = xMin + 1;
    if (yMax == yMin) yMax = yMin + 1;
    // On an axis from 1 to 11, x = 6 is halfway: 64 + 0.5 * 486 = 307.
    auto X = [&](double x) { return left + (x - xMin) / (xMax - xMin) * (w - left - right); };
    // SVG counts y downwards, hence the distance from yMax. On an axis from 0 to 100, 25 lands at
    // 36 + 0.75 * 276 = 243.
    auto Y = [&](double y) { return top + (yMax - y) / (yMax - yMin) * (h - top - bottom); };
    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h << "\" viewBox=\"0 0 " << w << " "
      << h << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    o << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    o << "<text x=\"" << w / 2 << "\" y=\"20\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\">" << Html(title)
      << "</text>\n";
    // Axes and ticks.
    o << "<line x1=\"" << left << "\" y1=\"" << h - bottom << "\" x2=\"" << w - right << "\" y2=\"" << h - bottom
      << "\" stroke=\"#333\"/>\n<line x1=\"" << left << "\" y1=\"" << top << "\" x2=\"" << left << "\" y2=\"" << h - bottom
      << "\" stroke=\"#333\"/>\n";
    // Five equal steps make six grid lines. Ranges below 10 get two decimals, since whole numbers
    // would repeat or mislead on a margin of a few seconds.
    for (int i = 0; i <= 5; ++i) {
        const double y = yMin + (yMax - yMin) * i / 5.0;
        o << "<line x1=\"" << left - 4 << "\" y1=\"" << Y(y) << "\" x2=\"" << w - right << "\" y2=\"" << Y(y)
          << "\" stroke=\"#eee\"/>\n<text x=\"" << left - 8 << "\" y=\"" << Y(y) + 4 << "\" text-anchor=\"end\">"
          << Fixed(y, std::abs(yMax - yMin) < 10 ? 2 : 0) << "</text>\n";
    }
    // One step per unit up to ten steps, so levels 1 to 6 are labelled one by one. Levels 1 to 25
    // get steps of 2.4 with rounded labels: 1, 3, 6 and so on.
    const int xTicks = static_cast<int>(std::min(10.0, xMax - xMin));
    for (int i = 0; i <= xTicks; ++i) {
        const double x = xMin + (xMax - xMin) * i / std::max(1, xTicks);
        o << "<text x=\"" << X(x) << "\" y=\"" << h - bottom + 18 << "\" text-anchor=\"middle\">" << Fixed(x, 0) << "</text>\n";
    }
    o << "<text x=\"" << (left + w - right) / 2 << "\" y=\"" << h - 8 << "\" text-anchor=\"middle\">" << Html(xLabel)
      << "</text>\n<text x=\"16\" y=\"" << (top + h - bottom) / 2 << "\" text-anchor=\"middle\" transform=\"rotate(-90 16 "
      << (top + h - bottom) / 2 << ")\">" << Html(yLabel) << "</text>\n";
    // SVG paints in document order, so the rules lie over the grid but under the series drawn
    // next.
    for (const Rule& r : rules)
        o << "<line x1=\"" << left << "\" y1=\"" << Y(r.y) << "\" x2=\"" << w - right << "\" y2=\"" << Y(r.y)
          << "\" stroke=\"#888\" stroke-dasharray=\"5,4\"/>\n<text x=\"" << w - right + 4 << "\" y=\"" << Y(r.y) + 4
          << "\" fill=\"#555\">" << Html(r.label) << "</text>\n";
    for (std::size_t k = 0; k < series.size(); ++k) {
        // The colour follows the position in the list and repeats after eight. Both level charts
        // list the policies in the same order, so a policy has one colour in both.
        const char* colour = kColours[k % (sizeof kColours / sizeof *kColours)];
        std::string path;
        // The first point opens the path with M and the others extend it with L, as in
        // "M64.0,312.0 L307.0,174.0".
        for (auto [x, y] : series[k].points) path += (path.empty() ? "M" : " L") + Fixed(X(x), 1) + "," + Fixed(Y(y), 1);
        o << "<path d=\"" << path << "\" fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\"/>\n";
        for (auto [x, y] : series[k].points)
            o << "<circle cx=\"" << Fixed(X(x), 1) << "\" cy=\"" << Fixed(Y(y), 1) << "\" r=\"3\" fill=\"" << colour << "\"/>\n";
        // The legend and the rule labels would share the right margin, so a chart with rules names
        // each series next to its last point instead.
        if (rules.empty()) {
            o << "<rect x=\"" << w - right + 10 << "\" y=\"" << top + 18 * k << "\" width=\"12\" height=\"12\" fill=\"" << colour
              << "\"/>\n<text x=\"" << w - right + 28 << "\" y=\"" << top + 18 * k + 10 << "\">" << Html(series[k].label)
              << "</text>\n";
        } else {
            // A series without points gets its label at the lower right corner. The conditional
            // makes a temporary pair, which the const reference keeps alive for the block.
            const auto& last = series[k].points.empty() ? std::pair<double, double>{xMax, yMin} : series[k].points.back();
            o << "<text x=\"" << Fixed(X(last.first) - 4, 1) << "\" y=\"" << Fixed(Y(last.second) - 6, 1)
              << "\" text-anchor=\"end\" fill=\"" << colour << "\">" << Html(series[k].label) << "</text>\n";
        }
    }
    o << "</svg>\n";
    return o.str();
}

// The money a career started with (a save state may give some): the first race's, less its reward,
// plus what its start screen spent.
double StartMoney(const CareerResult& c) {
    if (c.races.empty()) return 0;
    const CareerRace& first = c.races.front();
    // Holding 1500 after a first race that paid 500, with 200 spent before it, means a start with
    // 1200.
    return static_cast<double>(first.money) - first.reward + first.raceSpent;
}

// Builds a page that stands alone, with its styles and charts inline. The lists of failures and
// careers appear only when there are some.
std::string ReportHtml(const SweepSpec& spec, const std::vector<Row>& rows, const std::vector<RaceResult>& races,
                       const std::vector<CareerResult>& careers, const std::vector<Price>& prices) {
    std::vector<Series> winRate, margin;
    // One series per policy. The rows already follow the sweep's level order, so the points are
    // added in that order too.
    for (std::size_t p = 0; p < spec.policies.size(); ++p) {
        Series rate{spec.policies[p].name, {}}, gap{spec.policies[p].name, {}};
        for (const Row& r : rows)
            if (r.policy == static_cast<int>(p)) {
                rate.points.push_back({static_cast<double>(r.level), 100.0 * WinRate(r)});
                gap.points.push_back({static_cast<double>(r.level), MeanMargin(r)});
            }
        winRate.push_back(rate);
        margin.push_back(gap);
    }
    std::ostringstream o;
    o << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Balancing: " << spec.races
      << " races per level and policy</title>\n<style>body{font-family:sans-serif;margin:24px;color:#222}"
         "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}"
         "th{background:#f2f2f2}td.l{text-align:left}.bad{color:#b00}</style></head><body>\n";
    o << "<h1>Balancing report</h1>\n<p>Seed " << spec.seed << ", " << spec.races << " races per level and policy, "
      << (spec.statePath.empty() ? std::string("fresh saves") : "save state " + Html(spec.statePath)) << ", " << spec.fps
      << " frames per second. Win rate, mean margin (the opponent's time minus the player's) and mean race time per "
         "level and policy.</p>\n";
    o << LineChart("Win rate by level", "level", "win rate (%)", winRate, 0, 100);
    // The rule at zero marks an even race. Having a rule also moves the policy names from the
    // legend to the ends of the lines.
    o << LineChart("Mean margin by level (positive: the player was ahead)", "level", "margin (s)", margin, 0, 0,
                   {{"even", 0.0}});
    o << "<table><tr><th>level</th><th class=\"l\">policy</th><th>races</th><th>wins</th><th>win rate</th><th>mean "
         "margin (s)</th><th>mean race time (s)</th><th>perfect shifts</th><th>mean spent</th></tr>\n";
    for (const Row& r : rows)
        o << "<tr><td>" << r.level << "</td><td class=\"l\">" << Html(spec.policies[static_cast<std::size_t>(r.policy)].name)
          << "</td><td>" << r.races << "</td><td>" << r.wins << "</td><td>" << Fixed(100 * WinRate(r), 1) << " %</td><td>"
          << Fixed(MeanMargin(r), 2) << "</td><td>" << Fixed(MeanTime(r), 2) << "</td><td>" << Fixed(100 * PerfectShare(r), 0)
          << " %</td><td>" << Fixed(MeanSpent(r), 0) << "</td></tr>\n";
    o << "</table>\n";
    // Counted first, because the heading states the number and is left out when it is zero.
    std::size_t failures = 0;
    for (const RaceResult& r : races) failures += r.ok ? 0 : 1;
    if (failures) {
        o << "<h2 class=\"bad\">" << failures << " failed races</h2>\n<ul>\n";
        for (const RaceResult& r : races)
            if (!r.ok)
                o << "<li>Level_" << r.job.level << ", " << Html(spec.policies[static_cast<std::size_t>(r.job.policyIndex)].name)
                  << ", race " << r.job.race << ", seed " << r.job.seed << ": " << Html(r.error) << "</li>\n";
        o << "</ul>\n";
    }
    if (!careers.empty()) {
        std::vector<Series> money;
        for (const CareerResult& c : careers) {
            // Race 0 is the money before the first race, so the line starts where the career did.
            Series s{spec.policies[static_cast<std::size_t>(c.policyIndex)].name, {{0.0, StartMoney(c)}}};
            // spent is a running total, so buying something does not lower this line: 300 held and
            // 900 spent are 1200. It can be set against the prices whatever the garage policy
            // bought.
            for (const CareerRace& r : c.races) s.points.push_back({static_cast<double>(r.race), r.money + r.spent});
            money.push_back(s);
        }
        std::vector<Rule> rules;
        // The label carries the amount, for example "MaxSpeed upgrade 500" for a cost of 500.
        for (const Price& p : prices) rules.push_back({p.name + " " + Fixed(p.amount, 0), p.amount});
        o << "<h2>Careers</h2>\n<p>Money earned (held plus spent) after each race of a career of " << spec.career
          << " races from the boot scene, against the prices of the garage's cars and of each first upgrade.</p>\n";
        o << LineChart("Money earned over a career", "race", "money earned", money, 0, 0, rules);
        // What the garage policies did with it: the money held drops where they bought.
        std::vector<Series> held;
        for (const CareerResult& c : careers) {
            // The same points without the money spent, so the gap between the two charts is what
            // went to the garage.
            Series s{spec.policies[static_cast<std::size_t>(c.policyIndex)].name, {{0.0, StartMoney(c)}}};
            for (const CareerRace& r : c.races) s.points.push_back({static_cast<double>(r.race), r.money});
            held.push_back(s);
        }
        o << LineChart("Money held over a career (drops: the garage)", "race", "money held", held, 0, 0);
        o << "<table><tr><th class=\"l\">policy</th><th>races</th><th>wins</th><th>earned</th><th>spent</th>"
             "<th>money left</th><th class=\"l\">car at the end</th><th class=\"l\">its upgrades</th></tr>\n";
        for (const CareerResult& c : careers) {
            int wins = 0;
            double earned = 0;
            for (const CareerRace& r : c.races) {
                wins += r.won ? 1 : 0;
                // Sums rewards only. With money at the start, the last point of the chart above is
                // higher than this figure by that amount.
                earned += r.reward;
            }
            // The totals and the car come from the last race, as spent and money already include
            // what went before. A career without races falls back to a default record.
            const CareerRace last = c.races.empty() ? CareerRace{} : c.races.back();
            o << "<tr><td class=\"l\">" << Html(spec.policies[static_cast<std::size_t>(c.policyIndex)].name) << "</td><td>"
              << c.races.size() << "</td><td>" << wins << "</td><td>" << Fixed(earned, 0) << "</td><td>"
              << Fixed(last.spent, 0) << "</td><td>" << Fixed(last.money, 0) << "</td><td class=\"l\">" << Html(last.car)
              << "</td><td class=\"l\">" << Html(UpgradesText(last.upgrades)) << "</td></tr>\n";
        }
        o << "</table>\n";
    }
    o << "</body></html>\n";
    return o.str();
}

// Replaces the whole file. Binary mode keeps "\n" as it is on every platform, so the outputs have
// the same bytes everywhere.
bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the check flushes the buffer, so a write that fails only then, as on a full
    // disk, is still reported.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

// Writes a sweep, a single shard or a merged set alike; only the spec's shard fields tell them
// apart.
bool WriteOutputs(const std::string& dir, const SweepSpec& spec, const std::vector<RaceResult>& races,
                  const std::vector<CareerResult>& careers, const std::vector<Price>& prices, std::string& error) {
    std::error_code ec;
    // Makes missing parents too. The error code only keeps the call from throwing; what counts is
    // whether a directory is there afterwards, so an existing one is fine.
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        error = "--out " + dir + ": not a directory that can be made";
        return false;
    }
    const std::filesystem::path d(dir);
    std::string racesText, careersText;
    for (const RaceResult& r : races) racesText += RaceToJson(r) + "\n";
    for (const CareerResult& c : careers) careersText += CareerToJson(c) + "\n";
    const std::vector<Row> rows = Rows(spec, races);
    // Stops at the first file that cannot be written, with its path in error. Files written before
    // it stay in place.
    return WriteFile(d / "meta.json", SpecToJson(spec) + "\n", error) && WriteFile(d / "races.jsonl", racesText, error) &&
           WriteFile(d / "careers.jsonl", careersText, error) &&
           WriteFile(d / "summary.csv", SummaryCsv(spec, rows), error) &&
           WriteFile(d / "summary.json", SummaryJson(spec, rows, races), error) &&
           WriteFile(d / "career.csv", CareerCsv(spec, careers), error) &&
           WriteFile(d / "report.html", ReportHtml(spec, rows, races, careers, prices), error);
}

// Joins the outputs of all shards of one sweep into what an undivided run would write. The
// summaries are worked out again from the single races, since means of shards could not simply be
// averaged.
bool MergeShards(const std::vector<std::string>& shardDirs, const std::string& out, std::string& error) {
    if (shardDirs.empty()) {
        error = "merge: no shard directories given";
        return false;
    }
    // Reads a whole file and, on failure, sets error itself, so the callers below can return
    // straight away.
    auto read = [&](const std::filesystem::path& path, std::string& text) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "merge: cannot read " + path.string();
            return false;
        }
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
        return true;
    };
    SweepSpec whole;
    std::set<int> shardsSeen;
    std::map<std::string, RaceResult> races;  // keyed by job, so the order is the sweep's
    std::map<int, CareerResult> careers;
    for (std::size_t i = 0; i < shardDirs.size(); ++i) {
        const std::filesystem::path d(shardDirs[i]);
        std::string text;
        SweepSpec spec;
        if (!read(d / "meta.json", text)) return false;
        if (!SpecFromJson(text, spec, error)) {
            error = "merge: " + (d / "meta.json").string() + ": " + error;
            return false;
        }
        SweepSpec same = spec;
        // The shard numbers differ by design, so they are levelled before the comparison. The
        // merged meta.json therefore says 1/1.
        same.shardIndex = same.shardCount = 1;
        if (i == 0) {
            whole = same;
        } else if (SpecToJson(same) != SpecToJson(whole)) {
            error = "merge: " + d.string() + " is a shard of another sweep (seed, levels, policies or races differ)";
            return false;
        }
        // Each shard must name as many shards as there are directories, and insert() reports a
        // number seen before. Three directories with shards 1/3, 2/3 and 2/3 fail at the third.
        if (spec.shardCount != static_cast<int>(shardDirs.size()) || !shardsSeen.insert(spec.shardIndex).second) {
            error = "merge: " + d.string() + " is shard " + std::to_string(spec.shardIndex) + "/" +
                    std::to_string(spec.shardCount) + "; give each of the " + std::to_string(spec.shardCount) +
                    " shards exactly once";
            return false;
        }
        if (!read(d / "races.jsonl", text)) return false;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) {
                RaceResult r = RaceFromJson(line);
                char key[64];
                // The zero padding makes text order match number order: level 2 sorts before level
                // 10. The lookup further down has to build its key with the same format.
                std::snprintf(key, sizeof key, "%09d/%05d/%09d", r.job.level, r.job.policyIndex, r.job.race);
                races[key] = r;
            }
        if (!read(d / "careers.jsonl", text)) return false;
        std::istringstream careerLines(text);
        for (std::string line; std::getline(careerLines, line);)
            if (!line.empty()) {
                CareerResult c = CareerFromJson(line);
                // Keyed by policy, as a sweep has one career for each, so the careers come out in
                // policy order whichever shard they came from.
                careers[c.policyIndex] = c;
            }
    }
    // Races in job order: level in the sweep's order, then policy, then race.
    std::vector<RaceResult> ordered;
    for (int level : whole.levels)
        for (int p = 0; p < static_cast<int>(whole.policies.size()); ++p)
            for (int r = 0; r < whole.races; ++r) {
                char key[64];
                std::snprintf(key, sizeof key, "%09d/%05d/%09d", level, p, r);
                auto it = races.find(key);
                // A race that is in no shard ends the merge, because the averages would otherwise
                // rest on fewer races than meta.json states.
                if (it == races.end()) {
                    error = "merge: race " + std::to_string(r) + " of Level_" + std::to_string(level) + " by " +
                            whole.policies[static_cast<std::size_t>(p)].name + " is in no shard";
                    return false;
                }
                ordered.push_back(it->second);
            }
    std::vector<CareerResult> orderedCareers;
    for (auto& [p, c] : careers) orderedCareers.push_back(c);
    // The shards do not store prices, so they are loaded here from the game data at hand.
    return WriteOutputs(out, whole, ordered, orderedCareers, Prices(), error);
}

}  // namespace App::Sim
