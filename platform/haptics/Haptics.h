#pragma once
// Haptic feedback: vibrations of a duration and amplitude. Every pulse is recorded (the developer
// overlay lists them); a host may route pulses to real hardware, e.g. a game controller's rumble.
// The player's vibration setting (stored preference "HapticsEnabled") silences the hardware; silenced
// pulses are still recorded, marked muted.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace Platform {

class TypeRegistry;

struct HapticPulse {
    double time = 0;       // unscaled seconds since start when it was played
    float duration = 0;    // seconds
    float amplitude = 0;   // 0..1
    std::string source;    // who asked for it, for the overlay
    bool muted = false;    // vibration was switched off: recorded, not sent
};

class Haptics {
public:
    // The stored preference of the vibration setting: int 1 on, 0 off; missing means on.
    static constexpr const char* EnabledKey = "HapticsEnabled";

    // Plays one vibration. Duration is clamped to [0, 5] s and amplitude to [0, 1]; NaN counts as 0.
    // A pulse of zero duration or amplitude, or one played while vibration is off, is recorded but not
    // sent to the device.
    static void Vibrate(float durationSeconds, float amplitude, std::string_view source = {});
    // The most recent pulses, oldest first (at most kRecent).
    static const std::vector<HapticPulse>& RecentPulses();
    static constexpr std::size_t kRecent = 64;
    // Where pulses go besides the record (duration s, amplitude 0..1); empty: nowhere.
    static void SetDevice(std::function<void(float, float)> device);
    static void Clear();

    // The vibration setting, read from the stored preferences at every call.
    static bool Enabled();
    // Stores the vibration setting at once.
    static void SetEnabled(bool enabled);
};

// One pulse of a feedback sequence.
struct HapticFeedbackStep {
    float delay = 0;         // seconds after the previous step began (the first: after the play)
    float duration = 0.05f;  // seconds, 0 to 5
    float amplitude = 0.5f;  // 0 to 1, times the player's intensity
};

// Plays a sequence of pulses configured as data. Steps are timed in real time by default, so a slowed
// or paused game still plays the whole sequence; the sequence stops when the object is switched off.
// A step outside its range is logged once (naming the object, the component and the field) and clamped.
class HapticFeedbackPlayer : public Component {
public:
    std::vector<HapticFeedbackStep> feedbacks;
    float intensity = 1;          // multiplies every amplitude
    bool ignoreTimeScale = true;  // real time; off: game time
    std::string label;            // the overlay's source; the object's name when empty

    // Plays from the first step; a sequence still running starts over. Steps due at once play now.
    void PlayFeedbacks();
    void StopFeedbacks();
    bool IsPlaying() const { return playing_; }
    // Sequences started so far.
    int PlayCount() const { return plays_; }

    void Update() override;
    void OnDisable() override;

private:
    void PlayDue();
    void CheckSteps();
    float elapsed_ = 0;
    float nextAt_ = 0;
    std::size_t next_ = 0;
    bool playing_ = false;
    bool checked_ = false;
    int plays_ = 0;
};

// Registers HapticFeedbackPlayer and its step record with the type registry.
void RegisterHapticsTypes(TypeRegistry& registry);

}  // namespace Platform
