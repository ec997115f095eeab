#pragma once
// A needle dial: the value turns the needle from minValueAngle (value 0) to maxValueAngle (the
// limit). Held at the limit the needle trembles: each frame a slightly smaller angle is drawn and
// applied shakeDelay seconds later.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Platform {
class RectTransform;
}

namespace Kavo::Source::Cars {

class DisplayMeter : public Platform::Component {
public:
    Platform::Ref<Platform::RectTransform> arrowTransform;  // the needle, turned about its pivot
    float minValueAngle = 0;       // degrees at value 0
    float maxValueAngle = 0;       // degrees at meterValueLimit
    float meterValueLimit = 200;   // the value that reaches maxValueAngle
    float shakeAnglePercent = 0.1f;  // jitter width at the limit, fraction of the angle
    float shakeDelay = 0.08f;        // seconds before a jittered angle is applied

    // Clamps to [0, meterValueLimit]; below the limit the needle moves at once, at it a jittered
    // angle is applied shakeDelay seconds of game time later.
    void UpdateMeter(float value);
    // The needle angle in degrees for the last value.
    float GetRotation() const;
    // A uniform random angle between (1 - shakeAnglePercent) x GetRotation() and GetRotation().
    float GetRandomRotationNearby() const;
    // The last value, clamped.
    float CurrentValue() const { return _currentValue; }
    // The needle rotation last written (only z changes).
    const Platform::Vector3& ArrowEulerAngles() const { return _arrowEulerAngles; }

private:
    // Writes `_arrowEulerAngles` as the needle's world rotation when dial and needle still exist.
    void Apply();

    Platform::Vector3 _arrowEulerAngles{0, 0, 0};
    float _currentValue = 0;
    // Bumped by every at-once move, so a jitter drawn before it cannot pull the needle back to the stop.
    std::uint64_t _moveGeneration = 0;
};

}  // namespace Kavo::Source::Cars
