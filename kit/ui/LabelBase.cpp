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
        // Plain repetition: switched off or not, the text stays current for when it shows again.
        Redraw();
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
    // Game frames all last 1 / the target rate, so 1 / deltaTime would always show the target: the
    // rate is frames per second of the wall clock since the last draw (the first draw: the last frame's).
    const double now = Platform::Time::RealtimeSinceStartupExact();
    const long frame = Platform::Time::FrameCount();
    float fps = 0;
    if (_lastFrame >= 0 && frame > _lastFrame && now > _lastRealtime) {
        fps = static_cast<float>(static_cast<double>(frame - _lastFrame) / (now - _lastRealtime));
    } else {
        const float delta = Platform::Time::RealDeltaTime();
        fps = delta > 0 ? 1.0f / delta : 0.0f;
    }
    _lastFrame = frame;
    _lastRealtime = now;
    return FramesPerSecondText(fps);
}

}  // namespace Tessel::UI
