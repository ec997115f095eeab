#pragma once
// The movement contract: the one place the speed the engine decides becomes motion, and the one
// place that reports the car's speed. Variants: CarSplineMovement and CarPhysicsBodyMovement.
#include "cars/Car.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace Kavo::Source::Cars {

class CarMovement : public Development::Global::Code::Units::N1::Main::Module<Car, CarMovement> {
public:
    // Braking in neutral never takes a moving car below this, metres per second.
    static constexpr float kSpeedFloor = 2.0f;

    // Called with the new speed after each change (metres per second); listeners add themselves.
    Platform::Event<float> OnSpeedChanged;
    // Top speed of the car, metres per second; read from the car at setup and at race start.
    float MaxSpeed = 0;

    // Present speed, metres per second. The variants read it from what moves the car.
    virtual float CurrentSpeed() { return _currentSpeed; }
    virtual void SetCurrentSpeed(float value) { _currentSpeed = value; }
    // Makes `speed` the current speed at once (a variant may clamp it).
    virtual void SetSpeed(float speed) = 0;
    // Raises the speed by one step of `speedMoment`, capped by the current gear.
    virtual void SpeedUp(const Platform::Vector3& direction, float speedMoment) = 0;
    // Lowers the speed by one step of `speedMoment`, never below kSpeedFloor.
    virtual void SpeedDown(const Platform::Vector3& direction, float speedMoment) = 0;

protected:
    void OnSetup() override;

private:
    float _currentSpeed = 0;
};

}  // namespace Kavo::Source::Cars
