// 200 agents on the units arena's navigation mesh, each wearing a fighter model whose animator plays
// the arena's controller: one frame of the crowd update and of the animators, and a whole engine
// frame of the same field. Agents that arrive are sent across the field again, so the crowd keeps
// moving and avoiding. A steady frame must not allocate: the benchmark fails itself when one does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/CountingNew.h"
#include "app/GameSetup.h"
#include "platform/animation/Animation.h"
#include "platform/data/Data.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/navigation/Navigation.h"
#include "platform/save/SaveDatabase.h"

namespace {
using namespace Platform;

constexpr int kAgents = 200;

// The arena's field and mesh without its sides, and 200 walking fighters on it.
struct Field {
    ScopedSaveDatabase save;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<NavMeshAgent*> agents;
    std::vector<Animator*> animators;

    Field() {
        App::RegisterGameTypes();
        Log::SetConsoleEnabled(false);
        Random::InitState(3);
        // The game's facilities without the renderer's: drawing is measured by the render benchmarks.
        App::InstallGameSystems(*engine);
        SceneManager::Install(*engine);
        engine->LoadSceneNow("UnitsArena");
        for (const char* name : {"BlueSide", "RedSide", "Ambush", "Hud"})
            if (SceneObject* o = engine->FindObject(name)) engine->DestroyImmediate(o);
        for (int i = 0; i < kAgents; ++i) {
            SceneObject* o = SceneObject::Create("walker");
            o->GetTransform().SetPosition(RandomPoint());
            auto* agent = o->AddComponent<NavMeshAgent>();
            agent->radius = 0.45f;
            agent->speed = 3.2f;
            agent->acceleration = 30;
            agent->obstacleAvoidanceType = ObstacleAvoidanceType::GoodQuality;
            agents.push_back(agent);
            SceneObject* model = Instantiate(i % 2 ? "Units/Arena/Models/BlueSoldier" : "Units/Arena/Models/RedSoldier", &o->GetTransform());
            animators.push_back(model->GetComponent<Animator>());
        }
        engine->Step();
        for (std::size_t i = 0; i < agents.size(); ++i) {
            agents[i]->SetDestination(RandomPoint());
            animators[i]->SetFloat("Movement", 3.0f);
        }
        engine->StepFrames(150);  // paths found, the crowd in full flow
    }
    static Vector3 RandomPoint() { return {Random::Range(-11.0f, 11.0f), 0, Random::Range(-16.0f, 16.0f)}; }
    // Arrived agents head somewhere else (a few a frame), as fighters keep re-targeting.
    void Retarget() {
        for (NavMeshAgent* a : agents)
            if (!a->PathPending() && a->RemainingDistance() < 0.5f) a->SetDestination(RandomPoint());
    }
};

void Report(benchmark::State& state, long allocations) {
    state.counters["agents"] = kAgents;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (allocations != 0) state.SkipWithError("a steady frame allocated");
}

// Argument: 0 the crowd and the animators, 1 the crowd only, 2 the animators only.
void BM_CrowdAndAnimatorsOf200AgentsOneFrame(benchmark::State& state) {
    Field field;
    auto& navigation = NavigationSystem::Of(*field.engine);
    const bool crowd = state.range(0) != 2, animators = state.range(0) != 1;
    const float dt = 1.0f / 75;
    long allocations = 0;
    for (auto _ : state) {
        field.Retarget();
        const long before = Bench::Allocations();
        if (crowd) navigation.UpdateCrowd(dt);
        if (animators)
            for (Animator* a : field.animators) a->Advance(dt);
        allocations += Bench::Allocations() - before;
    }
    Report(state, allocations);
    state.counters["mesh_polygons"] = navigation.PolygonCount();
    state.counters["bake_ms"] = navigation.LastBakeMilliseconds();
}
BENCHMARK(BM_CrowdAndAnimatorsOf200AgentsOneFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same field as the engine runs it: every phase of a frame but drawing.
void BM_EngineFrameOf200WalkingFighters(benchmark::State& state) {
    Field field;
    long allocations = 0;
    for (auto _ : state) {
        field.Retarget();
        const long before = Bench::Allocations();
        field.engine->Step();
        allocations += Bench::Allocations() - before;
    }
    Report(state, allocations);
}
BENCHMARK(BM_EngineFrameOf200WalkingFighters)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
