#pragma once
// Movement along a fixed lane path through the spline follower: the speed is the follower's follow
// speed, clamped to [0, MaxSpeed + the turbo's extra]. The follower starts switched off and is
// switched on when the race starts.
#include "cars/CarMovement.h"
#include "platform/engine/Object.h"

namespace Platform {
class SplineFollower;
}

namespace Kavo::Source::Cars {

class CarSplineMovement : public CarMovement {
public:
    // The follower on the car's own object (set in the template; looked up there when unset).
    Platform::Ref<Platform::SplineFollower> splineFollower;

    // The follower's follow speed. Throws NullReferenceException("SplineFollower") without one.
    float CurrentSpeed() override;
    // Clamps to [0, MaxSpeed + engine CurrentAdditionalSpeed], stores it as the follow speed and
    // raises OnSpeedChanged with the value read back.
    void SetCurrentSpeed(float value) override;
    void SetSpeed(float speed) override;
    // One step up, unless the speed is already at the gear's cap (tested before the step).
    void SpeedUp(const Platform::Vector3& direction, float speedMoment) override;
    // One step down, never below 5.
    void SpeedDown(const Platform::Vector3& direction, float speedMoment) override;

protected:
    // Switches the follower on when the scene's GameStateEvents raises OnGameWasRun.
    void OnInit() override;

private:
    Platform::SplineFollower& Follower();
    float AdditionalSpeed();
};

}  // namespace Kavo::Source::Cars
