// Cost of the car simulation: one car's engine step (revolutions, moment, speed into the lane
// follower), and whole frames of a level with 1,000 cars from the data template racing on their own
// lanes, with a player-like shift at 7000 revolutions (grades, slow-downs, speed eases, gear-switch
// states) until they reach their top gear.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cars/Car.h"
#include "cars/CarEngine.h"
#include "cars/CarTransmission.h"
#include "cars/CarTypes.h"
#include "flow/FlowTypes.h"
#include "flow/GameStateMachine.h"
#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/save/SaveDatabase.h"
#include "platform/spline/Spline.h"
#include "platform/ui/UI.h"
#include "progression/ProgressionTypes.h"
#include "runtime/Refs.h"
#include "runtime/RuntimeTypes.h"
#include "runtime/ZellCacheCore.h"

namespace {
using namespace Kavo::Source::Cars;

void RegisterTypes() {
    Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
    Platform::RegisterPhysicsTypes(reg);
    Platform::RegisterSplineTypes(reg);
    Platform::RegisterUiTypes(reg);
    Kavo::Global::RegisterRuntimeTypes(reg);
    Tessel::Core::RegisterFlowTypes(reg);
    RegisterCarTypes(reg);
    RegisterProgressionTypes(reg);
}

// Shifts its car up like a player who aims at the perfect window.
class BenchShifter : public Platform::Component {
public:
    Car* car = nullptr;
    void Update() override {
        if (car->CurrentEngineSpeed() >= 7000.0f) car->Transmission()->TrySwitchUpGear();
    }
};

// A level with `count` opponent cars from the template, each on a lane of its own 5 units apart.
class Level {
public:
    explicit Level(int count) {
        Platform::Log::SetConsoleEnabled(false);
        RegisterTypes();
        Kavo::Global::Cache::ZellCacheCore::Reset();
        ::Source::Code::References::Refs::Reset();
        engine_.AddSystem<Platform::PhysicsWorld>();
        Platform::Data::BuildSceneFromText(R"({"objects": [
            {"name": "Systems", "components": [{"type": "ZellCacheEntry"}, {"type": "GameStartup"},
              {"type": "GameStateMachine", "fields": {"_startState": "Awaiting"}}, {"type": "GameStateEvents"}]}]})",
                                           "scenes/Bench.json");
        for (int i = 0; i < count; ++i) {
            Platform::SceneObject* lane = Platform::SceneObject::Create("Lane");
            lane->GetTransform().SetPosition({5.0f * static_cast<float>(i), 0, 0});
            auto* path = lane->AddComponent<Platform::SplinePath>();
            path->points = {{0, 0, 0}, {0, 0, 5000}, {0, 0, 10000}};
            Platform::SceneObject* object = Platform::InstantiateFromText(
                R"({"template": "EnemyCar", "overrides": {".": {"EnemySplineInstaller": {"isOn": false}}}})",
                "templates/BenchCar.json");
            object->GetComponent<Platform::SplineFollower>()->SetSpline(path);
            auto* car = object->GetComponent<Car>();
            object->AddComponent<BenchShifter>()->car = car;
            cars_.push_back(car);
        }
        engine_.Step();
        Platform::FindObjectOfType<Tessel::Core::GameStateMachine>()->Push<Tessel::Core::RunningState>();
    }
    ~Level() {
        engine_.Quit();
        Kavo::Global::Cache::ZellCacheCore::Reset();
        ::Source::Code::References::Refs::Reset();
    }
    Platform::Engine& Engine() { return engine_; }
    const std::vector<Car*>& Cars() const { return cars_; }

private:
    Platform::ScopedSaveDatabase save_;
    Platform::Engine engine_;
    std::vector<Car*> cars_;
};

// One car's engine step with the race running (the speed transfer path, revolutions climbing).
void BM_OneCarTrySpeedUp(benchmark::State& state) {
    Level level(1);
    level.Engine().StepFrames(10);
    CarEngine* engine = level.Cars()[0]->Engine();
    int n = 0;
    for (auto _ : state) {
        engine->TrySpeedUp();
        // Keep the revolutions climbing instead of resting at the clamp.
        if (++n == 600) {
            n = 0;
            engine->SetCurrentRevolutions(0.0f);
        }
    }
    benchmark::DoNotOptimize(engine->CurrentRevolutions());
}
BENCHMARK(BM_OneCarTrySpeedUp);

// Whole frames of a level with `range(0)` cars: dispatcher (engine steps), shifts and their routines,
// followers, kinematic bodies in the physics world.
void BM_CarsLevelFrame(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) level.Engine().Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["gear_of_first_car"] = level.Cars()[0]->CurrentGear();
}
BENCHMARK(BM_CarsLevelFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

// The car simulation alone for 1,000 cars: one dispatcher pass (every car's engine step) per frame.
void BM_ThousandCarsDispatcherPass(benchmark::State& state) {
    Level level(1000);
    level.Engine().StepFrames(10);
    for (auto _ : state) Kavo::Global::Cache::ZellCacheCore::Run();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandCarsDispatcherPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
