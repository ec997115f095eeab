#pragma once
// Registration of the garage and the upgrade panel with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Kavo::Source::Cars {

// Registers PlayerCarGarage, UiPlayerCarGarage, OpenCloseGarageButtons, DisableTapToPlayOnGarageOpened,
// SetRegularRotationOnGarageOpened, GarageVirtualCamera, CarPurchaseEffect, CarToUpgrade,
// CarUpgradeButton, UiCarParameterInfo, CarPopEffectOnUpgrade and PurchaseButton. After the race,
// UI kit, animation and camera registrations.
void RegisterGarageTypes(Platform::TypeRegistry& registry);

}  // namespace Kavo::Source::Cars
