/*
 * Turns clicks and a key press into calls on the state machine and the car's transmission. The two
 * button components subscribe in Awake to the Button on their own object; without one no click
 * reaches them. Button and key both end in TrySwitchUpGear, the button through the player's car,
 * the key through its module's owner.
 */
#include "cars/PlayerControls.h"

#include "cars/CarTransmission.h"
#include "flow/GameStateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/UI.h"
#include "runtime/Facades.h"

namespace Kavo::Source::Cars {

void PushRunningStateOnTap::Awake() {
    if (auto* button = GetComponent<Platform::Button>()) button->onClick.Subscribe(this, &PushRunningStateOnTap::PushRunningState);
}

void PushRunningStateOnTap::PushRunningState() {
    if (auto* machine = Tessel::Utilities::CommonLazyFacade::_stateMachine())
        machine->Push<Tessel::Core::RunningState>();
    if (!disableOnTap) return;
    // Deactivating the parent also hides whatever else stands under it, not just the button.
    Platform::Transform* parent = GetTransform()->Parent();
    if (parent)
        parent->GetSceneObject()->SetActive(false);
    else
        GetSceneObject()->SetActive(false);
}

void SwitchUpGearButton::Awake() {
    // May be null when no player car exists yet; the click then looks it up.
    _playerCar = PlayerCar::Instance();
    if (auto* button = GetComponent<Platform::Button>()) button->onClick.Subscribe(this, &SwitchUpGearButton::SwitchUpGear);
}

void SwitchUpGearButton::SwitchUpGear() {
    // A car replaced since creation (a reloaded template) is looked up again.
    if (!_playerCar.Get()) _playerCar = PlayerCar::Instance();
    PlayerCar* car = _playerCar.Get();
    if (!car) return;
    if (CarTransmission* transmission = car->Transmission()) transmission->TrySwitchUpGear();
}

void CarKeyboardInput::Run() {
    if (!Platform::Input::GetKeyDown(toSwitchUpGear)) return;
    if (CarTransmission* transmission = Owner()->Transmission()) transmission->TrySwitchUpGear();
}

}  // namespace Kavo::Source::Cars
