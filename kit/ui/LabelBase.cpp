#include "kit/ui/LabelBase.h"

#include <algorithm>

#include "kit/utilities/DMath.h"
#include "platform/engine/Log.h"  // Required for: fmt's "{0}" formatting
#include "platform/engine/Time.h"

namespace Tessel::UI {

void LabelBase::Redraw() {
    Platform::Text* label = _label.Get();
    if (!label) return;
    label->text = _preText + GetText();
}

void LabelBase::Start() {
    Redraw();
    const float rate = UpdateRate();
    if (rate > 0) RedrawPeriodically(std::max(StartRate(), 0.0f), rate);
}

void LabelBase::Update() {
    if (UpdateRate() < 0) Redraw();
}

Platform::Task LabelBase::RedrawPeriodically(float firstDelay, float rate) {
    // Due times are fixed from the start, so redraws do not drift by a frame each period.
    double due = Platform::Time::TimeExact() + firstDelay;
    for (;;) {
        co_await Platform::WaitUntil{[due] { return Platform::Time::TimeExact() + 1e-6 >= due; }};
        // While switched off the schedule goes on but nothing is drawn, as the label is hidden.
        if (IsActiveAndEnabled()) Redraw();
        const double now = Platform::Time::TimeExact();
        do due += rate;
        while (due <= now + 1e-6);
        co_await Platform::NextFrame{};
    }
}

std::string FPSLabel::FramesPerSecondText(float framesPerSecond) {
    return fmt::format("{0}", Utilities::DMath::Round(framesPerSecond));
}

std::string FPSLabel::GetText() {
    const float delta = Platform::Time::DeltaTime();
    // A frozen frame (time scale 0) has no rate; show 0 rather than a huge number.
    return FramesPerSecondText(delta > 0 ? 1.0f / delta : 0.0f);
}

}  // namespace Tessel::UI
