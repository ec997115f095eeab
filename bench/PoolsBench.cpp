// Spawning and returning 1,000 pooled objects per frame through the process-wide pool, hooks on,
// with a count of allocations once the pool is warm: the benchmark fails itself if one happens.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <cstdio>

#include "bench/CountingNew.h"
#include "kit/pools/PoolTypes.h"
#include "kit/pools/ZellPool.h"
#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"
#include "runtime/RuntimeTypes.h"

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
            long a0 = Bench::Allocations();
            for (int i = 0; i < kObjects; ++i)
                live[static_cast<std::size_t>(i)] =
                    ZellPool::Spawn("Effects/Spark", Vector3{static_cast<float>(i), 0, 0}, ZellPool::ZeroRotation(), true);
            // Every other one goes to a parent and back, as effects placed under a car do.
            long a1 = Bench::Allocations();
            for (int i = 0; i < kObjects; i += 2) live[static_cast<std::size_t>(i)]->GetTransform().SetParent(&holder->GetTransform());
            long a2 = Bench::Allocations();
            for (SceneObject* o : live) ZellPool::Despawn(o, true);
            long a3 = Bench::Allocations();
            engine.Step();
            long a4 = Bench::Allocations();
            fprintf(stderr, "spawn %ld parent %ld despawn %ld step %ld\n", a1-a0, a2-a1, a3-a2, a4-a3);
        };
        for (int warm = 0; warm < 3; ++warm) frame();
        const long before = Bench::Allocations();
        for (auto _ : state) frame();
        const long allocations = Bench::Allocations() - before;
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
