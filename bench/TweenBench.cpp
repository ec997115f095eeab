// Cost of the tween pass: many live tweens advanced each frame, chained sequences, and tween churn.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

namespace {
using namespace Platform;

std::vector<SceneObject*> MakeObjects(int n) {
    std::vector<SceneObject*> objects;
    objects.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) objects.push_back(SceneObject::Create("t"));
    return objects;
}

// One frame of the engine with `n` endless yoyo moves alive (the tween pass plus the frame's phases).
void BM_FrameWithLiveTweens(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.AddSystem<TweenManager>();
    const int n = static_cast<int>(state.range(0));
    for (SceneObject* o : MakeObjects(n))
        DOLocalMove(o->GetTransform(), {1, 2, 3}, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    engine.Step();
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithLiveTweens)->Arg(1000)->Arg(10000);

// The tween pass alone, mixed kinds: moves, rotations, scales, float values and punches.
void BM_TweenPassMixed(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    TweenManager* tweens = engine.AddSystem<TweenManager>();
    tweens->defaults.update = TweenUpdate::Manual;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(n));
    int i = 0;
    for (SceneObject* o : MakeObjects(n)) {
        Transform& t = o->GetTransform();
        Tween tween;
        switch (i % 5) {
            case 0: tween = DOMove(t, {1, 0, 0}, 0.7f); break;
            case 1: tween = DOLocalRotate(t, {0, 180, 0}, 0.7f, RotateMode::FastBeyond360); break;
            case 2: tween = DOScale(t, 2.0f, 0.7f); break;
            case 3: {
                float* v = &values[static_cast<std::size_t>(i)];
                tween = Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 10.0f, 0.7f).SetTarget(o);
                break;
            }
            default: tween = DOPunchScale(t, {0.2f, 0.2f, 0.2f}, 0.7f); break;
        }
        tween.SetLoops(-1, LoopType::Restart);
        ++i;
    }
    for (auto _ : state) tweens->ManualUpdate(1.0f / 75.0f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenPassMixed)->Arg(1000);

// Sequences of four chained rotations, the shape of a car body pitch, looping.
void BM_TweenPassChainedSequences(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    TweenManager* tweens = engine.AddSystem<TweenManager>();
    const int n = static_cast<int>(state.range(0));
    for (SceneObject* o : MakeObjects(n)) {
        Transform& t = o->GetTransform();
        Sequence seq = tweens->CreateSequence();
        seq.Append(DOLocalRotate(t, {-6, 0, 0}, 0.2f).SetEase(Ease::OutQuart))
            .Append(DOLocalRotate(t, {4, 0, 0}, 0.3f).SetDelay(0.1f).SetEase(Ease::InOutSine))
            .Append(DOLocalRotate(t, {-2, 0, 0}, 0.3f).SetEase(Ease::InOutSine))
            .Append(DOLocalRotate(t, {0, 0, 0}, 0.3f).SetEase(Ease::InOutSine));
        seq.SetLoops(-1);
        seq.SetUpdate(TweenUpdate::Manual);
    }
    for (auto _ : state) tweens->ManualUpdate(1.0f / 75.0f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenPassChainedSequences)->Arg(1000);

// Creating `n` short tweens and running them to their end (creation, startup, completion, freeing).
void BM_TweenChurn(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    TweenManager* tweens = engine.AddSystem<TweenManager>();
    tweens->defaults.update = TweenUpdate::Manual;
    const int n = static_cast<int>(state.range(0));
    std::vector<SceneObject*> objects = MakeObjects(n);
    for (auto _ : state) {
        for (SceneObject* o : objects) DOScale(o->GetTransform(), 1.5f, 0.02f);
        tweens->ManualUpdate(0.01f);
        tweens->ManualUpdate(0.01f);
        tweens->ManualUpdate(0.01f);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenChurn)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
