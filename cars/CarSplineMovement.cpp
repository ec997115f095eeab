/*
 * Drives a car along a spline by writing its speed into the follower, without keeping a copy here.
 * Steps up and down read that speed, work out a new one and pass it through SetCurrentSpeed, which
 * clamps it and tells subscribers. The upper limit moves with the engine's current extra, so it is
 * worked out anew on each write.
 */
#include "cars/CarSplineMovement.h"

#include <cmath>

#include "cars/CarEngine.h"
#include "cars/CarTransmission.h"
#include "flow/GameStateEvents.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Math.h"
#include "platform/spline/Spline.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

// Keeps the looked-up follower in the field, so the component search runs again only when that
// reference no longer resolves.
Platform::SplineFollower& CarSplineMovement::Follower() {
    if (Platform::SplineFollower* f = splineFollower.Get()) return *f;
    Platform::SplineFollower* found = GetComponent<Platform::SplineFollower>();
    if (!found) throw Platform::NullReferenceException("SplineFollower");
    splineFollower = found;
    return *found;
}

float CarSplineMovement::AdditionalSpeed() {
    CarEngine* engine = Owner()->Engine();
    return engine ? engine->CurrentAdditionalSpeed : 0.0f;
}

float CarSplineMovement::CurrentSpeed() { return Follower().followSpeed; }

void CarSplineMovement::SetCurrentSpeed(float value) {
    const float limit = MaxSpeed + AdditionalSpeed();
    // NaN would otherwise pass every clamp and stop the car for good.
    if (std::isnan(value)) value = 0.0f;
    Follower().followSpeed = Platform::Mathf::Clamp(value, 0.0f, limit);
    OnSpeedChanged.Invoke(CurrentSpeed());
}

void CarSplineMovement::SetSpeed(float speed) { SetCurrentSpeed(speed); }

void CarSplineMovement::SpeedUp(const Platform::Vector3& /*direction*/, float speedMoment) {
    const float extra = AdditionalSpeed();
    const float limit = MaxSpeed + extra;
    const float current = CurrentSpeed();
    // If the extra has dropped since the last step, the speed is cut back to the new limit and
    // this step adds nothing.
    if (current > limit) {
        SetSpeed(limit);
        return;
    }
    CarTransmission* transmission = Owner()->Transmission();
    if (!transmission) throw Platform::NullReferenceException("CarTransmission");
    const float gap = transmission->GetSpeedGapForGear();
    const int gear = transmission->CurrentGear();
    // With MaxSpeed 100, 5 gears and no extra, the gap is 20 and gear 3 refuses steps from 60 on.
    // A step of 4 from 59 still lands on 63.
    const float gearCap = gear > 1 ? gap * static_cast<float>(gear) : gap;
    if (current >= gearCap + extra) return;
    SetCurrentSpeed(current + speedMoment);
}

void CarSplineMovement::SpeedDown(const Platform::Vector3& /*direction*/, float speedMoment) {
    const float current = CurrentSpeed();
    if (current <= kSpeedFloor) {
        SetSpeed(kSpeedFloor);
        return;
    }
    SetCurrentSpeed(current - speedMoment);
}

void CarSplineMovement::OnInit() {
    Platform::Ref<CarSplineMovement> self(this);
    ::Source::Code::References::Refs::GetNotNull<GameStateEvents>()->OnGameWasRun.Subscribe(
        [self] {
            if (CarSplineMovement* m = self.Get()) m->Follower().follow = true;
        },
        this);
}

}  // namespace Kavo::Source::Cars
