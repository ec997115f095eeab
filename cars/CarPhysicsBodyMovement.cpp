/*
 * Carries speeds and steps onto the physics body and measures the speed back from it, so no speed
 * is stored here and outside pushes on the body show up in later readings. SetSpeed replaces the
 * velocity outright, while SpeedUp and SpeedDown check their limits and then let Move apply one
 * step.
 */
#include "cars/CarPhysicsBodyMovement.h"

#include "cars/CarTransmission.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"

namespace Kavo::Source::Cars {

Platform::Rigidbody& CarPhysicsBodyMovement::Body() {
    if (Platform::Rigidbody* body = _physicsBody.Get()) return *body;
    Platform::Rigidbody* found = GetComponent<Platform::Rigidbody>();
    if (!found) throw Platform::NullReferenceException("Rigidbody");
    _physicsBody = found;
    return *found;
}

// A length has no sign: sideways and vertical motion count, and a car rolling backwards reads as
// positive.
float CarPhysicsBodyMovement::CurrentSpeed() { return Platform::Vec::Magnitude(Body().Velocity()); }

void CarPhysicsBodyMovement::SetSpeed(float speed) {
    Platform::Rigidbody& body = Body();
    const Platform::Vector3 forward = Platform::Vec::Normalized(Owner()->CachedTransform()->Forward());
    // Overwrites the whole velocity, so sideways and falling motion is lost.
    body.SetVelocity(forward * speed);
    body.SetAngularVelocity(Platform::Vectors::Zero);
    OnSpeedChanged.Invoke(CurrentSpeed());
}

void CarPhysicsBodyMovement::SpeedUp(const Platform::Vector3& direction, float speedMoment) {
    const float current = CurrentSpeed();
    if (current > MaxSpeed) {
        SetSpeed(MaxSpeed);
        return;
    }
    CarTransmission* transmission = Owner()->Transmission();
    if (!transmission) throw Platform::NullReferenceException("CarTransmission");
    const float gap = transmission->GetSpeedGapForGear();
    const int gear = transmission->CurrentGear();
    // With a gap of 10, gear 3 caps at 30; gear 1 or lower caps at 10.
    const float gearCap = gear > 1 ? gap * static_cast<float>(gear) : gap;
    if (current >= gearCap) return;
    Move(direction, speedMoment);
    OnSpeedChanged.Invoke(CurrentSpeed());
}

void CarPhysicsBodyMovement::SpeedDown(const Platform::Vector3& direction, float speedMoment) {
    // A standing car also lands here and is set moving at kSpeedFloor.
    if (CurrentSpeed() <= kSpeedFloor) {
        SetSpeed(kSpeedFloor);
        return;
    }
    Move(-direction, speedMoment);
    OnSpeedChanged.Invoke(CurrentSpeed());
}

void CarPhysicsBodyMovement::Move(const Platform::Vector3& direction, float amount) {
    Platform::Rigidbody& body = Body();
    switch (movementType) {
        case MovementType::AddForce: body.AddForce(direction * amount, Platform::ForceMode::Force); return;
        case MovementType::Velocity: body.SetVelocity(body.Velocity() + direction * amount); return;
    }
    throw Platform::ArgumentOutOfRangeException("MovementType");
}

}  // namespace Kavo::Source::Cars
