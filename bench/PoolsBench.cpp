// Spawning and returning 1,000 pooled objects per frame through the process-wide pool, hooks on,
// with a count of allocations once the pool is warm: the benchmark fails itself if one happens.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>
#include <cstdio>

#include "kit/pools/PoolTypes.h"
#include "kit/pools/ZellPool.h"
#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"
#include "runtime/RuntimeTypes.h"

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
using Kavo::Global::Pool::ZellPool;

constexpr int kObjects = 1000;

// Hears every spawn and despawn, as effects that reset themselves do.
struct Rewind : Component, Kavo::Global::Pool::IPoolItem {
    int lives = 0;
    void OnSpawn() override { ++lives; }
    void OnDespawn() override {}
};

// A template with a child, so activation walks a hierarchy.
std::filesystem::path WriteData() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "dr-bench-pools";
    std::filesystem::create_directories(dir / "templates" / "Effects");
    std::ofstream(dir / "templates" / "Effects" / "Spark.json")
        << R"({"name": "Spark", "components": [{"type": "Rewind"}], "children": [{"name": "Glow", "components": [{"type": "Rewind"}]}]})";
    return dir;
}

void BM_SpawnAndReturn1000PerFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    TypeRegistry& reg = TypeRegistry::Global();
    Kavo::Global::RegisterRuntimeTypes(reg);
    Kavo::Global::Pool::RegisterPoolTypes(reg);
    reg.Component<Rewind>("Rewind");
    const std::filesystem::path dir = WriteData();
    Data::SetDirectory(dir.string());
    {
        Engine engine;
        ZellPool::Reset();
        std::vector<SceneObject*> live(kObjects, nullptr);
        SceneObject* holder = SceneObject::Create("Holder");
        auto frame = [&] {
            long a0 = g_allocations.load();
            for (int i = 0; i < kObjects; ++i)
                live[static_cast<std::size_t>(i)] =
                    ZellPool::Spawn("Effects/Spark", Vector3{static_cast<float>(i), 0, 0}, ZellPool::ZeroRotation(), true);
            // Every other one goes to a parent and back, as effects placed under a car do.
            long a1 = g_allocations.load();
            for (int i = 0; i < kObjects; i += 2) live[static_cast<std::size_t>(i)]->GetTransform().SetParent(&holder->GetTransform());
            long a2 = g_allocations.load();
            for (SceneObject* o : live) ZellPool::Despawn(o, true);
            long a3 = g_allocations.load();
            engine.Step();
            long a4 = g_allocations.load();
            fprintf(stderr, "spawn %ld parent %ld despawn %ld step %ld\n", a1-a0, a2-a1, a3-a2, a4-a3);
        };
        for (int warm = 0; warm < 3; ++warm) frame();
        const long before = g_allocations.load();
        for (auto _ : state) frame();
        const long allocations = g_allocations.load() - before;
        state.counters["objects_per_frame"] = kObjects;
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
        state.counters["per_object"] = benchmark::Counter(
            kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        if (allocations != 0) state.SkipWithError("a warm pool allocated");
        ZellPool::Reset();
    }
    Data::SetDirectory("");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SpawnAndReturn1000PerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
