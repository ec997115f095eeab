// Cost of the level-end work: the win reward rule, which walks every won level and every chunk, and one
// level event appended to the analytics file in the save directory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/analytics/Analytics.h"
#include "platform/engine/Log.h"
#include "runtime/CoreSettings.h"

namespace {

// The reward after `level` won levels with `chunks` chunks starting every ten levels.
void BM_RewardRule(benchmark::State& state) {
    Tessel::Utils::CoreSettings::WinReward rule;
    rule._startOffset = 100;
    for (int i = 0; i < state.range(1); ++i) rule._chunks.push_back({10 + i, 1 + 10 * i});
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(rule.GetRewardForCurrentLevel(level));
}
BENCHMARK(BM_RewardRule)->Args({10, 3})->Args({100, 3})->Args({1000, 10})->Args({10000, 10});

// One level-finished event: a JSON line built and appended (open, write, close) to analytics.jsonl.
void BM_LevelEventAppended(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dr_bench_levels_" + std::to_string(::getpid()));
    Platform::JsonLinesAnalytics events;
    events.SetDirectory(dir);
    for (auto _ : state) events.RaiseLevelFinishedEvent("level_7", Platform::LevelFinishedResult::win, 12, "", "", "action");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LevelEventAppended);

}  // namespace

BENCHMARK_MAIN();
