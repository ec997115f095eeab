#pragma once
// The upgrade panel of the start screen: buttons that each buy the next level of one parameter of a
// car (price rule by the preset), bars that show a car's values against the game's maximums, and the
// pop and particle burst on the car after an upgrade. An upgrade is stored at once and reaches the
// car's modules at the next race start (the car re-reads its parameters then).
#include <cstdint>
#include <string>

#include "cars/CarParameter.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "runtime/MonoInstallable.h"

namespace Platform {
class Image;
class Text;
class Transform;
}  // namespace Platform

namespace Tessel::UI {
class DButton;
}
namespace Tessel::Databases {
class GameProgressionDatabase;
}

namespace Kavo::Source::Cars {

class CarConfig;
class CarUpgradePreset;
class PlayerCar;
class PlayerCarGarage;

enum class CarToUpgrade : std::int32_t { CurrentPlayerConfig = 0, GarageSelectedConfig = 1 };

class CarUpgradeButton : public Kavo::Global::System::MonoInstallable {
public:
    CarToUpgrade carToUpgrade = CarToUpgrade::CurrentPlayerConfig;
    Platform::Ref<Tessel::UI::DButton> button;
    Platform::Ref<Platform::Text> moneyValue;
    Platform::Ref<Platform::Text> levelText;
    Platform::Ref<Platform::SceneObject> moneyPanel;
    CarUpgradePreset* upgradePreset = nullptr;
    // Optional: filled to the share of the levels bought (0 fresh, 1 at the maximum).
    Platform::Ref<Platform::Image> levelFill;
    // Raised with the upgraded car after every bought level.
    Platform::Event<CarConfig*> OnParameterUpgraded;

    CarToUpgrade ToUpgrade() const { return carToUpgrade; }
    // The garage's selected car, or the configuration on the player's car; nullptr when none.
    CarConfig* SelectedCar() const;
    // The price step per level by the preset's cost effect: Add s, Minus -s, Multiply and Divide 0.
    float GetCostStep() const;
    // Price of the next level and the level bought, as last computed.
    float CurrentCost() const { return _currentCost; }
    int CurrentLevel() const { return _currentLevel; }
    bool IsAtMaxLevel() const;

    // Recomputes the price and the level and writes them: "{price}" and "{level + 1} / {maxLevel}",
    // or "-" and "LVL MAX" with the price panel hidden at the last level.
    void UpdateButton();
    void UpdateButton(CarConfig*) { UpdateButton(); }
    // The click: pops, then buys the next level when the money covers it and the maximum is not
    // reached (refused silently otherwise).
    void TryUpgradeCar();
    void PopEffect();
    void Haptic();

    void OnDestroy() override;

protected:
    void OnFirstEnable() override;
    void OnLateEnable() override { PopEffect(); }

private:
    Platform::Transform* _cachedTransform = nullptr;
    Platform::Ref<Platform::Object> _progressionDatabase;
    float _currentCost = 0;
    int _currentLevel = 0;
    std::uint64_t _clickHandle = 0;
    Platform::Ref<PlayerCarGarage> _garage;
    Platform::Ref<PlayerCar> _player;
};

// A bar and a number for one parameter of the car selected in the garage, against the game's
// maximums; for the delay-like parameters a smaller value fills more of the bar.
class UiCarParameterInfo : public Kavo::Global::System::MonoInstallable {
public:
    CarParameter parameter = CarParameter::MaxSpeed;
    Platform::Ref<Platform::Image> filling;
    Platform::Ref<Platform::Text> valueText;
    // Scales the shown number only (km/h from units per second: 3.6).
    float uiDemonstrationMultiplier = 1.0f;

    // Shows the garage's selected car.
    void UpdateInfo();
    // Throws ArgumentOutOfRangeException("parameter") for a parameter the bars do not show.
    void UpdateInfo(CarConfig* config);

    void OnDestroy() override;

protected:
    void OnFirstEnable() override;

private:
    Platform::Ref<PlayerCarGarage> _garage;
};

// After each upgrade of its button: the car pops, and a particle burst plays at the car for 2 s.
class CarPopEffectOnUpgrade : public Platform::Component {
public:
    Platform::Ref<CarUpgradeButton> button;
    // Template of the burst (data/templates/...).
    std::string upgradeEffect;

    // The model the button's upgrades are for: the garage's showcase model or the player car's model.
    Platform::Transform* CarTransform() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void PopCar(CarConfig* config);
    void Burst(CarConfig* config);
};

}  // namespace Kavo::Source::Cars
