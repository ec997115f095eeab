/*
 * Turns frame time into revolutions and revolutions into car speed. TrySpeedUp is the frame step:
 * it adds revolutions, then brakes in neutral or lets TransferEnergyToMovement set the speed.
 * Transmission events start coroutines that lower the revolutions or ease the speed over several
 * frames, and these steer the frame step through _additiveMoment, CanApplyRpm, _allowSpeedUp,
 * IsNeutralGear and AfterSlowDown. OnSetup has to run first, as it supplies the limits and the
 * revolution bounds.
 */
#include "cars/CarEngine.h"

#include "cars/CarConfig.h"
#include "cars/CarMovement.h"
#include "cars/CarTransmission.h"
#include "cars/GameplaySettings.h"
#include "kit/utilities/DMath.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Kavo::Source::Cars {

using Platform::Mathf::Clamp;
using Platform::Mathf::Lerp;
using Platform::Time;
using Tessel::Gameplay::GameplaySettings;
using Tessel::Utilities::DMath;

void CarEngine::SetCurrentRevolutions(float value) {
    // Both bounds are 0 until OnSetup fills them, so a write before that stores 0.
    const float v = Clamp(value, static_cast<float>(MinRevolutions), static_cast<float>(MaxRevolutions));
    _currentRevolutions = v;
    OnRevolutionsChanged.Invoke(v);
}

void CarEngine::SetSwitchMultiplier(float value) {
    const float v = Clamp(value, GameplaySettings::Current().carTransmissionBase.minSwitchUpMultiplier, 1.0f);
    _switchMultiplier = v;
    OnSwitchMultiplierChanged.Invoke(v);
}

void CarEngine::SetDeceleration(float value) {
    const auto& bounds = GameplaySettings::Current().carMaxValues;
    _deceleration = Clamp(value, bounds.minDeceleration, bounds.maxDeceleration);
}

CarMovement& CarEngine::RequireMovement() {
    CarMovement* movement = Owner()->Movement();
    if (!movement) throw Platform::NullReferenceException("CarMovement");
    return *movement;
}

CarTransmission& CarEngine::RequireTransmission() {
    CarTransmission* transmission = Owner()->Transmission();
    if (!transmission) throw Platform::NullReferenceException("CarTransmission");
    return *transmission;
}

void CarEngine::OnSetup() {
    Car* car = Owner();
    SlowDownTime = car->GetParameter(CarParameter::SlowDownTime);
    Acceleration = car->GetParameter(CarParameter::Acceleration);
    SetDeceleration(car->GetParameter(CarParameter::Deceleration));
    AccelerationLimit = car->GetParameter(CarParameter::AccelerationLimit);
    DecelerationLimit = car->GetParameter(CarParameter::DecelerationLimit);
    AdditionalPerfectSpeed = car->GetParameter(CarParameter::AdditionalPerfectSpeed);

    const auto& bands = GameplaySettings::Current().carEngineBase;
    MinRevolutions = bands.minRevolutions;
    MaxRevolutions = bands.maxRevolutions;

    // The transmission may outlive a destroyed engine; its grade events must not reach it then.
    if (CarTransmission* transmission = car->Transmission()) {
        Platform::Ref<CarEngine> self(this);
        transmission->OnPerfectSwitch.Subscribe(
            [self] {
                if (CarEngine* e = self.Get()) e->PerfectSlowDown();
            },
            this);
        transmission->OnGoodSwitch.Subscribe(
            [self] {
                if (CarEngine* e = self.Get()) e->GoodSlowDown();
            },
            this);
        transmission->OnBadSwitch.Subscribe(
            [self] {
                if (CarEngine* e = self.Get()) e->BadSlowDown();
            },
            this);
    }
}

void CarEngine::TrySpeedUp() {
    const float dt = Time::DeltaTime();
    // The cap is per frame, not per second: the game runs fixed-length frames.
    const float cap = Clamp(2.0f * _switchMultiplier * AccelerationLimit, 0.1f, AccelerationLimit);
    // With AccelerationLimit 100 and a switch multiplier of 0.3 the cap is 60; from 0.5 upwards it
    // is the full 100. Acceleration 1000, a 0.02 s frame, moment 2 and multiplier 0.5 give a step
    // of 20.
    const float step = Clamp(Acceleration * dt * _additiveMoment * _switchMultiplier, 0.0f, cap);
    if (CanApplyRpm) SetCurrentRevolutions(_currentRevolutions + step);
    // A running speed ease owns the speed, so the step stops here; the revolutions above have
    // their own switch and may still climb.
    if (!_allowSpeedUp) return;
    _additiveMoment += dt;
    if (IsNeutralGear) TrySpeedDown(_additiveMoment, 1.0f);
    else TransferEnergyToMovement();
}

void CarEngine::TrySpeedDown(float decelerationMoment, float multiplier) {
    if (InTurbo) return;
    // The multiplier acts twice: it widens this limit and scales the amount below. Deceleration 2,
    // moment 0.5 within the limit, gear 3 and multiplier 1 give 3.
    const float m = Clamp(decelerationMoment, 0.0f, DecelerationLimit * multiplier);
    const float gear = static_cast<float>(RequireTransmission().CurrentGear());
    const float amount = _deceleration * (m * gear) * multiplier;
    Car* car = Owner();
    RequireMovement().SpeedDown(Platform::Vec::Normalized(car->CachedTransform()->Forward()), amount);
    _lastSpeedOnSlowDown = car->CurrentSpeed();
    AfterSlowDown = true;
}

void CarEngine::TransferEnergyToMovement() {
    CarTransmission& transmission = RequireTransmission();
    const float top = transmission.GetMaxSpeedForCurrentGear();
    const float gap = transmission.GetSpeedGapForGear();

    // With no room left to climb (the last slow-down ended at or above the maximum) the climb counts
    // as complete: t = 1 puts the car at the band's top instead of dividing by zero.
    const float range = static_cast<float>(MaxRevolutions) - _rpmAfterSlowDown;
    // With a maximum of 8000, 2000 after the slow-down and 5000 now, t is 0.5; between a kept
    // speed of 20 and a top of 40 that gives 30, or 35 with a turbo bonus of 10.
    const float t = range > 0.0f ? Clamp(_currentRevolutions - _rpmAfterSlowDown, 0.0f, range) / range : 1.0f;

    const float bonus = InTurbo ? gap * Owner()->RequireConfig().turboMultiplier : 0.0f;
    CurrentAdditionalSpeed = bonus;
    const float newSpeed = Lerp(_lastSpeedOnSlowDown, top + bonus, t);
    // The same point of the climb without the bonus, kept so that TryUseTurbo knows where to ease
    // back to.
    _notEffectedSpeed = Lerp(_lastSpeedOnSlowDown, top, t);

    // Most frames need no ease: set the speed at once and spare a coroutine per frame.
    if (AfterSlowDown && !Platform::Mathf::Approximately(Owner()->CurrentSpeed(), newSpeed)) {
        // Not awaited: the ease runs on over later frames, and _allowSpeedUp keeps the frame step
        // from starting a second one meanwhile.
        SettleThenSetSpeed(newSpeed);
        return;
    }
    RequireMovement().SetSpeed(newSpeed);
}

Platform::Task CarEngine::SettleThenSetSpeed(float newSpeed) {
    co_await LerpSpeed(newSpeed, 6.0f, true);
    RequireMovement().SetSpeed(newSpeed);
}

Platform::Task CarEngine::LerpSpeed(float to, float multiplier, bool blockRpm) {
    _allowSpeedUp = false;
    if (blockRpm) CanApplyRpm = false;
    float k = 0;
    const float start = Owner()->CurrentSpeed();
    float speed = start;
    do {
        k += Time::DeltaTime() * multiplier;
        speed = Lerp(start, to, k);
        RequireMovement().SetSpeed(speed);
        co_await Platform::NextFrame{};
    } while (k < 1.0f);
    CanApplyRpm = true;
    _allowSpeedUp = true;
    AfterSlowDown = false;
    _lastSpeedOnSlowDown = speed;
}

Platform::Task CarEngine::SlowDownRevolutions(float to, float duration) {
    // IsNeutralGear doubles as the lock: it is set before the first wait, so a second call returns
    // at once and the running slow-down keeps its target.
    if (IsNeutralGear) co_return;
    InSlowDown = false;
    float timer = duration;
    float k = 0;
    IsNeutralGear = true;
    _additiveMoment = 0.5f;
    CanApplyRpm = false;
    do {
        const float dt = Time::DeltaTime();
        // TrySpeedUp adds frame time to the moment; without this reset neutral braking would
        // strengthen the longer the slow-down lasts.
        _additiveMoment = 0.5f;
        timer -= dt;
        // `duration` is a divisor and must be above zero. From 5000 to 1000 over 0.2 s in frames
        // of 0.05 s the revolutions go 4000, 2500, 1375, 1000.
        k += dt / duration;
        // Each step starts from the present value: fast at first, exactly `to` once k reaches 1.
        SetCurrentRevolutions(Lerp(_currentRevolutions, to, k));
        co_await Platform::NextFrame{};
    } while (timer > 0.0f);
    CanApplyRpm = true;
    // Takes the stored value, not `to`, since the setter may have clamped it;
    // TransferEnergyToMovement measures the next climb from here.
    _rpmAfterSlowDown = _currentRevolutions;
    _additiveMoment = 0.5f;
    AfterSlowDown = true;
    IsNeutralGear = false;
}

Platform::Task CarEngine::PerfectSlowDown() {
    const float r = _currentRevolutions;
    float to = 0;
    {
        DMath::StreamScope stream(Owner()->Randomness());
        to = DMath::Random(r * 0.25f, r * 0.5f);
    }
    SlowDownRevolutions(to, 0.2f);
    CarTransmission& transmission = RequireTransmission();
    // The middle of the current gear's band: top 40 and gap 10 give 35.
    const float target = transmission.GetMaxSpeedForCurrentGear() - 0.5f * transmission.GetSpeedGapForGear();
    co_await LerpSpeed(target, 3.0f, false);
}

Platform::Task CarEngine::GoodSlowDown() {
    const float r = _currentRevolutions;
    float to = 0;
    {
        DMath::StreamScope stream(Owner()->Randomness());
        to = DMath::Random(1000.0f, r * 0.5f);
    }
    // Half of SlowDownTime but at least 0.2 s: 1 s gives 0.5 s, 0.3 s gives 0.2 s.
    return SlowDownRevolutions(to, Clamp(SlowDownTime * 0.5f, 0.2f, SlowDownTime));
}

Platform::Task CarEngine::BadSlowDown() { return SlowDownRevolutions(1000.0f, Clamp(SlowDownTime, 0.2f, SlowDownTime)); }

Platform::Task CarEngine::TryUseTurbo(float duration) {
    if (InTurbo) co_return;
    const float jerk = Owner()->RequireConfig().turboJerk;
    float saved = _additiveMoment;
    InTurbo = true;
    _additiveMoment = jerk;
    TurboDuration = duration;
    // Keeps a poorly graded earlier shift from shrinking the turbo's steps; the value is not put
    // back when the turbo ends.
    SetSwitchMultiplier(1.0f);
    OnTurboStarted.Invoke();
    do {
        const float dt = Time::DeltaTime();
        // The moment keeps growing in the background as if there were no turbo.
        saved += dt;
        duration -= dt;
        // InTurbo is also the stop request: once other code clears it, the loop ends at the next
        // check.
        co_await Platform::NextFrame{};
    } while (duration > 0.0f && InTurbo);
    OnTurboEnded.Invoke();
    LerpSpeed(_notEffectedSpeed, 3.0f, false);
    InTurbo = false;
    // A moment of 1.5 before a turbo of 2 s comes back as about 3.5.
    _additiveMoment = saved;
}

void CarEngine::TryAddRevolutions(float value) {
    if (CanApplyRpm) SetCurrentRevolutions(_currentRevolutions + value);
}

void CarEngine::SetRpm() { SetCurrentRevolutions(static_cast<float>(rpmToSet)); }

}  // namespace Kavo::Source::Cars
