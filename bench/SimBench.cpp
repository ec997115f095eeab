// The balancing simulator's throughput: Level_1 races by the perfect policy spread over worker
// processes: one worker, three (what a shared machine lends), one per core. Counter: races per
// second of wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "app/GameSetup.h"
#include "app/sim/Report.h"
#include "app/sim/Workers.h"
#include "platform/engine/Log.h"

namespace {

using namespace App::Sim;

void BM_SimRacesPerSecond(benchmark::State& state) {
    App::RegisterGameTypes();
    const int workers = static_cast<int>(state.range(0));
    // Enough races that every worker runs several and the start-up of the pool is paid once.
    const std::size_t races = static_cast<std::size_t>(4 * workers);
    const Policy perfect{"perfect", "perfect", ""};
    WorkerPool pool;
    pool.workers = workers;
    pool.run = [&](std::size_t i) {
        Platform::Log::SetConsoleEnabled(false);
        RaceJob job;
        job.level = 1;
        job.race = static_cast<int>(i);
        job.seed = RaceSeed(1, 1, 0, job.race);
        return RaceToJson(RunRace(job, perfect, {}, 75));
    };
    pool.crashed = [](std::size_t, const std::string& why) { return why; };
    double wall = 0;
    std::size_t done = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        done += pool.Run(races).size();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["races_per_s"] = static_cast<double>(done) / wall;
    state.counters["workers"] = workers;
}
BENCHMARK(BM_SimRacesPerSecond)
    ->Arg(1)
    ->Arg(3)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
