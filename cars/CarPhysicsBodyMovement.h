#pragma once
// Movement through the car's physics body: the speed is the length of the body's velocity.
#include <cstdint>

#include "cars/CarMovement.h"
#include "platform/engine/Object.h"

namespace Platform {
class Rigidbody;
}

namespace Kavo::Source::Cars {

// How a movement step acts on the body.
enum class MovementType : std::int32_t { AddForce = 0, Velocity = 1 };

class CarPhysicsBodyMovement : public CarMovement {
public:
    MovementType movementType = MovementType::AddForce;

    // Length of the body's linear velocity. Throws NullReferenceException("Rigidbody") without a body.
    float CurrentSpeed() override;
    // Velocity = car forward x speed, angular velocity zero, then OnSpeedChanged.
    void SetSpeed(float speed) override;
    // One step along `direction` unless at MaxSpeed or the gear's cap (no turbo extra here).
    void SpeedUp(const Platform::Vector3& direction, float speedMoment) override;
    // One step against `direction`; at or below 5 the speed is set to 5.
    void SpeedDown(const Platform::Vector3& direction, float speedMoment) override;

private:
    // Applies direction x amount by movementType. Throws ArgumentOutOfRangeException("MovementType")
    // for a value outside the enumeration, without touching the body.
    void Move(const Platform::Vector3& direction, float amount);
    Platform::Rigidbody& Body();

    Platform::Ref<Platform::Rigidbody> _physicsBody;
};

}  // namespace Kavo::Source::Cars
