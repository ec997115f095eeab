/*
 * Clamps, records and forwards vibration pulses, and plays timed sequences of them. Pulses go
 * through Vibrate, which works on one process-wide state: the recent record and the device
 * callback. PlayFeedbacks resets a player's clock and position; PlayDue, run at once and then from
 * Update, hands each step that has come due to Vibrate. Until SetDevice has been called, pulses
 * are only recorded.
 */
#include "platform/haptics/Haptics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/save/PlayerPrefs.h"

namespace Platform {
namespace {
struct HapticsState {
    // Room for the whole record from the start: filling it allocates nothing mid-race.
    HapticsState() { recent.reserve(Haptics::kRecent); }
    std::vector<HapticPulse> recent;
    std::function<void(float, float)> device;
};
// Built on the first call, so it is ready even if used while other static objects are being
// initialised.
HapticsState& State() {
    static HapticsState state;
    return state;
}
// NaN is tested first because std::clamp would hand it back unchanged.
float ClampOrZero(float v, float hi) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, hi); }
constexpr float kMaxDuration = 5.0f;
}  // namespace

void Haptics::Vibrate(float durationSeconds, float amplitude, std::string_view source) {
    HapticsState& s = State();
    HapticPulse pulse;
    Engine* engine = nullptr;
    try {
        engine = Engine::Current();
    } catch (const InvalidOperationException&) {
        engine = nullptr;  // outside a running engine: recorded without a time
    }
    pulse.time = engine ? engine->GetTime().unscaledTime : 0.0;
    pulse.duration = ClampOrZero(durationSeconds, kMaxDuration);
    pulse.amplitude = ClampOrZero(amplitude, 1.0f);
    pulse.source = std::string(source);
    pulse.muted = !Enabled();
    const bool send = s.device && !pulse.muted && pulse.duration > 0.0f && pulse.amplitude > 0.0f;
    // Copied out because the pulse is moved into the record before the device is called.
    const float duration = pulse.duration, strength = pulse.amplitude;
    // A full record shifts along and keeps its storage.
    if (s.recent.size() >= kRecent && !s.recent.empty()) {
        // Overwrites the oldest pulse and leaves a moved-from slot at the back for the new one, so
        // the size stays at 64.
        std::move(s.recent.begin() + 1, s.recent.end(), s.recent.begin());
        s.recent.back() = std::move(pulse);
    } else {
        s.recent.push_back(std::move(pulse));
    }
    if (send) s.device(duration, strength);
}

const std::vector<HapticPulse>& Haptics::RecentPulses() { return State().recent; }
void Haptics::SetDevice(std::function<void(float, float)> device) { State().device = std::move(device); }
// Drops the record only; the device stays set.
void Haptics::Clear() { State().recent.clear(); }

bool Haptics::Enabled() { return PlayerPrefs::GetInt(EnabledKey, 1) != 0; }
void Haptics::SetEnabled(bool enabled) { PlayerPrefs::SetInt(EnabledKey, enabled ? 1 : 0); }

// ---- Feedback sequences ----

void HapticFeedbackPlayer::CheckSteps() {
    if (checked_) return;
    // Set on the first play, so values changed later are still clamped but no longer logged.
    checked_ = true;
    auto report = [this](std::size_t i, const char* field, float value, const char* range) {
        Log::Error("'{0}': component 'HapticFeedbackPlayer', field 'feedbacks[{1}].{2}': {3} is outside {4}; clamped",
                   GetSceneObject()->Path(), i, field, value, range);
    };
    for (std::size_t i = 0; i < feedbacks.size(); ++i) {
        const HapticFeedbackStep& step = feedbacks[i];
        // The range tests are negated so that NaN, for which >= is false, is reported too.
        if (!(step.delay >= 0.0f)) report(i, "delay", step.delay, "[0, inf)");
        if (!(step.duration >= 0.0f && step.duration <= kMaxDuration)) report(i, "duration", step.duration, "[0, 5]");
        if (!(step.amplitude >= 0.0f && step.amplitude <= 1.0f)) report(i, "amplitude", step.amplitude, "[0, 1]");
    }
    if (!(intensity >= 0.0f && intensity <= 1.0f))
        Log::Error("'{0}': component 'HapticFeedbackPlayer', field 'intensity': {1} is outside [0, 1]; clamped",
                   GetSceneObject()->Path(), intensity);
}

void HapticFeedbackPlayer::PlayFeedbacks() {
    CheckSteps();
    ++plays_;
    elapsed_ = 0;
    next_ = 0;
    playing_ = !feedbacks.empty();
    if (!playing_) return;
    // With 0 as the first argument, std::max also turns a NaN delay into 0.
    nextAt_ = std::max(0.0f, feedbacks[0].delay);
    PlayDue();
}

// Sends nothing to the device, and the position is not kept for resuming: the next play starts at
// the first step.
void HapticFeedbackPlayer::StopFeedbacks() { playing_ = false; }

void HapticFeedbackPlayer::OnDisable() { StopFeedbacks(); }

void HapticFeedbackPlayer::Update() {
    if (!playing_) return;
    elapsed_ += ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    PlayDue();
}

// Each delay is added to the planned time of the step before, not to the frame that played it, so
// late frames cause no drift. Delays 0, 0.1 and 0.1 give 0, 0.1 and 0.2; a first update of 0.25 s
// plays the last two together.
void HapticFeedbackPlayer::PlayDue() {
    const std::string& source = label.empty() ? GetSceneObject()->Name() : label;
    const float scale = ClampOrZero(intensity, 1.0f);
    // The tolerance lets a step play when float rounding leaves the sum just short. playing_ is
    // read on each pass, so a device callback that stops the player ends the loop.
    while (playing_ && next_ < feedbacks.size() && elapsed_ + 1e-6f >= nextAt_) {
        const HapticFeedbackStep& step = feedbacks[next_];
        // The step is clamped before scaling: amplitude 2 at intensity 0.5 gives 0.5, not 1.
        Haptics::Vibrate(step.duration, ClampOrZero(step.amplitude, 1.0f) * scale, source);
        if (++next_ < feedbacks.size()) nextAt_ += std::max(0.0f, feedbacks[next_].delay);
    }
    if (next_ >= feedbacks.size()) playing_ = false;
}

void RegisterHapticsTypes(TypeRegistry& registry) {
    registry.Struct<HapticFeedbackStep>("HapticFeedbackStep")
        .Field("delay", &HapticFeedbackStep::delay)
        .Field("duration", &HapticFeedbackStep::duration)
        .Field("amplitude", &HapticFeedbackStep::amplitude);
    registry.Component<HapticFeedbackPlayer>("HapticFeedbackPlayer")
        .Field("feedbacks", &HapticFeedbackPlayer::feedbacks)
        .Field("intensity", &HapticFeedbackPlayer::intensity)
        .Field("ignoreTimeScale", &HapticFeedbackPlayer::ignoreTimeScale)
        .Field("label", &HapticFeedbackPlayer::label)
        .Method("PlayFeedbacks", &HapticFeedbackPlayer::PlayFeedbacks)
        .Method("StopFeedbacks", &HapticFeedbackPlayer::StopFeedbacks);
}

}  // namespace Platform
