// Cost of designer animations: frames with many cycling components, and punches started on many nodes.
#include <benchmark/benchmark.h>

#include <vector>

#include "kit/animations/ScaleAnimation.h"
#include "kit/animations/TweenSettings.h"
#include "kit/animations/TweenSugar.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

namespace {
using namespace Platform;
using Tessel::Animations::ScaleAnimation;

// One frame with `n` endless back-and-forth scale animations, each driven by its looping routine
// (routine waits in the task phase, tweens in the tween phase).
void BM_FrameWithCyclingAnimations(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.AddSystem<TweenManager>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* a = SceneObject::Create("pulse")->AddComponent<ScaleAnimation>();
        a->to = 1.2f;
        a->_loops = -1;
        a->delayBetweenCycles = 0.1f;
        a->duration = 0.3f + 0.001f * static_cast<float>(i % 100);  // spread the pass ends over frames
    }
    engine.StepFrames(2);
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithCyclingAnimations)->Arg(100)->Arg(1000);

// A gameplay punch started on each of `n` nodes (the running-punch check included), then one frame.
void BM_PunchManyNodes(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.AddSystem<TweenManager>();
    Tessel::Animations::TweenSettings settings;
    Tessel::Animations::TweenSettings::SetInstance(&settings);
    const int n = static_cast<int>(state.range(0));
    std::vector<Transform*> nodes;
    for (int i = 0; i < n; ++i) nodes.push_back(&SceneObject::Create("coin")->GetTransform());
    for (auto _ : state) {
        for (Transform* t : nodes) Tessel::Utilities::TweenSugar::PunchGameplay(*t);
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * n);
    Tessel::Animations::TweenSettings::SetInstance(nullptr);
}
BENCHMARK(BM_PunchManyNodes)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
