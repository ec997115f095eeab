// The upgrade panel of the start screen, from the game's Garage template: the price rule of the
// presets, refusals, a purchase leaving money and stored keys consistent, upgrades in force from the
// next race start (for every car of that name), unknown operations, and the value bars.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "cars/CarConfig.h"
#include "cars/CarEngine.h"
#include "cars/CarMovement.h"
#include "cars/GameplaySettings.h"
#include "kit/ui/DButton.h"
#include "platform/engine/Errors.h"
#include "platform/engine/SceneObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "progression/CarProgression.h"
#include "progression/CarUpgradePreset.h"
#include "progression/PurchaseButton.h"
#include "tests/progression/GarageTestSupport.h"

namespace {

using namespace Kavo::Source::Cars;
using GarageTests::GarageLevel;
using Platform::PlayerPrefs;

// The fixed effect adds 2 to the value for each level, so the tests vary just the price rule and
// the maximum. The caller owns the preset, while the card is handed a plain pointer to it.
std::unique_ptr<CarUpgradePreset> Preset(CarParameter parameter, MathEffect cost, int defaultCost, int step,
                                         int maxLevel = 5) {
    auto owned = std::make_unique<CarUpgradePreset>();
    CarUpgradePreset& p = *owned;
    p.parameter = parameter;
    p.upgradeEffect = MathEffect::Add;
    p.upgradeStep = 2;
    p.maxLevel = maxLevel;
    p.costEffect = cost;
    p.defaultUpgradeCost = defaultCost;
    p.upgradeCostStep = step;
    return owned;
}

TEST(Upgrades, ThePriceFollowsThePresetsCostEffectAndTheLevelBought) {
    // The level is the stored one, counted from 0, while the card's text shows it plus one.
    struct Case {
        MathEffect effect;
        int defaultCost, step, level;
        float price;
        const char* priceText;
        const char* levelText;
    };
    // Add gives the default cost plus step times level, so level 2 costs 100 + 2 * 50 = 200. Minus
    // gives 100 - 3 * 10 = 70. Multiply and Divide leave the price at the default 100 even at
    // level 3. Stored level 4 of 5 is already the top, so the text is LVL MAX and the price a
    // dash, though the computed cost is still 300.
    const Case cases[] = {
        {MathEffect::Add, 100, 50, 0, 100, "100", "1 / 5"},
        {MathEffect::Add, 100, 50, 1, 150, "150", "2 / 5"},
        {MathEffect::Add, 100, 50, 2, 200, "200", "3 / 5"},
        {MathEffect::Minus, 100, 10, 3, 70, "70", "4 / 5"},
        {MathEffect::Multiply, 100, 50, 3, 100, "100", "4 / 5"},
        {MathEffect::Divide, 100, 50, 3, 100, "100", "4 / 5"},
        {MathEffect::Add, 100, 50, 4, 300, "-", "LVL MAX"},
    };
    GarageLevel level;
    CarUpgradeButton& card = level.Card(CarParameter::MaxSpeed);
    const std::string car = level.Player().Config()->carName;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.levelText) + " by effect " + std::to_string(static_cast<int>(c.effect)));
        auto preset = Preset(CarParameter::MaxSpeed, c.effect, c.defaultCost, c.step);
        card.upgradePreset = preset.get();
        // The level is stored first because UpdateButton takes it from there to refresh the price,
        // the text and the price panel.
        CarProgression::SetParameterLevel(car, CarParameter::MaxSpeed, c.level);
        card.UpdateButton();
        EXPECT_EQ(card.CurrentCost(), c.price);
        EXPECT_EQ(card.moneyValue->text, c.priceText);
        EXPECT_EQ(card.levelText->text, c.levelText);
        EXPECT_EQ(card.moneyPanel->ActiveSelf(), std::string(c.levelText) != "LVL MAX") << "no price at the maximum";
        // The preset is freed at the end of this pass, so the card lets go of it first.
        card.upgradePreset = nullptr;
    }
}

TEST(Upgrades, PricesShowRoundedHalfToEvenWithTheDollarSign) {
    GarageLevel level;
    auto* button = Platform::FindObjectOfType<Tessel::UI::PurchaseButton>();
    ASSERT_NE(button, nullptr);
    Platform::SceneObject* labelObject = Platform::SceneObject::Create("Price");
    Platform::Text* label = labelObject->AddComponent<Platform::Text>();
    // The button writes to a label made for this test, so the text checked below comes from
    // SetCost.
    button->priceLabel = label;
    // A tie goes to the even neighbour: 152.5 shows 152 while 153.5 shows 154. Rounding affects
    // the label alone; Cost still returns 152.5.
    const std::pair<float, const char*> cases[] = {{152.5f, "152$"}, {153.5f, "154$"}, {300, "300$"}, {0.4f, "0$"}};
    for (const auto& [cost, text] : cases) {
        button->SetCost(cost);
        EXPECT_EQ(label->text, text);
        EXPECT_EQ(button->Cost(), cost);
    }
}

TEST(Upgrades, ATapBuysTheNextLevelAndLeavesMoneyAndStoredKeysConsistent) {
    GarageLevel level;
    CarConfig& car = *level.Player().Config();
    CarUpgradeButton& card = level.Card(CarParameter::MaxSpeed);
    const CarUpgradePreset& preset = *card.upgradePreset;
    const float price = card.CurrentCost();
    // Price and value are read before the purchase, since the tap moves the card on to the next
    // level's price.
    const float base = CarProgression::GetAffectedValue(CarParameter::MaxSpeed, car);
    // Seven more than the price leaves a remainder that is not zero, so a balance that was cleared
    // instead of reduced would be noticed.
    level.SetMoney(price + 7);
    // The frame lets the card react to the new balance before its button is checked.
    level.Step();
    ASSERT_TRUE(card.button->IsInteractive());
    int upgraded = 0;
    card.OnParameterUpgraded.Subscribe([&](CarConfig* c) {
        ++upgraded;
        EXPECT_EQ(c, &car);
    });
    // Pulses from earlier actions may already be in the list, so the test compares the growth and
    // not the total.
    const std::size_t pulses = Platform::Haptics::RecentPulses().size();

    level.Tap(card.button.Get());

    EXPECT_EQ(upgraded, 1);
    EXPECT_EQ(level.Money(), 7.0f);
    // The balance, the level and the upgraded value are stored under separate keys, the last two
    // beginning with the car's name. Checking the stored keys as well as the live values shows
    // that the purchase reached the save. The stored level is 1 where the card shows 2.
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt(car.carName + "_MaxSpeed_Level"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat(car.carName + "_MaxSpeed"), base + preset.upgradeStep);
    EXPECT_EQ(card.levelText->text, "2 / " + std::to_string(preset.maxLevel));
    EXPECT_EQ(Platform::Haptics::RecentPulses().size(), pulses + 1);
    EXPECT_FALSE(card.button->IsInteractive()) << "7 left: the card dims";
    EXPECT_TRUE(Platform::Tweens::IsTweening(card.GetSceneObject())) << "the card pops";
}

TEST(Upgrades, WithTooLittleMoneyOrAtTheMaximumATapOnlyPops) {
    GarageLevel level;
    CarConfig& car = *level.Player().Config();
    CarUpgradeButton& card = level.Card(CarParameter::Acceleration);
    auto owned = Preset(CarParameter::Acceleration, MathEffect::Add, 100, 50);
    CarUpgradePreset& preset = *owned;
    card.upgradePreset = &preset;
    // With stored level 1 the next one costs 100 + 1 * 50 = 150, so 149 is the largest whole
    // amount that must be refused.
    CarProgression::SetParameterLevel(car.carName, CarParameter::Acceleration, 1);
    card.UpdateButton();
    ASSERT_EQ(card.CurrentCost(), 150.0f);
    level.SetMoney(149);
    level.Step();
    EXPECT_FALSE(card.button->IsInteractive()) << "149 does not buy a level of 150";
    // The button is not interactive here, so the purchase is called directly. This proves that the
    // refusal sits in the purchase itself and not just in the dimmed button.
    card.TryUpgradeCar();
    EXPECT_EQ(level.Money(), 149.0f);
    EXPECT_EQ(CarProgression::GetParameterLevel(CarParameter::Acceleration, car), 1);
    EXPECT_TRUE(Platform::Tweens::IsTweening(card.GetSceneObject())) << "a refused purchase still pops";

    // The highest stored level is maxLevel - 1, here 4. The large balance rules out a refusal for
    // lack of money, so the level is the one reason left.
    CarProgression::SetParameterLevel(car.carName, CarParameter::Acceleration, preset.maxLevel - 1);
    card.UpdateButton();
    level.SetMoney(100000);
    const float value = CarProgression::GetAffectedValue(CarParameter::Acceleration, car);
    card.TryUpgradeCar();
    EXPECT_EQ(level.Money(), 100000.0f);
    EXPECT_EQ(CarProgression::GetParameterLevel(CarParameter::Acceleration, car), preset.maxLevel - 1);
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::Acceleration, car), value);
    EXPECT_EQ(card.levelText->text, "LVL MAX");
}

TEST(Upgrades, PresetsWithAnUnknownOperationSellNothingAndSayWhy) {
    GarageLevel level;
    CarConfig& car = *level.Player().Config();
    CarUpgradeButton& card = level.Card(CarParameter::AccelerationLimit);
    level.SetMoney(5000);

    // The value 7 is outside the known effects, so no price can be worked out. The card shows a
    // dash as it does at the maximum, and a purchase attempt changes neither money nor level.
    auto badPrice = Preset(CarParameter::AccelerationLimit, static_cast<MathEffect>(7), 100, 10);
    card.upgradePreset = badPrice.get();
    card.UpdateButton();
    EXPECT_TRUE(level.Logs().Contains("unknown costEffect 7"));
    EXPECT_EQ(card.moneyValue->text, "-");
    card.TryUpgradeCar();
    EXPECT_EQ(level.Money(), 5000.0f);
    EXPECT_EQ(CarProgression::GetParameterLevel(CarParameter::AccelerationLimit, car), 0);

    // This preset has a valid price of 100 at level 0, so the attempt passes the price check and
    // fails when the effect is applied. The unchanged balance and the missing key show that a
    // failed effect leaves no partial purchase behind.
    auto badValue = Preset(CarParameter::AccelerationLimit, MathEffect::Add, 100, 10);
    badValue->upgradeEffect = static_cast<MathEffect>(9);
    card.upgradePreset = badValue.get();
    card.UpdateButton();
    ASSERT_EQ(card.CurrentCost(), 100.0f);
    card.TryUpgradeCar();
    EXPECT_TRUE(level.Logs().Contains("cannot be applied"));
    EXPECT_EQ(level.Money(), 5000.0f) << "nothing is charged for an upgrade that was not applied";
    EXPECT_EQ(CarProgression::GetParameterLevel(CarParameter::AccelerationLimit, car), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(car.carName + "_AccelerationLimit"));
}

TEST(Upgrades, AnUpgradeBoughtDuringARaceIsInForceFromTheNextRaceStart) {
    GarageLevel level;
    CarConfig& car = *level.Player().Config();
    // Base and step are copied as plain numbers, so they remain usable after the relaunch replaces
    // the scene.
    const float base = CarProgression::GetAffectedValue(CarParameter::MaxSpeed, car);
    CarUpgradeButton& card = level.Card(CarParameter::MaxSpeed);
    const float step = card.upgradePreset->upgradeStep;
    level.SetMoney(10000);

    // Bought on the start screen: in force for the race that follows.
    card.TryUpgradeCar();
    // Entering the running state is the moment the car takes over the stored values. The first
    // purchase came before it, so this race is driven at base + step.
    level.Machine().Push<Tessel::Core::RunningState>();
    level.Step();
    EXPECT_EQ(level.Player().Movement()->MaxSpeed, base + step);

    // Bought while this race runs: stored, but this race keeps what it started with.
    card.TryUpgradeCar();
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::MaxSpeed, car), base + 2 * step);
    // Thirty frames give a late update time to show. The stored value is already base + 2 * step
    // while the driven one stays at base + step.
    level.Step(30);
    EXPECT_EQ(level.Player().Movement()->MaxSpeed, base + step);

    // The second race starts in a new scene on the same save, so base + 2 * step can come from the
    // stored purchases alone.
    level.Relaunch();
    level.Machine().Push<Tessel::Core::RunningState>();
    level.Step();
    EXPECT_EQ(level.Player().Movement()->MaxSpeed, base + 2 * step);
}

TEST(Upgrades, AnOpponentWithTheSameCarNameDrivesWithTheUpgradedValues) {
    GarageLevel level;
    CarConfig& car = *level.Player().Config();
    // Upgrades are stored by car name, so giving the opponent the player's config makes both cars
    // read the same keys. The state change comes after the purchase because the engines take their
    // values at the race start.
    level.Enemy().SetConfig(&car);
    CarUpgradeButton& card = level.Card(CarParameter::Acceleration);
    const float base = CarProgression::GetAffectedValue(CarParameter::Acceleration, car);
    level.SetMoney(10000);
    card.TryUpgradeCar();
    level.Machine().Push<Tessel::Core::RunningState>();
    level.Step();
    EXPECT_EQ(level.Enemy().Engine()->Acceleration, base + card.upgradePreset->upgradeStep);
    EXPECT_EQ(level.Player().Engine()->Acceleration, base + card.upgradePreset->upgradeStep);
}

TEST(Upgrades, TheBarsShowTheSelectedCarAgainstTheGamesMaximums) {
    GarageLevel level;
    auto* bar = Platform::FindObjectOfType<UiCarParameterInfo>(true);
    ASSERT_NE(bar, nullptr);
    const auto& max = Tessel::Gameplay::GameplaySettings::Current().carMaxValues;
    CarConfig car;
    // A config with a name of its own keeps the stored values of this test apart from those of the
    // catalogue's cars.
    car.carName = "BarTest";
    struct Case {
        CarParameter parameter;
        float value, multiplier;
        float fill;
        const char* text;
    };
    // Speed and acceleration fill by value over maximum: half the top speed gives 0.5, whatever
    // the display multiplier. A delay fills the other way, (maximum - value) / maximum, and a
    // value below the minimum counts as the minimum. Slow down time is measured against the same
    // delay maximum. A deceleration above its maximum leaves the bar empty. Texts round to two
    // decimals with ties to even, so 0.375 shows 0.38 and 0.125 shows 0.12, and 0.5 gets no
    // trailing zero.
    const Case cases[] = {
        {CarParameter::MaxSpeed, max.maxSpeed / 2, 3.6f, 0.5f, nullptr},
        {CarParameter::Acceleration, max.maxAcceleration / 4, 1, 0.25f, nullptr},
        {CarParameter::AccelerationLimit, max.maxAccelerationLimit, 1, 1, nullptr},
        {CarParameter::Deceleration, max.maxDeceleration + 4, 1, 0, nullptr},
        {CarParameter::TransmissionDelay, max.minTransmissionDelay / 5, 1,
         (max.maxTransmissionDelay - max.minTransmissionDelay) / max.maxTransmissionDelay, nullptr},
        {CarParameter::TransmissionDelay, 0.375f, 1, (max.maxTransmissionDelay - 0.375f) / max.maxTransmissionDelay, "0.38"},
        {CarParameter::TransmissionDelay, 0.125f, 1, (max.maxTransmissionDelay - 0.125f) / max.maxTransmissionDelay, "0.12"},
        {CarParameter::SlowDownTime, 0.5f, 1, (max.maxTransmissionDelay - 0.5f) / max.maxTransmissionDelay, "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CarProgression::GetParameterKey(c.parameter));
        bar->parameter = c.parameter;
        bar->uiDemonstrationMultiplier = c.multiplier;
        // The bar reads the value stored for the car's name, so it is written before UpdateInfo
        // runs.
        CarProgression::SetAffectedValue(car.carName, c.parameter, c.value);
        bar->UpdateInfo(&car);
        EXPECT_NEAR(bar->filling->FillAmount(), c.fill, 1e-5f);
        // A null text means that the row checks the fill alone.
        if (c.text) {
            EXPECT_EQ(bar->valueText->text, c.text);
        }
    }
    // The speed stored by the first row is still in force. The text shows it times the multiplier
    // as a whole number: with a maximum of 50 it would be 25 * 3.6 = 90.
    bar->parameter = CarParameter::MaxSpeed;
    bar->uiDemonstrationMultiplier = 3.6f;
    bar->UpdateInfo(&car);
    EXPECT_EQ(bar->valueText->text, std::to_string(static_cast<int>(std::nearbyint(max.maxSpeed / 2 * 3.6f))));

    // Gear count has no bar, and the error must name the offending field. FAIL returns from the
    // test instead of throwing, so the catch below cannot swallow it.
    bar->parameter = CarParameter::GearsCount;
    try {
        bar->UpdateInfo(&car);
        FAIL() << "the bars show no gear count";
    } catch (const Platform::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "parameter");
    }
}

}  // namespace
