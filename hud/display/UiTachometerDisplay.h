#pragma once
// The gear and speed numbers of the player's car. Registered in the reference registry so the speed
// colour can find the speed label.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform {
class Text;
}

namespace Kavo::Source::Cars {

class CarTransmission;
class GameStateEvents;
class PlayerCar;

class UiTachometerDisplay : public Platform::Component {
public:
    Platform::Ref<Platform::Text> speedValue;
    Platform::Ref<Platform::Text> gearValue;
    // The shown speed is the car's speed (world units per second) times this.
    float showSpeedMultiplier = 1;

    // Registers itself, writes "1" and "0", binds to the player's car and the game-state events.
    void Awake() override;
    // Rewrites the speed number every frame; binds late when the car appeared after creation.
    void Update() override;
    // Leaves the car's and the events' lists, which may outlive this display.
    void OnDestroy() override;
    // Writes the gear number (gears count from 1).
    void ShowGear(int currentGear);
    // The text shown for a speed: speed x multiplier rounded half to even, without decimals.
    static std::string FormatSpeed(float speed, float multiplier);

private:
    // Looks the car and the events up again while absent; subscribes once per found object.
    void Bind();
    void HideOnFinish();

    Platform::Ref<PlayerCar> _playerCar;
    Platform::Ref<CarTransmission> _transmission;
    Platform::Ref<GameStateEvents> _gameStateEvents;
};

}  // namespace Kavo::Source::Cars
