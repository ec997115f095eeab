// Costs of the UI kit that a frame can pay many times: a value label redrawing on a change (the money
// label while coins fly in), a counting step, a button changing its look, and swipe detection.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "flow/TrackableValue.h"
#include "kit/input/DSwipes.h"
#include "kit/ui/DButton.h"
#include "kit/ui/TrackableValueUI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace {

class FloatLabel : public Tessel::UI::TrackableValueUI<float> {
public:
    Tessel::Common::TrackableValue<float>* value = nullptr;
    Tessel::Common::TrackableValue<float>* FindTrackable() override { return value; }
};

FloatLabel* MakeLabel(Tessel::Common::TrackableValue<float>& value, float countSeconds) {
    Platform::SceneObject* root = Platform::SceneObject::Create("Money");
    root->SetActive(false);
    auto* label = root->AddComponent<FloatLabel>();
    label->value = &value;
    label->_label = root->AddComponent<Platform::Text>();
    label->_punchMode = PunchMode::None;
    label->_numericAnimationDuration = countSeconds;
    root->SetActive(true);
    return label;
}

// A change of the bound value: the label formats and writes the new text.
void BM_ValueLabelRedrawOnChange(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    Tessel::Common::TrackableValue<float> money(0);  // outlives the engine, whose teardown unsubscribes
    Platform::Engine engine;
    MakeLabel(money, -1);
    float v = 0;
    for (auto _ : state) money.SetValue(v += 1.5f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValueLabelRedrawOnChange);

// A frame with `n` labels counting at once (each writes one rounded step per frame).
void BM_CountingLabelsFrame(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    std::vector<std::unique_ptr<Tessel::Common::TrackableValue<float>>> values;  // outlive the engine
    Platform::Engine engine;
    engine.AddSystem<Platform::TweenManager>();
    for (int i = 0; i < state.range(0); ++i) {
        values.push_back(std::make_unique<Tessel::Common::TrackableValue<float>>(0.0f));
        MakeLabel(*values.back(), 1e6f);  // a count that outlasts the benchmark
        values.back()->SetValue(1e6f);
    }
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CountingLabelsFrame)->Arg(1)->Arg(20);

// A button with `n` graphics under it turning non-interactive and back.
void BM_ButtonInteractivityToggle(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    Platform::Engine engine;
    Platform::SceneObject* root = Platform::SceneObject::Create("Button");
    root->AddComponent<Platform::Image>();
    auto* button = root->AddComponent<Tessel::UI::DButton>();
    for (int i = 1; i < state.range(0); ++i)
        Platform::SceneObject::Create("Part", &root->GetTransform())->AddComponent<Platform::Image>();
    bool on = true;
    for (auto _ : state) button->SetIsInteractive(on = !on);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ButtonInteractivityToggle)->Arg(1)->Arg(10);

// A frame of a finger dragging one pixel with a swipe detector in the scene.
void BM_SwipeDetectionFrame(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    Platform::Engine engine;
    Platform::SceneObject::Create("Swipes")->AddComponent<Tessel::Utilities::DSwipes>();
    int swipes = 0;
    const auto id = Tessel::Utilities::DSwipes::SwipeHappened.Subscribe([&swipes](SwipeData) { ++swipes; });
    engine.GetInput().QueueTouch(0, Platform::TouchPhase::Began, {0, 0});
    engine.Step();
    float x = 0;
    for (auto _ : state) {
        engine.GetInput().QueueTouch(0, Platform::TouchPhase::Moved, {x += 1, 0});
        engine.Step();
    }
    Tessel::Utilities::DSwipes::SwipeHappened.Unsubscribe(id);
    benchmark::DoNotOptimize(swipes);
}
BENCHMARK(BM_SwipeDetectionFrame);

}  // namespace

BENCHMARK_MAIN();
