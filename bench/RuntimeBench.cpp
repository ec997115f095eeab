// One dispatcher pass over 10,000 registered components (half inactive) against the engine's own
// per-component Update for the same 10,000, and a count of allocations during the measured passes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/Engine.h"
#include "runtime/ZellCacheCore.h"

// Every allocation in the process goes through here, so a pass that allocates shows up.
// Out of line, so the compiler does not pair the replaced operators with malloc and free itself.
namespace {
std::atomic<long> g_allocations{0};
[[gnu::noinline]] void* CountedAllocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
}  // namespace
void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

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

void PerComponent(benchmark::State& state, long allocations) {
    state.counters["per_component"] =
        benchmark::Counter(kComponents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
    const long before = g_allocations.load();
    for (auto _ : state) ZellCacheCore::Run();
    const long allocations = g_allocations.load() - before;
    PerComponent(state, allocations);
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
    const long before = g_allocations.load();
    for (auto _ : state) engine.Step();
    PerComponent(state, g_allocations.load() - before);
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
    const long before = g_allocations.load();
    for (auto _ : state) engine.Step();
    PerComponent(state, g_allocations.load() - before);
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
