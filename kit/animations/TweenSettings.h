#pragma once
// House settings of the punch and shake effects, and the shared duration asset of animations.
// Loaded by type name from data/resources/TweenSettings.json and kept for the process.
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"  // Required for: ease identifiers
#include "runtime/SingletonData.h"

namespace Tessel::Animations {

// One effect's timing: seconds, strength and easing.
struct TweenData {
    float duration = 0;     // seconds
    float amplitude = 0;    // scale units for punches, world (or canvas) units for shakes
    // An unset ease falls back to the tween library's default curve.
    Platform::Ease ease = Platform::Ease::OutQuad;
};

// A punch of the scale: swings per second and how far each swing goes past the rest value (0..1).
struct PunchData : TweenData {
    int vibrato = 0;
    float elasticity = 0;
};

// A shake of the position: shakes per second and how far each turns from the last (0..180 degrees).
struct ShakeData : TweenData {
    int vibrato = 0;
    float randomness = 0;
};

// A duration range shared by several animations, so designers tune them in one place.
class DurationData : public Platform::SettingsRecord {
public:
    Platform::Vector2 value{0, 0};  // (min, max) seconds

    // The (min, max) range in seconds.
    Platform::Vector2 Value() const { return value; }
};

class TweenSettings : public Tessel::Utilities::SingletonData<TweenSettings> {
public:
    TweenSettings();

    float killDelay = 0.05f;  // seconds added after an animation's end before its target is removed
    PunchData UIPunch;
    PunchData GameplayPunch;
    ShakeData UIShake;        // empty until set in data
    ShakeData GameplayShake;  // empty until set in data
};

namespace Detail {
// The loaded TweenSettings; throws NullReferenceException naming the missing file when there is none.
const TweenSettings& RequireTweenSettings();
}  // namespace Detail

}  // namespace Tessel::Animations
