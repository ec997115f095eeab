// One dispatcher pass over 10,000 registered components (half inactive) against the engine's own
// per-component Update for the same 10,000, and a count of allocations during the measured passes.
// per_component divides a pass by all 10,000; per_active by the components actually called.
#include <benchmark/benchmark.h>

#include "bench/CountingNew.h"
#include "platform/engine/Engine.h"
#include "runtime/ZellCacheCore.h"

namespace {
using namespace Platform;
using namespace Kavo::Global::Cache;

constexpr int kComponents = 10000;

struct Spinner : ZellCache, IZellRun {
    float angle = 0;
    void Run() override { angle += 0.013f; }
};

// The same work through the engine's own Update list.
struct EngineSpinner : Component {
    float angle = 0;
    bool active = true;
    void Update() override {
        if (active) angle += 0.013f;
    }
};

void PerComponent(benchmark::State& state, long allocations, int active) {
    state.counters["per_component"] =
        benchmark::Counter(kComponents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_active"] =
        benchmark::Counter(active, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_pass"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_DispatcherPass(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    ZellCacheCore::Reset();
    for (int i = 0; i < kComponents; ++i) {
        auto* s = SceneObject::Create("s")->AddComponent<Spinner>();
        if (i % 2 == 0) s->EnableComponent();
        ZellCacheCore::AddSystem(s);
    }
    ZellCacheCore::Run();
    const long before = Bench::Allocations();
    for (auto _ : state) ZellCacheCore::Run();
    const long allocations = Bench::Allocations() - before;
    PerComponent(state, allocations, kComponents / 2);
    if (allocations != 0) state.SkipWithError("the dispatcher pass allocated");
    ZellCacheCore::Reset();
}
BENCHMARK(BM_DispatcherPass);

// Whole frames: the scene's entry forwarding to the dispatcher.
void BM_DispatcherFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    ZellCacheCore::Reset();
    SceneObject::Create("ZellCacheEntry")->AddComponent<ZellCacheEntry>();
    for (int i = 0; i < kComponents; ++i) {
        auto* s = SceneObject::Create("s")->AddComponent<Spinner>();
        if (i % 2 == 0) s->EnableComponent();
        ZellCacheCore::AddSystem(s);
    }
    engine.StepFrames(2);
    const long before = Bench::Allocations();
    for (auto _ : state) engine.Step();
    PerComponent(state, Bench::Allocations() - before, kComponents / 2);
    ZellCacheCore::Reset();
}
BENCHMARK(BM_DispatcherFrame);

// Whole frames through the engine's Update list; half the components are disabled (off the list,
// the engine's form of an inactive flag) or, with the argument 1, enabled and checking a flag.
void BM_EngineUpdateFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    const bool flagChecked = state.range(0) == 1;
    for (int i = 0; i < kComponents; ++i) {
        auto* s = SceneObject::Create("s")->AddComponent<EngineSpinner>();
        if (i % 2 == 1) {
            if (flagChecked) s->active = false;
            else s->SetEnabled(false);
        }
    }
    engine.StepFrames(2);
    const long before = Bench::Allocations();
    for (auto _ : state) engine.Step();
    PerComponent(state, Bench::Allocations() - before, flagChecked ? kComponents : kComponents / 2);
}
BENCHMARK(BM_EngineUpdateFrame)->ArgName("flagChecked")->Arg(0)->Arg(1);

// The frame's fixed cost with nothing to update, to read the two frame figures against.
void BM_EmptyFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.StepFrames(2);
    for (auto _ : state) engine.Step();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

BENCHMARK_MAIN();
