// Cost of the utilities on hot paths: random draws, random elements, cached component lookups and
// nearest-node searches.
#include <benchmark/benchmark.h>

#include <vector>

#include "kit/utilities/ComponentExtensions.h"
#include "kit/utilities/DMath.h"
#include "kit/utilities/EnumerableSugar.h"
#include "kit/utilities/MathSugar.h"
#include "kit/utilities/OverlapExt.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace {
using namespace Platform;
using Tessel::Utilities::DMath;
using Tessel::Utilities::EnumerableSugar;
using Tessel::Utilities::MathSugar;

void BM_DMathRandomInt(benchmark::State& state) {
    // A fixed seed makes each run draw the same sequence, so timings of two runs compare the same
    // work.
    Random::InitState(1);
    int sum = 0;
    for (auto _ : state) sum += DMath::Random(0, 100);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_DMathRandomInt);

void BM_GetRandomElement(benchmark::State& state) {
    Random::InitState(1);
    std::vector<int> items(64);
    // Each item equals its index, 0 to 63, so the sum depends on which elements were drawn.
    for (int i = 0; i < 64; ++i) items[static_cast<std::size_t>(i)] = i;
    int sum = 0;
    for (auto _ : state) sum += EnumerableSugar::GetRandomElement(items);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_GetRandomElement);

// Each N gives a separate type, so the eight fillers differ from one another and none can answer a
// lookup for Target.
template <int N>
struct Filler : Component {};
struct Target : Component {};

// An object with eight other components before the one asked for: the plain lookup walks them all.
SceneObject* Crowded() {
    SceneObject* o = SceneObject::Create("crowded");
    o->AddComponent<Filler<0>>();
    o->AddComponent<Filler<1>>();
    o->AddComponent<Filler<2>>();
    o->AddComponent<Filler<3>>();
    o->AddComponent<Filler<4>>();
    o->AddComponent<Filler<5>>();
    o->AddComponent<Filler<6>>();
    o->AddComponent<Filler<7>>();
    // Has to stay the last one added: moved ahead of the fillers, it would no longer have them in
    // front of it.
    o->AddComponent<Target>();
    return o;
}

void BM_GetComponentPlain(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    SceneObject* o = Crowded();
    for (auto _ : state) benchmark::DoNotOptimize(o->GetComponent<Target>());
}
BENCHMARK(BM_GetComponentPlain);

void BM_GetComponentCached(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    SceneObject* o = Crowded();
    // The object is the same in every iteration, so whatever the first lookup stores is paid for
    // once and spread over the whole run.
    for (auto _ : state) benchmark::DoNotOptimize(ComponentExtensions::GetComponentCached<Target>(o));
}
BENCHMARK(BM_GetComponentCached);

void BM_ClosestOfNodes(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    // Seeded before the positions are drawn, so that each run searches the same layout.
    Random::InitState(2);
    std::vector<Transform*> nodes;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Transform& t = SceneObject::Create("n")->GetTransform();
        t.SetPosition(DMath::RandomPointInsideBox(100.0f));
        nodes.push_back(&t);
    }
    // Made after the loop and kept out of the list, so the search cannot return the starting node
    // itself.
    Transform& from = SceneObject::Create("from")->GetTransform();
    for (auto _ : state) benchmark::DoNotOptimize(MathSugar::Closest(from, nodes));
    // Counts nodes, not searches: with 1000 nodes, one iteration adds 1000 items, and the reported
    // rate is nodes per second.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ClosestOfNodes)->Arg(1000);

// A sphere overlap filling all 32 slots, as a unit's attack check would run it each step.
void BM_PerformOverlapFullSlots(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.AddSystem<PhysicsWorld>();
    // The 64 balls are twice the slots. They sit 0.01 apart, so the last is at x = 0.63, and with
    // a radius of 0.25 they nearly coincide.
    for (int i = 0; i < 64; ++i) {
        SceneObject* o = SceneObject::Create("ball");
        o->GetTransform().SetPosition({0.01f * static_cast<float>(i), 0, 0});
        o->AddComponent<SphereCollider>()->radius = 0.25f;
    }
    Development::Global::Code::System::OverlapSettings s;
    s.unitRoot = SceneObject::Create("unit");
    s.overlapType = Development::Global::Code::System::OverlapType::Sphere;
    for (auto _ : state) {
        Development::Global::Code::System::OverlapExt::PerformOverlap(s);
        // The call's result is left in the settings object, so its size is what has to be kept
        // alive for the optimizer.
        benchmark::DoNotOptimize(s.size);
    }
}
BENCHMARK(BM_PerformOverlapFullSlots);

}  // namespace

BENCHMARK_MAIN();
