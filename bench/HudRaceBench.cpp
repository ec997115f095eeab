// The race recorder and the progress strip on the real Level_1 while both cars run: the time of one
// frame's sampling (both cars) and of the strip's update, with a count of allocations: the benchmark
// fails itself if a recording frame allocates.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/CountingNew.h"
#include "bench/GameBench.h"
#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "hud/race/RaceProgressStrip.h"
#include "hud/race/RaceRecorder.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/render/WindowHost.h"
#include "platform/save/SaveDatabase.h"

namespace {

void BM_RecordAndShowOneFrameOfARace(benchmark::State& state) {
    App::RegisterGameTypes();
    Platform::Log::SetConsoleEnabled(false);
    Platform::ScopedSaveDatabase save;
    Platform::Engine engine;
    Platform::Random::InitState(11);
    Bench::InstallHeadlessGame(engine);
    engine.AddSystem<App::Autoplay>(App::AutoplayStyle::Perfect, 11u);
    Platform::SceneManager::Install(engine);
    engine.LoadSceneNow(engine.BuildIndexOf("Level_1"));
    // The start tap and a second of racing: both cars bound and moving; 400 more frames stay in the race.
    for (int i = 0; i < 150; ++i) engine.Step();
    auto* recorder = Kavo::Source::Cars::RaceRecorder::Find();
    auto* strip = Platform::FindObjectOfType<Kavo::Source::Cars::RaceProgressStrip>();
    if (!recorder || !strip || !recorder->Record().started) {
        state.SkipWithError("the race did not start");
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        const long before = Bench::Allocations();
        recorder->LateUpdate();
        strip->LateUpdate();
        allocations += Bench::Allocations() - before;
        // A frame of the game between two samples (not timed).
        state.PauseTiming();
        engine.Step();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["samples"] = static_cast<double>(recorder->Record().player.samples.size());
    if (allocations != 0) state.SkipWithError("a recording frame allocated");
    engine.Quit();
}
BENCHMARK(BM_RecordAndShowOneFrameOfARace)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
BENCHMARK_MAIN();
