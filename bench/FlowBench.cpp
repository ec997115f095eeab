// Cost of a state change as a level sees it (a gear switch reaching every bound component and the
// any-change subscribers), and of reading a persisted level counter, which goes to the save file.
#include <benchmark/benchmark.h>

#include <vector>

#include "flow/DataContainer.h"
#include "flow/GameStateMachine.h"
#include "flow/GameStateMachineUser.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/save/SaveDatabase.h"

namespace {
using namespace Tessel::Core;

class CountingUser : public GameStateMachineUser {
public:
    int switches = 0;
    void OnGearSwitchState() override { ++switches; }
};

// A gear switch pushed to a machine with `users` bound components and four any-change subscribers
// (roughly a level scene). The history grows by one entry per push, as in a race.
void BM_PushGearSwitchToBoundUsers(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    Platform::Engine engine;
    auto* machine = Platform::SceneObject::Create("GameStateMachine")->AddComponent<GameStateMachine>();
    for (int i = 0; i < state.range(0); ++i) Platform::SceneObject::Create("User")->AddComponent<CountingUser>();
    int changes = 0;
    for (int i = 0; i < 4; ++i) machine->On<GameState>([&changes] { ++changes; });
    machine->Push<RunningState>();
    for (auto _ : state) machine->Push<GearSwitchState>(true);
    benchmark::DoNotOptimize(changes);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PushGearSwitchToBoundUsers)->Arg(1)->Arg(30)->Arg(100);

// One read of "PassedLevels" through its container: a query of the save database (in memory here).
void BM_DataContainerReadInMemory(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    Platform::ScopedSaveDatabase save;
    Tessel::Databases::DataContainer<int> passed("PassedLevels", 0);
    passed.SetValue(12);
    for (auto _ : state) benchmark::DoNotOptimize(passed.Value());
}
BENCHMARK(BM_DataContainerReadInMemory);

}  // namespace

BENCHMARK_MAIN();
