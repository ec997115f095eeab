#pragma once
// Haptic feedback: vibrations of a duration and amplitude. Every pulse is recorded (the developer
// overlay lists them); a host may route pulses to real hardware, e.g. a game controller's rumble.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace Platform {

struct HapticPulse {
    double time = 0;       // unscaled seconds since start when it was played
    float duration = 0;    // seconds
    float amplitude = 0;   // 0..1
    std::string source;    // who asked for it, for the overlay
};

class Haptics {
public:
    // Plays one vibration. Duration is clamped to [0, 5] s and amplitude to [0, 1]; NaN counts as 0.
    // A pulse of zero duration or amplitude is recorded but not sent to the device.
    static void Vibrate(float durationSeconds, float amplitude, std::string_view source = {});
    // The most recent pulses, oldest first (at most kRecent).
    static const std::deque<HapticPulse>& RecentPulses();
    static constexpr std::size_t kRecent = 64;
    // Where pulses go besides the record (duration s, amplitude 0..1); empty: nowhere.
    static void SetDevice(std::function<void(float, float)> device);
    static void Clear();
};

}  // namespace Platform
