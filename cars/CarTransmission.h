#pragma once
// The transmission module: the current gear, the car's top speed cut into equal bands per gear, and
// gear shifts. A shift up is graded by the engine's revolutions (perfect inside the best window, bad
// above it, good below it), sets the engine's switch multiplier, announces the grade, and blocks
// further shifts for the transmission delay. Every shift pushes a GearSwitchState.
#include "cars/Car.h"
#include "platform/engine/Event.h"
#include "platform/tasks/Task.h"

namespace Tessel::Gameplay {
struct CarEngineBase;
}

namespace Kavo::Source::Cars {

class CarTransmission : public Development::Global::Code::Units::N1::Main::Module<Car, CarTransmission> {
public:
    // Raised with the new gear when the gear number actually changes.
    Platform::Event<int> OnGearChanged;
    // Raised with the new gear after a successful shift up (the new multiplier is in place).
    Platform::Event<int> OnGearSwitchedUp;
    Platform::Event<> OnPerfectSwitch;
    Platform::Event<> OnGoodSwitch;
    Platform::Event<> OnBadSwitch;

    // Number of gears: the car's GearsCount truncated toward zero.
    int MaxGearCount = 0;

    // Gears are numbered from 1.
    int CurrentGear() const { return _currentGear; }
    // Clamps to [1, MaxGearCount] (1 wins when MaxGearCount is below 1); raises OnGearChanged only
    // when the gear changes.
    void SetCurrentGear(int value);
    // Seconds shifts stay blocked after a shift up.
    float Delay() const { return _delay; }
    // Clamps to [minTransmissionDelay, maxTransmissionDelay] of GameplaySettings (0.05..5 s by default).
    void SetDelay(float value);
    // False while shifts are blocked after a shift up.
    bool CanPerformSwitch() const { return _canPerformSwitch; }

    // Width of one gear's speed band: the movement's MaxSpeed / MaxGearCount (one band below 1 gear).
    float GetSpeedGapForGear();
    // Top of the current gear's band; the top gear's top is MaxSpeed.
    float GetMaxSpeedForCurrentGear();
    // Bottom of the current gear's band; 0 in gear 1.
    float GetMinSpeedForCurrentGear();

    // Whether a shift up may happen now. Past the block and top-gear check it ends a running turbo
    // (and clears a stray InSlowDown), also when it then refuses.
    bool CanPerformSwitchUp();
    // Shifts up when allowed: gear + 1, grade, block, OnGearSwitchedUp, GearSwitchState.
    void TrySwitchUpGear();
    // Shifts down above gear 1 and pushes a GearSwitchState; no grade, no block.
    void TrySwitchDownGear();
    // Grades by the engine's revolutions against GameplaySettings' best window (ends included).
    void CalculateSwitchMultiplier();
    // Set the engine's multiplier to 1, 0.5 or 0.1, then raise the matching grade event.
    void PerfectMultiplier(const Tessel::Gameplay::CarEngineBase& settings);
    void GoodMultiplier(const Tessel::Gameplay::CarEngineBase& settings);
    void BadMultiplier(const Tessel::Gameplay::CarEngineBase& settings);
    // The engine's SwitchMultiplier = value (the engine clamps it).
    void SetMultiplier(float value);
    // Blocks shifting for Delay seconds of game time.
    Platform::Task BlockSwitching();

protected:
    // Reads the gear count and the delay from the car.
    void OnSetup() override;

private:
    CarEngine& RequireEngine();
    void PushGearSwitchState();

    float _delay = 0;
    int _currentGear = 1;
    bool _canPerformSwitch = true;
};

}  // namespace Kavo::Source::Cars
