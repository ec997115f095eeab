#pragma once
// The nine upgradable parameters of a car model.
#include <cstdint>

namespace Kavo::Source::Cars {

enum class CarParameter : std::int32_t {
    MaxSpeed = 0,
    Acceleration = 1,
    AccelerationLimit = 2,
    Deceleration = 3,
    DecelerationLimit = 4,
    TransmissionDelay = 5,
    GearsCount = 6,
    SlowDownTime = 7,
    AdditionalPerfectSpeed = 8,
};

}  // namespace Kavo::Source::Cars
