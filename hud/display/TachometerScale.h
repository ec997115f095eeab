#pragma once
// The revolution dial's face, built from the gameplay settings when it wakes: a tick and a number
// every thousand revolutions, the early zone as a thin arc, the perfect window as a wide bright arc,
// the late zone above it, so the window on the dial is always the one the transmission grades by.
// The zones differ in width and brightness as well as in colour.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Kavo::Source::Cars {

class DisplayMeter;

class TachometerScale : public Platform::Component {
public:
    Platform::Ref<DisplayMeter> meter;  // its angles and limit place everything
    float radius = 230;                 // outer edge of the zones, canvas units
    float numberRadius = 150;           // centres of the numbers
    float tickLength = 30;
    float numberSize = 44;
    float windowThickness = 34;
    float zoneThickness = 12;
    Platform::Color tickColor{0.91f, 0.91f, 0.91f, 1};
    Platform::Color numberColor{0.95f, 0.95f, 0.95f, 1};
    Platform::Color earlyColor{1, 0.85f, 0.2f, 0.75f};
    Platform::Color windowColor{0.25f, 1, 0.4f, 1};
    Platform::Color lateColor{1, 0.3f, 0.25f, 0.9f};

    void Awake() override;
    // The needle angle of a revolution figure on `meter` (its start angle without one).
    float AngleOf(float revolutions) const;
    // Objects built (ticks, numbers and zones).
    int Built() const { return _built; }

private:
    int _built = 0;
};

}  // namespace Kavo::Source::Cars
