// Cost of one physics step for a race-sized scene: 200 kinematic bodies driven by their transforms
// through 50 static triggers, and of ray casts against it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"

namespace {
using namespace Platform;

// Sits on the gates only, so a car and a gate that meet are counted from one side, not twice.
struct Counter : Component {
    long enters = 0;
    long exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// 200 bodies over 20 lanes makes ten cars a lane; lanes are 3 units apart, from z = 0 to z = 57.
constexpr int kLanes = 20;
constexpr int kBodies = 200;
constexpr int kTriggers = 50;
constexpr float kTrack = 100.0f;

PhysicsWorldDef Def(bool autoSync) {
    PhysicsWorldDef def;
    def.autoSyncTransforms = autoSync;
    return def;
}

struct Scene {
    // Must stay declared before the world: members are initialized in declaration order, and the
    // constructor uses the engine to add the world. The other pointers here don't own what they
    // point to.
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    PhysicsWorld* world;
    std::vector<Transform*> cars;
    std::vector<Counter*> counters;

    explicit Scene(bool autoSync = true) : world(engine->AddSystem<PhysicsWorld>(Def(autoSync))) {
        for (int i = 0; i < kTriggers; ++i) {
            SceneObject* gate = SceneObject::Create("gate");
            // As 37 and 100 share no factor, all 50 gates get different x values: 0, 37, 74, 11
            // and so on. Lanes 0 to 9 receive three gates, the others two.
            gate->GetTransform().SetPosition({static_cast<float>((i * 37) % 100), 0, 3.0f * (i % kLanes)});
            auto* box = gate->AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = {1, 2, 3};
            counters.push_back(gate->AddComponent<Counter>());
        }
        for (int i = 0; i < kBodies; ++i) {
            SceneObject* car = SceneObject::Create("car");
            // The integer division is intended: it gives the car's row. Car 45 is in row 2 and
            // lane 5, so it starts at x = 20, z = 15.
            car->GetTransform().SetPosition({10.0f * (i / kLanes), 0, 3.0f * (i % kLanes)});
            car->AddComponent<Rigidbody>()->isKinematic = true;
            car->AddComponent<BoxCollider>();
            cars.push_back(&car->GetTransform());
        }
        // Takes in the starting layout before any timing begins.
        world->OnFixedStep(0.02f);
    }
    // Every car moves 0.5 units along its lane, wrapping at the end of the track.
    void Drive() {
        for (Transform* t : cars) {
            Vector3 p = t->Position();
            p.x += 0.5f;
            // Subtracting the track length, not resetting to 0, keeps the cars' spacing: 100.5
            // becomes 0.5. Exactly 100 is left as it is, and a lap takes 200 steps.
            if (p.x > kTrack) p.x -= kTrack;
            t->SetPosition(p);
        }
    }
    long Events() const {
        long n = 0;
        // Enters and exits both count, so one full pass of a car through a gate adds two.
        for (const Counter* c : counters) n += c->enters + c->exits;
        return n;
    }
};

void BM_PhysicsStepKinematicThroughTriggers(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Scene scene;
    for (auto _ : state) {
        // Only transforms are written here, so the drive has to come before the step that is to
        // see the moves.
        scene.Drive();
        scene.world->OnFixedStep(0.02f);
    }
    state.counters["trigger_events_per_step"] =
        benchmark::Counter(static_cast<double>(scene.Events()) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_PhysicsStepKinematicThroughTriggers)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepNothingMoves(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Scene scene;
    for (auto _ : state) scene.world->OnFixedStep(0.02f);
    // Counted per body although none moves, so the rate compares directly with the moving case.
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_PhysicsStepNothingMoves)->Unit(benchmark::kMicrosecond);

// A ray down a whole lane, through its ten cars and its triggers; argument 1: transforms synced first.
void BM_RaycastAlongALane(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Scene scene(state.range(0) != 0);
    RaycastHit hit;
    int lane = 0;
    for (auto _ : state) {
        // Starts 5 units before the first car and reaches x = 195, past the last car at 90 and
        // every gate, so the ray spans the whole lane.
        benchmark::DoNotOptimize(Physics::Raycast({-5, 0, 3.0f * lane}, {1, 0, 0}, 200.0f, hit));
        lane = (lane + 1) % kLanes;
    }
}
BENCHMARK(BM_RaycastAlongALane)->Arg(1)->Arg(0);

// A short look ahead from a car, as a forward-hit check does each step.
void BM_ShortForwardRay(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Scene scene(state.range(0) != 0);
    RaycastHit hit;
    int car = 0;
    for (auto _ : state) {
        // The start lies 0.6 ahead of the car's centre. The ray ends 5.6 ahead, short of the next
        // car's centre, which is 10 away.
        const Vector3 from = scene.cars[static_cast<std::size_t>(car)]->Position() + Vector3(0.6f, 0, 0);
        benchmark::DoNotOptimize(Physics::Raycast(from, {1, 0, 0}, 5.0f, hit));
        car = (car + 1) % kBodies;
    }
}
BENCHMARK(BM_ShortForwardRay)->Arg(1)->Arg(0);

void BM_OverlapSphere(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Scene scene;
    // One buffer on the stack serves all queries, and each query overwrites the results of the one
    // before.
    Collider* buffer[32];
    int car = 0;
    for (auto _ : state) {
        const Vector3 at = scene.cars[static_cast<std::size_t>(car)]->Position();
        // A radius of 2 goes beyond the lane's half-width of 1.5, so gates in the neighbouring
        // lanes can be found too.
        benchmark::DoNotOptimize(Physics::OverlapSphereNonAlloc(at, 2.0f, buffer));
        car = (car + 1) % kBodies;
    }
}
BENCHMARK(BM_OverlapSphere);

}  // namespace
BENCHMARK_MAIN();
