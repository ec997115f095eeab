#pragma once
// The engine module: revolutions that climb each frame by a moment that grows with the time spent
// in the gear, scaled by the grade of the last shift, and the car's speed placed inside the current
// gear's speed band by how far the revolutions have climbed. Shift grades slow the revolutions down;
// a turbo replaces the moment for a while and lets the speed pass the gear's top.
//
// Several routines may run at once on one engine (a slow-down, speed eases, a turbo); they are member
// coroutines owned by the engine, so they end silently when it is destroyed, and they coordinate only
// through the public flags below.
#include "cars/Car.h"
#include "platform/engine/Event.h"
#include "platform/tasks/Task.h"

namespace Kavo::Source::Cars {

class CarEngine : public Development::Global::Code::Units::N1::Main::Module<Car, CarEngine> {
public:
    // Revolutions applied by SetRpm (an editor command).
    int rpmToSet = 0;

    // Raised on every write of CurrentRevolutions with the stored (clamped) value.
    Platform::Event<float> OnRevolutionsChanged;
    // Raised on every write of SwitchMultiplier with the stored value.
    Platform::Event<float> OnSwitchMultiplierChanged;
    Platform::Event<> OnTurboStarted;
    Platform::Event<> OnTurboEnded;

    float AccelerationLimit = 0;  // caps the revolutions added per frame
    float DecelerationLimit = 0;  // caps the braking moment
    float Acceleration = 0;       // scales the revolutions added per frame
    float AdditionalPerfectSpeed = 0;
    // Speed bonus of the running turbo; the path movement lets the speed pass MaxSpeed by this much.
    float CurrentAdditionalSpeed = 0;
    float SlowDownTime = 0;  // seconds; length of good and bad slow-downs
    int MaxRevolutions = 0;
    int MinRevolutions = 0;
    // Seconds requested for the current or last turbo.
    float TurboDuration = 0;
    // Kept for tools; nothing in the game reads it.
    float SlowDownMultiplier = 1;
    // Nothing sets it; a slow-down clears it when it starts, a shift-up check when it finds it set.
    bool InSlowDown = false;

    // A slow-down or speed-down happened and no speed ease has settled it yet.
    bool AfterSlowDown = false;
    // A revolution slow-down runs: the engine brakes instead of transferring energy.
    bool IsNeutralGear = false;
    bool InTurbo = false;
    // False while a slow-down or a blocking speed ease runs: no revolution gain.
    bool CanApplyRpm = true;

    // Revolutions per minute, kept in [MinRevolutions, MaxRevolutions].
    float CurrentRevolutions() const { return _currentRevolutions; }
    // Clamps, stores and raises OnRevolutionsChanged (also when the value did not change).
    void SetCurrentRevolutions(float value);
    // Grade factor of the last shift, in [minSwitchUpMultiplier, 1].
    float SwitchMultiplier() const { return _switchMultiplier; }
    // Clamps to [GameplaySettings minSwitchUpMultiplier, 1], stores, raises OnSwitchMultiplierChanged.
    void SetSwitchMultiplier(float value);
    float Deceleration() const { return _deceleration; }
    // Clamps to [minDeceleration, maxDeceleration] of GameplaySettings.
    void SetDeceleration(float value);

    // One engine step per frame while the race runs: revolution gain, moment growth, then braking in
    // neutral or energy transfer into speed.
    void TrySpeedUp();
    // Brakes the car in neutral by _deceleration x min(moment, DecelerationLimit x multiplier) x gear;
    // nothing during a turbo.
    void TrySpeedDown(float decelerationMoment, float multiplier);
    // Sets the car's speed from the revolutions; when a slow-down is unsettled it first eases there.
    void TransferEnergyToMovement();
    // Eases the car's speed to `to` over about 1/multiplier seconds; blocks moment growth and energy
    // transfer meanwhile, and revolution gain too when blockRpm.
    Platform::Task LerpSpeed(float to, float multiplier, bool blockRpm);
    // Eases the revolutions down to `to` over `duration` seconds in neutral; does nothing while
    // another slow-down runs.
    Platform::Task SlowDownRevolutions(float to, float duration);
    // Reactions to the transmission's grades (the new gear is already current).
    Platform::Task PerfectSlowDown();
    Platform::Task GoodSlowDown();
    Platform::Task BadSlowDown();
    // Runs a turbo of `duration` seconds; nothing while one runs. A shift-up attempt ends it early.
    Platform::Task TryUseTurbo(float duration);
    // Adds revolutions when revolution gain is allowed.
    void TryAddRevolutions(float value);
    // CurrentRevolutions = rpmToSet.
    void SetRpm();

    // Inner state, for the HUD, tools and tests.
    float AdditiveMoment() const { return _additiveMoment; }
    float RpmAfterSlowDown() const { return _rpmAfterSlowDown; }
    float LastSpeedOnSlowDown() const { return _lastSpeedOnSlowDown; }
    float NotEffectedSpeed() const { return _notEffectedSpeed; }
    bool AllowSpeedUp() const { return _allowSpeedUp; }

protected:
    // Reads the car's parameters and the revolution bounds, and subscribes to the shift grades.
    void OnSetup() override;

private:
    // The transfer's tail after a speed ease; runs only when an ease is needed.
    Platform::Task SettleThenSetSpeed(float newSpeed);
    CarMovement& RequireMovement();
    CarTransmission& RequireTransmission();

    float _switchMultiplier = 1;
    float _deceleration = 0;
    float _currentRevolutions = 0;
    float _rpmAfterSlowDown = 0;
    float _additiveMoment = 0;
    float _notEffectedSpeed = 0;
    float _lastSpeedOnSlowDown = 0;
    bool _allowSpeedUp = true;
};

}  // namespace Kavo::Source::Cars
