#pragma once
// The game's vibrations: three strengths from the HapticSettings record, and one-off pulses of a
// duration in milliseconds and an amplitude from 1 to 255.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/SingletonData.h"

namespace Tessel::Utilities {

// Durations in milliseconds (0 to 5000), amplitudes from 1 (faintest) to 255 (strongest).
class HapticSettings : public SingletonData<HapticSettings> {
public:
    static constexpr int MinAmplitude = 1;
    static constexpr int MaxAmplitude = 255;
    static constexpr int MaxDuration = 5000;

    int lightAmplitude = 90;
    int lightDuration = 20;
    int mediumAmplitude = 170;
    int mediumDuration = 40;
    int heavyAmplitude = 255;
    int heavyDuration = 70;

    // One line per field outside its range, naming the record and the field; empty when all are good.
    std::vector<std::string> Problems() const;
};

}  // namespace Tessel::Utilities

namespace Tessel {

class DHaptic {
public:
    DHaptic() = delete;
    // One vibration of d milliseconds at amplitude a. Values outside [0, 5000] and [1, 255] are
    // logged and clamped. `source` names the caller in the developer overlay.
    static void Haptic(int d, int a, std::string_view source = "Haptic");
    // One vibration with the light, medium or heavy pair of HapticSettings (duration with duration,
    // amplitude with amplitude). A field of the record outside its range is logged once and clamped;
    // without the record the built-in values play, after one logged error.
    static void HapticLight(std::string_view source = "HapticLight");
    static void HapticMedium(std::string_view source = "HapticMedium");
    static void HapticHard(std::string_view source = "HapticHard");
    // The record the three strengths use: the loaded HapticSettings, else the built-in values.
    static const Utilities::HapticSettings& Settings();
};

}  // namespace Tessel
