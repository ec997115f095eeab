// The gathering demonstration (four workers, the beast, the wood, the navigation crowd and the
// animators), headless and without drawing, after a warm-up:
//  - BM_GatheringFrame: whole frames; counts the frames that allocate (creating a dropped pile does,
//    and so, for now, do engine facilities such as the physics contact lists).
//  - BM_GatherersTick: the workers' own step (machine, transitions, states, labels) on the warm scene;
//    it fails itself if a step allocates.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/GameSetup.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/render/DevOverlay.h"
#include "platform/save/SaveDatabase.h"
#include "samples/gathering/Gatherer.h"

namespace {
std::atomic<long> g_allocations{0};
void* CountedAllocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The scene loaded and run for `warmFrames`, as a headless run has it (the overlay there, hidden).
struct GatheringScene {
    Platform::ScopedSaveDatabase save;
    Platform::Engine engine;
    bool loaded = false;

    explicit GatheringScene(int warmFrames) {
        App::RegisterGameTypes();
        Platform::Log::SetConsoleEnabled(false);
        Platform::Random::InitState(21);
        App::InstallGameSystems(engine);
        engine.AddSystem<Platform::DevOverlay>();
        Platform::SceneManager::Install(engine);
        loaded = engine.LoadSceneNow("Gathering");
        if (loaded) engine.StepFrames(warmFrames);
    }
};

void BM_GatheringFrame(benchmark::State& state) {
    GatheringScene scene(300);
    if (!scene.loaded) {
        state.SkipWithError("Gathering failed to load");
        return;
    }
    long frames = 0, allocatingFrames = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        scene.engine.Step();
        allocatingFrames += g_allocations.load(std::memory_order_relaxed) != before;
        ++frames;
    }
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_GatheringFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_GatherersTick(benchmark::State& state) {
    GatheringScene scene(600);
    if (!scene.loaded) {
        state.SkipWithError("Gathering failed to load");
        return;
    }
    std::vector<Gatherer*> workers;
    scene.engine.FindObjectsOfType(workers);
    const long before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state)
        for (Gatherer* worker : workers) worker->Update();
    const long allocations = g_allocations.load(std::memory_order_relaxed) - before;
    state.counters["workers"] = static_cast<double>(workers.size());
    state.counters["allocs"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("a worker's step allocated");
}
BENCHMARK(BM_GatherersTick)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
BENCHMARK_MAIN();
