/*
 * Shows the player's gear and speed as numbers. Speed is read from the car every frame, while the
 * gear is written only when the transmission reports a change. Awake tries to bind to the car and
 * the game-state events, and Update tries again until both are found. A win or a loss hides the
 * whole object.
 */
#include "hud/display/UiTachometerDisplay.h"

#include <fmt/format.h>

#include "cars/Car.h"
#include "cars/CarTransmission.h"
#include "flow/GameStateEvents.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UI.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;

void UiTachometerDisplay::Awake() {
    Refs::InjectAsSingle<UiTachometerDisplay>(this);
    // Stands until the first gear change, since Bind subscribes but does not read the current
    // gear.
    if (Platform::Text* gear = gearValue.Get()) gear->text = "1";
    if (Platform::Text* speed = speedValue.Get()) speed->text = "0";
    Bind();
}

// The two halves are independent, so the car can be bound while the events are still absent. The
// checks on the held references keep a repeated call from subscribing twice.
void UiTachometerDisplay::Bind() {
    if (!_playerCar.Get()) {
        if (PlayerCar* car = Refs::Get<PlayerCar>(true)) {
            _playerCar = car;
            if (CarTransmission* transmission = car->Transmission()) {
                _transmission = transmission;
                transmission->OnGearChanged.Subscribe(this, &UiTachometerDisplay::ShowGear);
            }
        }
    }
    if (!_gameStateEvents.Get()) {
        if (GameStateEvents* events = Refs::Get<GameStateEvents>(true)) {
            _gameStateEvents = events;
            events->OnGameWasWin.Subscribe(this, &UiTachometerDisplay::HideOnFinish);
            events->OnGameWasLose.Subscribe(this, &UiTachometerDisplay::HideOnFinish);
        }
    }
}

void UiTachometerDisplay::OnDestroy() {
    // The transmission is held apart from the car, so this needs no lookup through the car.
    if (CarTransmission* transmission = _transmission.Get()) transmission->OnGearChanged.UnsubscribeOwner(this);
    if (GameStateEvents* events = _gameStateEvents.Get()) {
        events->OnGameWasWin.UnsubscribeOwner(this);
        events->OnGameWasLose.UnsubscribeOwner(this);
    }
}

void UiTachometerDisplay::HideOnFinish() { GetSceneObject()->SetActive(false); }

// With a multiplier of 1, 42.5 shows as 42 and 43.5 as 44.
std::string UiTachometerDisplay::FormatSpeed(float speed, float multiplier) {
    return fmt::format("{}", Platform::Mathf::Round(speed * multiplier));
}

void UiTachometerDisplay::Update() {
    if (!_playerCar.Get() || !_gameStateEvents.Get()) Bind();
    PlayerCar* car = _playerCar.Get();
    Platform::Text* speed = speedValue.Get();
    // With no car the label keeps its last number.
    if (!car || !speed) return;
    speed->text = FormatSpeed(car->CurrentSpeed(), showSpeedMultiplier);
}

void UiTachometerDisplay::ShowGear(int currentGear) {
    if (Platform::Text* gear = gearValue.Get()) gear->text = fmt::format("{}", currentGear);
}

}  // namespace Kavo::Source::Cars
