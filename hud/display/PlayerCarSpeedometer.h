#pragma once
// The player's revolution dial: a car module that drives the scene panel's tachometer each frame,
// the panel that holds the dials, and the switch that shows the dial when the race starts.
#include "cars/Car.h"
#include "flow/GameStateMachineUser.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "runtime/Entity.h"
#include "runtime/ZellCache.h"

namespace Kavo::Source::Cars {

class DisplayMeter;

// The scene's dials for the player's car; registered in the reference registry.
class UiPlayerCarParameters : public Platform::Component {
public:
    Platform::Ref<DisplayMeter> speedometer;
    Platform::Ref<DisplayMeter> tachometer;

    // Registers itself.
    void Awake() override;
};

class PlayerCarSpeedometer
    : public Development::Global::Code::Units::N1::Main::Module<Car, PlayerCarSpeedometer>,
      public virtual Kavo::Global::Cache::IZellRun {
public:
    // Moves the tachometer to the owner's revolutions; the speedometer dial is held, not driven.
    void Run() override;
    // Activates the tachometer dial's object.
    void EnableDisplay();
    // Deactivates both dials' objects.
    void DisableDisplay();

    DisplayMeter* Speedometer() const { return _speedometer.Get(); }
    DisplayMeter* Tachometer() const { return _tachometer.Get(); }

protected:
    // Takes the dials from the scene's UiPlayerCarParameters (none: no dials, looked up again later).
    void OnSetup() override;

private:
    // Takes the dials again when the tachometer is absent.
    void FindDials();

    Platform::Ref<DisplayMeter> _speedometer;
    Platform::Ref<DisplayMeter> _tachometer;
};

// On the object of the player's PlayerCarSpeedometer: shows the tachometer when the race starts.
class EnableSpeedometerOnRunningState : public Tessel::Core::GameStateMachineUser {
public:
    void OnGameRun() override;
};

}  // namespace Kavo::Source::Cars
