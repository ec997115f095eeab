/*
 * Holds the current gear and decides when it may change, using the engine's revolutions both for
 * permission and for the grade. OnSetup has to run first, because MaxGearCount is 0 until then and
 * the top-gear check refuses a shift up. A shift up changes the gear, sets the engine's multiplier
 * along with its grade event, starts the block and then notifies listeners. A shift down just
 * changes the gear and pushes the state. Speed bands are computed from the movement's MaxSpeed on
 * each call, so they follow changes to it.
 */
#include "cars/CarTransmission.h"

#include <algorithm>

#include "cars/CarEngine.h"
#include "cars/CarMovement.h"
#include "cars/GameplaySettings.h"
#include "flow/GameStateMachine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Math.h"
#include "runtime/Facades.h"

namespace Kavo::Source::Cars {

using Tessel::Gameplay::GameplaySettings;

CarEngine& CarTransmission::RequireEngine() {
    CarEngine* engine = Owner()->Engine();
    if (!engine) throw Platform::NullReferenceException("CarEngine");
    return *engine;
}

void CarTransmission::OnSetup() {
    _canPerformSwitch = true;
    Car* car = Owner();
    MaxGearCount = static_cast<int>(car->GetParameter(CarParameter::GearsCount));
    SetDelay(car->GetParameter(CarParameter::TransmissionDelay));
}

void CarTransmission::SetCurrentGear(int value) {
    // The upper bound is applied first and the lower one last: with MaxGearCount 0, a request for
    // 3 becomes 0 and then 1.
    const int v = std::max(1, std::min(value, MaxGearCount));
    if (v == _currentGear) return;
    _currentGear = v;
    OnGearChanged.Invoke(v);
}

void CarTransmission::SetDelay(float value) {
    const auto& bounds = GameplaySettings::Current().carMaxValues;
    _delay = Platform::Mathf::Clamp(value, bounds.minTransmissionDelay, bounds.maxTransmissionDelay);
}

float CarTransmission::GetSpeedGapForGear() {
    CarMovement* movement = Owner()->Movement();
    if (!movement) throw Platform::NullReferenceException("CarMovement");
    // A configuration without gears drives in one band instead of dividing by zero.
    return movement->MaxSpeed / static_cast<float>(std::max(1, MaxGearCount));
}

// With MaxSpeed 100 and 5 gears, gear 3 runs from 20 x 2 = 40 up to 20 x 3 = 60, so its bottom
// equals the top of gear 2.
float CarTransmission::GetMaxSpeedForCurrentGear() {
    const float gap = GetSpeedGapForGear();
    return _currentGear < 2 ? gap : gap * static_cast<float>(_currentGear);
}

float CarTransmission::GetMinSpeedForCurrentGear() {
    return _currentGear < 2 ? 0.0f : GetSpeedGapForGear() * static_cast<float>(_currentGear - 1);
}

bool CarTransmission::CanPerformSwitchUp() {
    // At or past the top: a gear count lowered below the current gear must not shift "up" into it.
    if (!_canPerformSwitch || _currentGear >= MaxGearCount) return false;
    CarEngine& engine = RequireEngine();
    if (engine.InTurbo) engine.InTurbo = false;
    // Ending a slow-down also clears the neutral gear, so the neutral test below refuses only a
    // neutral that did not come with a slow-down.
    if (engine.InSlowDown) {
        engine.InSlowDown = false;
        engine.IsNeutralGear = false;
    }
    if (engine.IsNeutralGear) return false;
    return engine.CurrentRevolutions() >= static_cast<float>(GameplaySettings::Current().carTransmissionBase.minRpmToSwitchUp);
}

void CarTransmission::TrySwitchUpGear() {
    if (!CanPerformSwitchUp()) return;
    SetCurrentGear(_currentGear + 1);
    // The grade has to precede OnGearSwitchedUp, since CarTransmissionMessages reads the engine's
    // multiplier in that event to pick its text.
    CalculateSwitchMultiplier();
    BlockSwitching();
    OnGearSwitchedUp.Invoke(_currentGear);
    PushGearSwitchState();
}

void CarTransmission::TrySwitchDownGear() {
    if (_currentGear <= 1) return;
    SetCurrentGear(_currentGear - 1);
    PushGearSwitchState();
}

void CarTransmission::PushGearSwitchState() {
    Tessel::Core::GameStateMachine* machine = Tessel::Utilities::CommonLazyFacade::_stateMachine();
    if (!machine) return;
    const bool isPlayer = dynamic_cast<PlayerCar*>(Owner()) != nullptr;
    machine->Push<Tessel::Core::GearSwitchState>(isPlayer);
}

void CarTransmission::CalculateSwitchMultiplier() {
    const float r = RequireEngine().CurrentRevolutions();
    const auto& bands = GameplaySettings::Current().carEngineBase;
    // NaN revolutions match none of the three tests, which leaves the old multiplier in place and
    // raises no grade.
    if (static_cast<float>(bands.minBestRpmForSwitchUp) <= r && r <= static_cast<float>(bands.maxBestRpmForSwitchUp))
        PerfectMultiplier(bands);
    else if (r > static_cast<float>(bands.maxBestRpmForSwitchUp))
        BadMultiplier(bands);
    else if (r < static_cast<float>(bands.minBestRpmForSwitchUp))
        GoodMultiplier(bands);
}

void CarTransmission::PerfectMultiplier(const Tessel::Gameplay::CarEngineBase& /*settings*/) {
    SetMultiplier(1.0f);
    OnPerfectSwitch.Invoke();
}

void CarTransmission::GoodMultiplier(const Tessel::Gameplay::CarEngineBase& /*settings*/) {
    SetMultiplier(0.5f);
    OnGoodSwitch.Invoke();
}

void CarTransmission::BadMultiplier(const Tessel::Gameplay::CarEngineBase& /*settings*/) {
    SetMultiplier(0.1f);
    OnBadSwitch.Invoke();
}

void CarTransmission::SetMultiplier(float value) { RequireEngine().SetSwitchMultiplier(value); }

Platform::Task CarTransmission::BlockSwitching() {
    // The delay is copied first, so a SetDelay call during the wait takes effect from the next
    // block on.
    const float d = _delay;
    _canPerformSwitch = false;
    co_await Platform::WaitSeconds{d};
    _canPerformSwitch = true;
}

}  // namespace Kavo::Source::Cars
