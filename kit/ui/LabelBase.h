#pragma once
// Base of text labels that redraw themselves: every frame, once, or periodically.
#include <string>

#include "platform/engine/Component.h"
#include "platform/tasks/Task.h"
#include "platform/ui/UI.h"  // Required for: the Text label written to

namespace Tessel::UI {

class LabelBase : public Platform::Component {
public:
    Platform::Ref<Platform::Text> _label;
    std::string _preText;  // written before GetText()

    // Seconds between redraws: below 0 every frame, 0 only once at start, above 0 periodically.
    virtual float UpdateRate() const { return -1.0f; }
    // Seconds of game time before the first periodic redraw; the redraws then repeat every UpdateRate
    // seconds, whether or not the label is switched on, for as long as the component exists.
    virtual float StartRate() const { return 0.0f; }
    // The text after the prefix.
    virtual std::string GetText() = 0;

    // Writes _preText + GetText() into _label (nothing when the label is missing).
    void Redraw();

    // Draws once and, for a positive rate, starts the periodic redraws.
    void Start() override;
    // Redraws when the rate is below 0.
    void Update() override;

private:
    Platform::Task RedrawPeriodically(float firstDelay, float rate);
};

// The frame rate the machine achieves, rounded half to even, redrawn four times a second: frames per
// second of the wall clock (Time::RealtimeSinceStartup), since game frames have a fixed length.
class FPSLabel : public LabelBase {
public:
    float UpdateRate() const override { return 0.25f; }
    std::string GetText() override;
    // The text for a frame rate: "60" for 59.5, "58" for 58.5.
    static std::string FramesPerSecondText(float framesPerSecond);

private:
    long _lastFrame = -1;
    double _lastRealtime = 0;
};

}  // namespace Tessel::UI
