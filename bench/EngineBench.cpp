// Cost of one frame for many updating components, and of resuming many tasks each frame.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

namespace {
using namespace Platform;

struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += Time::DeltaTime(); }
};

struct Idle : Component {};

// Creates n updating and n idle objects but reports only n items, so any per-frame cost of the
// idle ones shows up as a higher time per updater.
void BM_FrameWithUpdaters(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) SceneObject::Create("s")->AddComponent<Spinner>();
    // Components without an Update override must cost nothing per frame.
    for (int i = 0; i < n; ++i) SceneObject::Create("i")->AddComponent<Idle>();
    // One untimed frame first, to keep one-time work out of the measurement.
    engine.Step();
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithUpdaters)->Arg(10000);

// Start drops the returned Task, and Loop has no exit, so each component keeps one task waiting
// for the next frame.
struct Waiter : Component {
    long resumed = 0;
    Task Loop() {
        for (;;) {
            co_await NextFrame{};
            ++resumed;
        }
    }
    void Start() override { Loop(); }
};

void BM_ResumeTasksNextFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    auto* holder = SceneObject::Create("holder");
    for (int i = 0; i < n; ++i) holder->AddComponent<Waiter>();
    // Lets the tasks start and reach their wait before timing; after that, each Step should resume
    // each of the n tasks once.
    engine.StepFrames(2);
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResumeTasksNextFrame)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
