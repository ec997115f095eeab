/*
 * Describes the progression's enum, records and components to the type registry by pairing names
 * with values and member pointers.
 */
#include "progression/ProgressionTypes.h"

#include "cars/CarConfig.h"
#include "platform/engine/TypeRegistry.h"
#include "progression/CarLeague.h"
#include "progression/CarLeagueLevelUp.h"
#include "progression/CarUpgradePreset.h"

namespace Kavo::Source::Cars {

void RegisterProgressionTypes(Platform::TypeRegistry& reg) {
    reg.Enum<MathEffect>("MathEffect")
        .Value("Add", MathEffect::Add)
        .Value("Minus", MathEffect::Minus)
        .Value("Multiply", MathEffect::Multiply)
        .Value("Divide", MathEffect::Divide);
    // Names and member pointers are tied together only here: renaming a member leaves its
    // registered name unchanged, and a new member stays unknown to the registry until it gets its
    // own Field entry.
    reg.Record<CarUpgradePreset>("CarUpgradePreset")
        .Field("parameter", &CarUpgradePreset::parameter)
        .Field("upgradeEffect", &CarUpgradePreset::upgradeEffect)
        .Field("maxLevel", &CarUpgradePreset::maxLevel)
        .Field("upgradeStep", &CarUpgradePreset::upgradeStep)
        .Field("costEffect", &CarUpgradePreset::costEffect)
        .Field("defaultUpgradeCost", &CarUpgradePreset::defaultUpgradeCost)
        .Field("upgradeCostStep", &CarUpgradePreset::upgradeCostStep);
    reg.Record<CarLeague>("CarLeague").Field("configs", &CarLeague::configs);
    reg.Component<CarLeagues>("CarLeagues").Field("all", &CarLeagues::all);
    // The base type belongs to the flow, whose registration comes before this one.
    reg.Component<CarLeagueLevelUp>("CarLeagueLevelUp").Base<Tessel::Core::GameStateMachineUser>();
}

}  // namespace Kavo::Source::Cars
