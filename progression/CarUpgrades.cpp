/*
 * Sells car upgrades one level at a time, shows the resulting parameter values and plays feedback
 * on the car. UpdateButton reads the stored level through CarProgression and leaves level and
 * price in _currentLevel and _currentCost; TryUpgradeCar decides from those two, so a refresh has
 * to come before a click. After a purchase OnParameterUpgraded carries the car to its subscribers,
 * which include the pop and the burst. A new selection in the garage refreshes the parameter bars
 * and the buttons that follow the garage. Subscriptions last until OnDestroy, which removes them
 * by owner or by handle.
 */
#include "progression/CarUpgrades.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cars/Car.h"
#include "cars/CarConfig.h"
#include "cars/CarSelectableView.h"
#include "cars/CarViewModel.h"
#include "cars/GameplaySettings.h"
#include "flow/GameProgressionDatabase.h"
#include "kit/ui/DButton.h"
#include "kit/utilities/DMath.h"
#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Particles.h"
#include "platform/ui/UI.h"
#include "progression/CarProgression.h"
#include "progression/CarUpgradePreset.h"
#include "progression/GarageFeedback.h"
#include "progression/PlayerCarGarage.h"
#include "progression/PurchaseButton.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;
using Tessel::Databases::GameProgressionDatabase;
using Tessel::Utilities::DMath;

// --- CarUpgradeButton ----------------------------------------------------------------------------

CarConfig* CarUpgradeButton::SelectedCar() const {
    if (carToUpgrade == CarToUpgrade::GarageSelectedConfig) {
        // The kept reference is empty when no garage was found at first enable, so it is looked up
        // again here. Such a late find supplies the car but adds no subscription to later
        // selections.
        PlayerCarGarage* garage = _garage.Get();
        if (!garage) garage = PlayerCarGarage::Find();
        return garage ? garage->GetSelectedConfig() : nullptr;
    }
    PlayerCar* player = _player.Get();
    if (!player) player = PlayerCar::Instance();
    return player ? player->Config() : nullptr;
}

// Gives what the cost effect makes of a starting value of 0: with s = 50, Add yields 50, Minus
// -50, Multiply 50 * 0 = 0 and Divide 0 / 50 = 0. UpdateButton multiplies the result by the level,
// so Multiply and Divide presets keep a flat defaultUpgradeCost.
float CarUpgradeButton::GetCostStep() const {
    if (!upgradePreset) return 0.0f;
    const float s = static_cast<float>(upgradePreset->upgradeCostStep);
    switch (upgradePreset->costEffect) {
        case MathEffect::Add: return s;
        case MathEffect::Minus: return 0.0f - s;
        case MathEffect::Multiply: return s * 0.0f;
        // The test keeps a zero step from producing 0 / 0, a NaN that would spread into the price.
        case MathEffect::Divide: return s != 0.0f ? 0.0f / s : 0.0f;
    }
    // Reached only when costEffect holds a number outside the four enumerators; UpdateButton
    // catches it.
    throw Platform::ArgumentOutOfRangeException("costEffect");
}

// Level 0 counts as the first of maxLevel levels, so maxLevel 5 allows 4 purchases and this turns
// true at _currentLevel 4. It looks at the level cached by UpdateButton, not at the store.
bool CarUpgradeButton::IsAtMaxLevel() const { return upgradePreset && _currentLevel >= upgradePreset->maxLevel - 1; }

void CarUpgradeButton::OnFirstEnable() {
    _cachedTransform = GetTransform();
    _progressionDatabase = Refs::GetNotNull<GameProgressionDatabase>();
    // Checked before anything is subscribed, so the throw leaves no listener behind.
    if (!upgradePreset)
        throw Platform::NullReferenceException("CarUpgradeButton on '" + GetSceneObject()->Path() + "' has no upgradePreset");
    if (carToUpgrade == CarToUpgrade::GarageSelectedConfig) {
        PlayerCarGarage* garage = PlayerCarGarage::Find();
        _garage = garage;
        if (garage) garage->OnNewCarSelected.Subscribe([this](CarConfig*) { UpdateButton(); }, this);
    } else if (PlayerCar* player = PlayerCar::Instance()) {
        _player = player;
        player->OnConfigChanged.Subscribe([this](CarConfig*) { UpdateButton(); }, this);
    }
    if (Tessel::UI::DButton* b = button.Get()) _clickHandle = b->Clicked.AddListener([this] { TryUpgradeCar(); });
    // Sets price and level before a click is judged; until then _currentCost is 0.
    UpdateButton();
}

void CarUpgradeButton::OnDestroy() {
    if (PlayerCarGarage* garage = _garage.Get()) garage->OnNewCarSelected.UnsubscribeOwner(this);
    if (PlayerCar* player = _player.Get()) player->OnConfigChanged.UnsubscribeOwner(this);
    if (Tessel::UI::DButton* b = button.Get()) b->Clicked.RemoveListener(_clickHandle);
}

void CarUpgradeButton::UpdateButton() {
    CarConfig* car = SelectedCar();
    // Without a preset or a car, the labels, level and price of the last refresh stay as they are.
    if (!upgradePreset || !car) return;
    _currentLevel = CarProgression::GetParameterLevel(upgradePreset->parameter, *car);
    float step = 0;
    try {
        step = GetCostStep();
    } catch (const Platform::ArgumentOutOfRangeException&) {
        // A price rule the game does not know sells nothing rather than guessing a price.
        Platform::Log::Error("CarUpgradeButton on '{0}': preset '{1}' has an unknown costEffect {2}; the upgrade is not for sale",
                             GetSceneObject()->Path(), upgradePreset->ResourcePath(),
                             static_cast<int>(upgradePreset->costEffect));
        // No finite balance reaches infinity, so the money test in TryUpgradeCar refuses the
        // click.
        _currentCost = std::numeric_limits<float>::infinity();
        if (Platform::SceneObject* panel = moneyPanel.Get()) panel->SetActive(false);
        if (Platform::Text* money = moneyValue.Get()) money->text = "-";
        return;
    }
    // Linear in the levels already bought: a default cost of 100 and a step of 50 give 100 at
    // level 0 and 250 at level 3.
    _currentCost = step * static_cast<float>(_currentLevel) + static_cast<float>(upgradePreset->defaultUpgradeCost);
    // Switched on first because the panel may still be hidden from a car at its maximum or from an
    // unknown price rule.
    if (Platform::SceneObject* panel = moneyPanel.Get()) panel->SetActive(true);
    // The bar measures purchases, so its divisor is maxLevel - 1: with maxLevel 5, level 2 fills
    // 0.5. A preset with nothing to buy shows a full bar instead of dividing by zero, and the
    // clamp holds a stored level above the maximum at 1.
    const int bought = upgradePreset->maxLevel - 1;
    if (Platform::Image* fill = levelFill.Get())
        fill->SetFillAmount(bought > 0 ? std::clamp(static_cast<float>(_currentLevel) / static_cast<float>(bought), 0.0f, 1.0f) : 1.0f);
    if (IsAtMaxLevel()) {
        if (Platform::SceneObject* panel = moneyPanel.Get()) panel->SetActive(false);
        if (Platform::Text* money = moneyValue.Get()) money->text = "-";
        if (Platform::Text* level = levelText.Get()) level->text = "LVL MAX";
        return;
    }
    // A plain DButton takes no price; a PurchaseButton gets it unrounded, while the label below
    // shows the rounded number.
    if (auto* priced = dynamic_cast<Tessel::UI::PurchaseButton*>(button.Get())) priced->SetCost(_currentCost);
    if (Platform::Text* money = moneyValue.Get()) money->text = fmt::format("{0}", DMath::Round(_currentCost));
    if (Platform::Text* level = levelText.Get())
        level->text = fmt::format("{0} / {1}", _currentLevel + 1, upgradePreset->maxLevel);
}

void CarUpgradeButton::TryUpgradeCar() {
    // Runs ahead of the checks, so a refused click is animated too.
    PopEffect();
    CarConfig* car = SelectedCar();
    auto* db = dynamic_cast<GameProgressionDatabase*>(_progressionDatabase.Get());
    if (!db) db = Refs::GetNotNull<GameProgressionDatabase>();
    if (!car || !upgradePreset) return;
    const float money = db->Money.Value();
    // Equal money is enough: a balance of 250 buys at a price of 250.
    if (money < _currentCost || IsAtMaxLevel()) return;
    // The level first, the money second, and only once the level is stored: a failed write or a run
    // killed in between never charges for an upgrade that is not there.
    const int before = CarProgression::GetParameterLevel(upgradePreset->parameter, *car);
    try {
        CarProgression::UpgradeValue(*upgradePreset, *car);
    } catch (const Platform::ArgumentOutOfRangeException& e) {
        Platform::Log::Error("CarUpgradeButton on '{0}': preset '{1}' cannot be applied: {2}", GetSceneObject()->Path(),
                             upgradePreset->ResourcePath(), e.what());
        return;
    }
    // UpgradeValue returns nothing, so rereading the level is how the purchase is confirmed.
    // Anything but exactly one more level ends here with the money untouched.
    if (CarProgression::GetParameterLevel(upgradePreset->parameter, *car) != before + 1) return;
    // Must precede UpdateButton, which overwrites _currentCost with the price of the following
    // level. With 300 in hand and a price of 250 this stores 50.
    db->Money.SetValue(money - _currentCost);
    UpdateButton();
    Haptic();
    OnParameterUpgraded.Invoke(car);
}

void CarUpgradeButton::PopEffect() {
    if (!_cachedTransform) _cachedTransform = GetTransform();
    GarageFeedback::Pop(*_cachedTransform);
}

void CarUpgradeButton::Haptic() { GarageFeedback::HapticLight("upgrade"); }

// --- UiCarParameterInfo --------------------------------------------------------------------------

void UiCarParameterInfo::OnFirstEnable() {
    PlayerCarGarage* garage = PlayerCarGarage::Find();
    _garage = garage;
    if (!garage) return;
    garage->OnNewCarSelected.Subscribe([this](CarConfig* config) { UpdateInfo(config); }, this);
    garage->OnGarageOpened.Subscribe([this] { UpdateInfo(); }, this);
    // The subscriptions show nothing until the next event, so the car already selected is shown
    // here.
    UpdateInfo();
}

void UiCarParameterInfo::OnDestroy() {
    if (PlayerCarGarage* garage = _garage.Get()) {
        garage->OnNewCarSelected.UnsubscribeOwner(this);
        garage->OnGarageOpened.UnsubscribeOwner(this);
    }
}

void UiCarParameterInfo::UpdateInfo() {
    PlayerCarGarage* garage = _garage.Get();
    if (!garage) garage = PlayerCarGarage::Find();
    if (garage) UpdateInfo(garage->GetSelectedConfig());
}

void UiCarParameterInfo::UpdateInfo(CarConfig* config) {
    if (!config) return;
    const float v = CarProgression::GetAffectedValue(parameter, *config);
    const float m = uiDemonstrationMultiplier;
    const auto& max = Tessel::Gameplay::GameplaySettings::Current().carMaxValues;
    float fill = 0;
    std::string text;
    auto whole = [](float x) { return fmt::format("{0}", DMath::Round(x)); };
    // Two decimals, ties to even, in the shortest form ("0.3", "0.25").
    auto twoDecimals = [](float x) { return fmt::format("{0}", std::nearbyint(x * 100.0f) / 100.0f); };
    // A maximum of 0 gives an empty bar rather than a division by zero.
    auto ratio = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    switch (parameter) {
        case CarParameter::MaxSpeed:
            fill = ratio(v, max.maxSpeed);
            text = whole(m * v);
            break;
        case CarParameter::Acceleration:
            fill = ratio(v, max.maxAcceleration);
            text = whole(m * v);
            break;
        case CarParameter::AccelerationLimit:
            fill = ratio(v, max.maxAccelerationLimit);
            text = whole(m * v);
            break;
        // Less is better here, so the bar shows the distance from the maximum. With limits 2 and
        // 10, a value of 4 fills (10 - 4) / 10 = 0.6 and the best value 2 fills 0.8; the bar is
        // full only when the minimum is 0.
        case CarParameter::Deceleration: {
            const float c = std::clamp(v, max.minDeceleration, max.maxDeceleration);
            fill = ratio(max.maxDeceleration - c, max.maxDeceleration);
            text = twoDecimals(m * c);
            break;
        }
        case CarParameter::TransmissionDelay:
        // Both parameters are measured against the transmission delay limits; a value outside them
        // appears as the nearer limit, in bar and text alike.
        case CarParameter::SlowDownTime: {
            const float c = std::clamp(v, max.minTransmissionDelay, max.maxTransmissionDelay);
            fill = ratio(max.maxTransmissionDelay - c, max.maxTransmissionDelay);
            text = twoDecimals(m * c);
            break;
        }
        // Thrown before either widget is written, so the earlier bar and number remain.
        default: throw Platform::ArgumentOutOfRangeException("parameter");
    }
    if (Platform::Image* image = filling.Get()) image->SetFillAmount(fill);
    if (Platform::Text* label = valueText.Get()) label->text = text;
}

// --- CarPopEffectOnUpgrade -----------------------------------------------------------------------

void CarPopEffectOnUpgrade::Awake() {
    CarUpgradeButton* b = button.Get();
    if (!b) return;
    b->OnParameterUpgraded.Subscribe(this, &CarPopEffectOnUpgrade::PopCar);
    b->OnParameterUpgraded.Subscribe(this, &CarPopEffectOnUpgrade::Burst);
}

void CarPopEffectOnUpgrade::OnDestroy() {
    if (CarUpgradeButton* b = button.Get()) b->OnParameterUpgraded.UnsubscribeOwner(this);
}

// Looked up afresh for each effect, since the selected car and its model may have changed. Null
// when any link from the button to the model is missing.
Platform::Transform* CarPopEffectOnUpgrade::CarTransform() const {
    CarUpgradeButton* b = button.Get();
    if (!b) return nullptr;
    CarViewModel* model = nullptr;
    if (b->ToUpgrade() == CarToUpgrade::GarageSelectedConfig) {
        if (PlayerCarGarage* garage = PlayerCarGarage::Find()) model = garage->GetSelectedModel();
    } else if (PlayerCar* player = PlayerCar::Instance()) {
        if (auto* view = player->GetModule<CarSelectableView>()) model = view->CurrentViewModel();
    }
    return model ? model->GetTransform() : nullptr;
}

void CarPopEffectOnUpgrade::PopCar(CarConfig*) {
    if (Platform::Transform* car = CarTransform()) GarageFeedback::Pop(*car);
}

void CarPopEffectOnUpgrade::Burst(CarConfig*) {
    Platform::Transform* car = CarTransform();
    // An empty template name turns off the burst alone; the pop from PopCar still plays.
    if (!car || upgradeEffect.empty()) return;
    GarageFeedback::Burst(upgradeEffect, car->Position() + Platform::Vector3(0, 0.2f, 0), 2.0f);
}

}  // namespace Kavo::Source::Cars
