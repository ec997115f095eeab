/*
 * Turns a pulse given in milliseconds and an amplitude of 1 to 255 into the platform's vibration
 * call. The three strengths take their pair from Settings(), the one-off pulse takes the caller's
 * numbers, and both go through Play, which does the clamping. Bad values are reported apart from
 * that: once per record for the strengths, on every call for the one-off pulse.
 */
#include "hud/feedback/Haptic.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/haptics/Haptics.h"
#include "runtime/Facades.h"

namespace Tessel::Utilities {

// Goes through all the fields instead of stopping at the first bad one, so one run shows
// everything there is to correct.
std::vector<std::string> HapticSettings::Problems() const {
    const std::string label = ResourcePath().empty() ? std::string("HapticSettings") : "resources/" + ResourcePath() + ".json";
    std::vector<std::string> out;
    // Both limits are allowed values: a duration of 0 passes, an amplitude of 0 does not.
    auto check = [&](const char* field, int value, int min, int max) {
        if (value < min || value > max)
            out.push_back(fmt::format("{0}: component 'HapticSettings', field '{1}': {2} is outside [{3}, {4}]", label,
                                      field, value, min, max));
    };
    check("lightAmplitude", lightAmplitude, MinAmplitude, MaxAmplitude);
    check("lightDuration", lightDuration, 0, MaxDuration);
    check("mediumAmplitude", mediumAmplitude, MinAmplitude, MaxAmplitude);
    check("mediumDuration", mediumDuration, 0, MaxDuration);
    check("heavyAmplitude", heavyAmplitude, MinAmplitude, MaxAmplitude);
    check("heavyDuration", heavyDuration, 0, MaxDuration);
    return out;
}

HapticSettings* SettingsFacade::_hapticData() { return HapticSettings::Instance(); }

}  // namespace Tessel::Utilities

namespace Tessel {

using Utilities::HapticSettings;

namespace {
// Converts to seconds and a strength up to 1: 20 ms at amplitude 90 becomes 0.02 s at about 0.35.
// The lowest amplitude, 1, still gives a strength above zero.
void Play(int d, int a, std::string_view source) {
    const int duration = std::clamp(d, 0, HapticSettings::MaxDuration);
    const int amplitude = std::clamp(a, HapticSettings::MinAmplitude, HapticSettings::MaxAmplitude);
    Platform::Haptics::Vibrate(static_cast<float>(duration) / 1000.0f,
                               static_cast<float>(amplitude) / static_cast<float>(HapticSettings::MaxAmplitude), source);
}
}  // namespace

// The record is fetched again on each call and compared by address, so a different record is
// checked anew and takes effect with the next pulse. The built-in values are a default-constructed
// HapticSettings.
const HapticSettings& DHaptic::Settings() {
    static const HapticSettings builtIn;
    static const HapticSettings* checked = nullptr;
    static bool missingReported = false;
    const HapticSettings* record = Utilities::SettingsFacade::_hapticData();
    if (!record) {
        if (!missingReported)
            Platform::Log::Error("HapticSettings: no settings record at resources/HapticSettings.json; the built-in "
                                 "vibrations play");
        missingReported = true;
        return builtIn;
    }
    // Checked once per record: a bad value is one error, then clamped at every pulse.
    if (checked != record) {
        checked = record;
        for (const std::string& problem : record->Problems()) Platform::Log::Error("{0}; clamped", problem);
    }
    return *record;
}

void DHaptic::Haptic(int d, int a, std::string_view source) {
    // Logs and leaves the value as it is; Play brings it into range.
    if (d < 0 || d > HapticSettings::MaxDuration)
        Platform::Log::Error("DHaptic.Haptic: duration {0} ms is outside [0, {1}]; clamped", d, HapticSettings::MaxDuration);
    if (a < HapticSettings::MinAmplitude || a > HapticSettings::MaxAmplitude)
        Platform::Log::Error("DHaptic.Haptic: amplitude {0} is outside [{1}, {2}]; clamped", a, HapticSettings::MinAmplitude,
                             HapticSettings::MaxAmplitude);
    Play(d, a, source);
}

void DHaptic::HapticLight(std::string_view source) {
    const HapticSettings& s = Settings();
    Play(s.lightDuration, s.lightAmplitude, source);
}

void DHaptic::HapticMedium(std::string_view source) {
    const HapticSettings& s = Settings();
    Play(s.mediumDuration, s.mediumAmplitude, source);
}

void DHaptic::HapticHard(std::string_view source) {
    const HapticSettings& s = Settings();
    Play(s.heavyDuration, s.heavyAmplitude, source);
}

}  // namespace Tessel
