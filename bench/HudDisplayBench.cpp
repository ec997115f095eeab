// The driving display's per-frame work: the speed text, the speed colour from the gradient, and the
// dial's needle below and at its limit (the trembling schedules one delayed apply per frame).
#include <benchmark/benchmark.h>

#include "cars/GameplaySettings.h"
#include "hud/display/DisplayMeter.h"
#include "hud/display/FitToTapColorGradient.h"
#include "hud/display/UiTachometerDisplay.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UI.h"

namespace {
using namespace Kavo::Source::Cars;

void BM_SpeedText(benchmark::State& state) {
    float speed = 0;
    for (auto _ : state) {
        speed += 0.37f;
        if (speed > 400) speed = 0;
        benchmark::DoNotOptimize(UiTachometerDisplay::FormatSpeed(speed, 3.6f));
    }
}
BENCHMARK(BM_SpeedText);

void BM_SpeedColour(benchmark::State& state) {
    const Platform::Gradient g =
        FitToTapColorGradient::BuildGradient(Tessel::Gameplay::CarEngineBase{}, Tessel::Gameplay::CarSpeedometerColors{});
    float t = 0;
    for (auto _ : state) {
        t += 0.0013f;
        if (t > 1) t = 0;
        benchmark::DoNotOptimize(g.Evaluate(t));
    }
}
BENCHMARK(BM_SpeedColour);

// One frame of the dial: UpdateMeter then a frame step (which runs due delayed applies).
void BM_DialFrame(benchmark::State& state) {
    const bool atLimit = state.range(0) != 0;
    Platform::Engine engine;
    Platform::SceneObject* canvas = Platform::SceneObject::Create("Canvas");
    canvas->AddComponent<Platform::Canvas>();
    canvas->AddComponent<Platform::RectTransform>();
    Platform::SceneObject* dial = Platform::SceneObject::Create("Dial", &canvas->GetTransform());
    dial->AddComponent<Platform::RectTransform>();
    auto* meter = dial->AddComponent<DisplayMeter>();
    Platform::SceneObject* needle = Platform::SceneObject::Create("Needle", &dial->GetTransform());
    meter->arrowTransform = needle->AddComponent<Platform::RectTransform>();
    meter->minValueAngle = 135;
    meter->maxValueAngle = -135;
    meter->meterValueLimit = 9000;
    engine.Step();
    float value = 0;
    for (auto _ : state) {
        value = atLimit ? 9500.0f : (value > 8900 ? 0.0f : value + 13.0f);
        meter->UpdateMeter(value);
        engine.Step();
    }
    state.SetLabel(atLimit ? "at the limit" : "below the limit");
}
BENCHMARK(BM_DialFrame)->Arg(0)->Arg(1);

}  // namespace
BENCHMARK_MAIN();
