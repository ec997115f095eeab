// Off-screen frame time of Level_1 mid-race on the software renderer at 540 x 960: the game as the
// executable sets it up, the perfect autoplayer racing, every frame drawn. Reports the median and the
// 99th percentile of single frames (game step plus drawing, glFinish included), the draw calls and
// triangles of the last frame, and the game's heap allocations per drawn frame (the GL driver's own
// allocations are not C++ ones and are not counted): none in a steady frame (no tap, no object made,
// destroyed or switched on), or the benchmark fails itself; frames with such an event are counted apart. Memory:
// the peak of the game's own heap (C++ allocations), of the GL driver's (the C allocator's other
// blocks), and the process's peak resident size.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>  // Required for: glFinish, so each sample includes the rasterisation

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "bench/CountingNew.h"
#include "bench/GameBench.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Render.h"
#include "platform/render/WindowHost.h"
#include "platform/save/SaveDatabase.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

// The process's peak resident size in bytes (VmHWM), or 0 when unknown.
double PeakResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb * 1024.0;
}

// Peaks of the game's heap and of everything else on the C heap (the GL driver, mostly).
struct HeapPeaks {
    long game = 0, driver = 0;
    void Sample() {
        const long now = Bench::LiveBytes();
        game = std::max(game, now);
        driver = std::max(driver, Bench::ProcessHeapBytes() - now);
    }
};

void BM_Level1MidRaceOffscreenFrame(benchmark::State& state) {
    App::RegisterGameTypes();
    Platform::Log::SetConsoleEnabled(false);
    std::string error;
    auto context = Platform::OffscreenContext::Create(kWidth, kHeight, error);
    if (!context) {
        state.SkipWithError(("no off-screen OpenGL context: " + error).c_str());
        return;
    }
    Platform::ScopedSaveDatabase save;
    Platform::Engine engine;
    Platform::Random::InitState(11);
    Bench::InstallHeadlessGame(engine, kWidth, kHeight);
    engine.GetInput().SetScreenSize(kWidth, kHeight);
    engine.AddSystem<App::Autoplay>(App::AutoplayStyle::Perfect, 11u);
    auto* render = engine.GetSystem<Platform::RenderSystem>();
    if (!render->AttachContext(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    render->SetTargetSize(kWidth, kHeight);
    render->SetDrawThisFrame(true);
    Platform::SceneManager::Install(engine);
    // A whole race drawn first: the GL driver compiles its shader variants as it first meets each state
    // (its compiler allocates through operator new too), and the game's pools and lists grow once.
    // Four of them: from the second on the ghost of the first run drives beside the player, as in the
    // measured race, and the tween pool has met its busiest moments (a turbo's pops, the messages).
    HeapPeaks heap;
    for (int race = 0; race < 4; ++race) {
        engine.LoadSceneNow(engine.BuildIndexOf("Level_1"));
        for (int i = 0; i < 1200; ++i) {
            engine.Step();
            heap.Sample();
        }
    }
    engine.LoadSceneNow(engine.BuildIndexOf("Level_1"));
    // Into the race: the start tap, a few shifts, both cars on the road.
    for (int i = 0; i < 300; ++i) {
        engine.Step();
        heap.Sample();
    }
    glFinish();
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    long allocations = 0, eventFrames = 0, eventAllocations = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const Bench::FrameWatch watch(engine);
        const long before = Bench::Allocations();
        Bench::TraceAllocations(true);
        render->SetDrawThisFrame(true);
        engine.Step();
        Bench::TraceAllocations(false);
        const long made = Bench::Allocations() - before;
        const bool event = watch.Event(engine);
        Bench::MarkTrace(event ? "event" : "steady");
        heap.Sample();
        if (event) {
            ++eventFrames;
            eventAllocations += made;
        } else {
            allocations += made;
        }
        glFinish();
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * static_cast<double>(samples.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["meshes_drawn"] = render->LastStats().meshesDrawn;
    state.counters["draw_calls"] = render->LastStats().drawCalls;
    state.counters["game_heap_peak_mb"] = std::max(static_cast<double>(heap.game), static_cast<double>(Bench::PeakBytes())) / 1048576.0;
    state.counters["driver_heap_peak_mb"] = static_cast<double>(heap.driver) / 1048576.0;
    state.counters["rss_peak_mb"] = PeakResidentBytes() / 1048576.0;
    state.counters["triangles"] = static_cast<double>(render->LastStats().triangles);
    const double steadyFrames = static_cast<double>(std::max<long>(1, static_cast<long>(state.iterations()) - eventFrames));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / steadyFrames;
    state.counters["event_frames"] = static_cast<double>(eventFrames);
    state.counters["allocs_per_event_frame"] = static_cast<double>(eventAllocations) / static_cast<double>(std::max(1L, eventFrames));
    if (allocations != 0)
        state.SkipWithError(("steady drawn frames allocated: " + Bench::CountersText(state)).c_str());
    render->DetachContext();
    engine.Quit();
}
BENCHMARK(BM_Level1MidRaceOffscreenFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
BENCHMARK_MAIN();
