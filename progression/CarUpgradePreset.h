#pragma once
// How one upgradable parameter grows with each level bought, and what a level costs.
#include <cstdint>

#include "cars/CarParameter.h"
#include "platform/engine/TypeRegistry.h"  // Required for: SettingsRecord

namespace Kavo::Source::Cars {

enum class MathEffect : std::int32_t { Add = 0, Minus = 1, Multiply = 2, Divide = 3 };

// One record per upgradable parameter (data/resources/...).
class CarUpgradePreset : public Platform::SettingsRecord {
public:
    CarParameter parameter = CarParameter::MaxSpeed;
    MathEffect upgradeEffect = MathEffect::Add;
    // Number of levels; at most maxLevel - 1 upgrades can be bought.
    int maxLevel = 0;
    // Operand of upgradeEffect.
    float upgradeStep = 0;
    // The price rule, read by the upgrade button.
    MathEffect costEffect = MathEffect::Add;
    int defaultUpgradeCost = 0;
    int upgradeCostStep = 0;
};

}  // namespace Kavo::Source::Cars
