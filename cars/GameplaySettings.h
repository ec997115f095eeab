#pragma once
// The game-wide constants of the car model: revolution bands, shift rules, tachometer colours,
// parameter bounds and turbo charge shares. One record, data/resources/GameplaySettings.json.
#include <cstdint>

#include "platform/engine/AnimationCurve.h"  // Required for: the suspension curve
#include "platform/engine/Math.h"            // Required for: Color
#include "runtime/SingletonData.h"

namespace Tessel::Gameplay {

// Revolution bands in revolutions per minute.
struct CarEngineBase {
    std::int32_t minRevolutions = 0;
    std::int32_t maxRevolutions = 9000;
    std::int32_t minGoodRpmToSwitchUp = 4500;  // tachometer colour only
    std::int32_t minBestRpmForSwitchUp = 6500;  // perfect window, both ends included
    std::int32_t maxBestRpmForSwitchUp = 7500;
    std::int32_t maxGoodRpmForSwitchUp = 8000;  // tachometer colour only
};

struct CarTransmissionBase {
    float minSwitchUpMultiplier = 0.1f;  // lower clamp of the engine's switch multiplier
    std::int32_t minRpmToSwitchUp = 1000;
    float driftSlowDownTime = 0.4f;  // seconds
};

struct CarSpeedometerColors {
    Platform::Color nonFitColor = Platform::Color::White();
    Platform::Color goodFitColor = Platform::Color::Yellow();
    Platform::Color bestFitColor = Platform::Color::Green();
    Platform::Color badFitColor = Platform::Color::Red();
};

// Speeds in metres per second, like every speed and distance of the car model (1 unit = 1 m).
struct CarMaxValues {
    float maxAcceleration = 9000;
    float maxAccelerationLimit = 1000;
    float maxSpeed = 120;
    float maxGear = 6;
    float maxTransmissionDelay = 5;  // seconds
    float maxDeceleration = 2;
    float minTransmissionDelay = 0.05f;  // seconds
    float minDeceleration = 0.04f;
    float minDriftSpeed = 8;
};

// Charge is a fraction from 0 to 1.
struct CarTurboValues {
    float maxDuration = 1;  // seconds of turbo for a full charge
    float minChargeToExecute = 0.3f;
    float perfectChargePercent = 0.5f;
    float goodChargePercent = 0.25f;
    float badChargePercent = 0.1f;
};

struct FakeSuspension {
    Platform::AnimationCurve gearSwitchCurve;
};

class GameplaySettings : public Tessel::Utilities::SingletonData<GameplaySettings> {
public:
    FakeSuspension fakeSuspension;
    CarEngineBase carEngineBase;
    CarTransmissionBase carTransmissionBase;
    CarSpeedometerColors carSpeedometerColors;
    CarMaxValues carMaxValues;
    CarTurboValues carTurboValues;

    // The record in use: the loaded one, else (file missing or bad, logged once) built-in defaults,
    // so a car never runs without bounds. Valid for the process.
    static GameplaySettings& Current();
};

}  // namespace Tessel::Gameplay
