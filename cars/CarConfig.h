#pragma once
// The configuration record of one car model: base values of its parameters, turbo tuning, price,
// the opponent's shift points and its league. Edited as data (data/resources/...), loaded once.
#include <cstdint>
#include <string>

#include "platform/engine/TypeRegistry.h"  // Required for: SettingsRecord

namespace Kavo::Source::Cars {

class CarLeague;

class CarConfig : public Platform::SettingsRecord {
public:
    // Unique name of the model; the prefix of its stored progression keys.
    std::string carName;
    // Object template of the car's visible model (data/templates/<name>.json); empty when none.
    std::string carViewModel;
    float maxSpeed = 0;                // metres per second, editor range 0..120
    float additionalPerfectSpeed = 0;  // metres per second, hidden, 0..40
    std::int32_t gearsCount = 0;       // 1..10
    float slowDownTime = 0.5f;         // seconds, 0.1..2
    float transmissionDelay = 0;       // seconds, hidden
    float acceleration = 0;            // 500..10000
    float accelerationLimit = 0;       // revolutions per frame, 20..1000
    float deceleration = 0.4f;         // metres per second lost per unit of moment and gear, 0.02..0.8
    float decelerationLimit = 0;       // 0.05..2
    float turboMultiplier = 2;         // extra speed gaps during a turbo, 0.1..5
    float turboJerk = 10;              // moment while a turbo runs, 0.1..10
    std::int32_t carCost = 0;          // garage price
    std::int32_t rpmToAutoSwitchUp = 6500;  // opponent's fixed shift point, 0..9000
    bool useRandomRpmReact = true;
    std::int32_t minRpmToReact = 6000;
    std::int32_t maxRpmToReact = 9000;
    // League of the car; records are kept for the process, so the pointer stays valid.
    CarLeague* league = nullptr;
};

}  // namespace Kavo::Source::Cars
