#pragma once
// The player's inputs to a race: the start tap, the on-screen shift button and the keyboard shift.
// Shifts are only requested here; the transmission decides whether they happen.
#include "cars/Car.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "runtime/ZellCache.h"

namespace Kavo::Source::Cars {

// On a UI button: its click starts the race by pushing a RunningState.
class PushRunningStateOnTap : public Platform::Component {
public:
    // Deactivate the button's parent (or the button itself without one) after the tap.
    bool disableOnTap = true;

    // Pushes a new RunningState; the machine may refuse it. Then disables, accepted or not.
    void PushRunningState();
    // Listens to the Button on this object.
    void Awake() override;
};

// On a UI button: its click asks the player's transmission to shift up.
class SwitchUpGearButton : public Platform::Component {
public:
    // TrySwitchUpGear on the player's car; nothing when there is none.
    void SwitchUpGear();
    // Finds the player's car and listens to the Button on this object.
    void Awake() override;

private:
    Platform::Ref<PlayerCar> _playerCar;
};

// Keyboard shortcut: the key going down shifts the owner car up once (holding does not repeat).
class CarKeyboardInput : public Development::Global::Code::Units::N1::Main::Module<Car, CarKeyboardInput>,
                         public Kavo::Global::Cache::IZellRun {
public:
    Platform::KeyCode toSwitchUpGear = Platform::KeyCode::U;

    // Once per frame through the dispatcher.
    void Run() override;
};

}  // namespace Kavo::Source::Cars
