/*
 * Describes the garage and upgrade components to the type registry, pairing each registered name
 * with a C++ type, its fields and its methods. The names are written out as strings, so renaming a
 * C++ member leaves the registered name as it was, while changing a string breaks data that uses
 * the old one. Members left out, such as events and cached values, are not reachable through these
 * entries.
 */
#include "progression/GarageTypes.h"

#include "kit/ui/DButton.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/UI.h"
#include "platform/vcam/VirtualCamera.h"
#include "progression/CarUpgradePreset.h"
#include "progression/CarUpgrades.h"
#include "progression/PlayerCarGarage.h"
#include "progression/PurchaseButton.h"
#include "runtime/MonoInstallable.h"

namespace Kavo::Source::Cars {

void RegisterGarageTypes(Platform::TypeRegistry& reg) {
    using Kavo::Global::System::MonoInstallable;
    // The spawn point is the one data field; the five actions are registered so that they can be
    // reached by name as well as from C++.
    reg.Component<PlayerCarGarage>("PlayerCarGarage")
        .Field("carModelSpawnPoint", &PlayerCarGarage::carModelSpawnPoint)
        .Method("OpenGarage", &PlayerCarGarage::OpenGarage)
        .Method("CloseGarage", &PlayerCarGarage::CloseGarage)
        .Method("SelectNextCar", &PlayerCarGarage::SelectNextCar)
        .Method("SelectPreviousCar", &PlayerCarGarage::SelectPreviousCar)
        .Method("TryPurchaseCar", &PlayerCarGarage::TryPurchaseCar);
    reg.Component<UiPlayerCarGarage>("UiPlayerCarGarage")
        .Field("upgradesRoot", &UiPlayerCarGarage::upgradesRoot)
        .Field("carsInfo", &UiPlayerCarGarage::carsInfo)
        .Field("carNameTitle", &UiPlayerCarGarage::carNameTitle)
        .Field("carCostValue", &UiPlayerCarGarage::carCostValue)
        .Field("openGarageButton", &UiPlayerCarGarage::openGarageButton)
        .Field("closeGarageButton", &UiPlayerCarGarage::closeGarageButton)
        .Field("purchaseNewCarButton", &UiPlayerCarGarage::purchaseNewCarButton)
        .Field("nextCarButton", &UiPlayerCarGarage::nextCarButton)
        .Field("previousCarButton", &UiPlayerCarGarage::previousCarButton)
        .Field("lockedCarImage", &UiPlayerCarGarage::lockedCarImage);
    reg.Component<OpenCloseGarageButtons>("OpenCloseGarageButtons");
    // C++ cannot list a class's bases at run time, so the link to GameStateMachineUser is stated
    // here.
    reg.Component<DisableTapToPlayOnGarageOpened>("DisableTapToPlayOnGarageOpened")
        .Base<Tessel::Core::GameStateMachineUser>()
        .Field("textRoot", &DisableTapToPlayOnGarageOpened::textRoot)
        .Field("startButton", &DisableTapToPlayOnGarageOpened::startButton)
        .Field("promptLabel", &DisableTapToPlayOnGarageOpened::promptLabel);
    reg.Component<SetRegularRotationOnGarageOpened>("SetRegularRotationOnGarageOpened");
    reg.Component<GarageVirtualCamera>("GarageVirtualCamera").Field("instance", &GarageVirtualCamera::instance);
    // The registered name keeps the member's leading underscore, so data has to spell it that way
    // too.
    reg.Component<CarPurchaseEffect>("CarPurchaseEffect").Field("_effect", &CarPurchaseEffect::_effect);

    // Ties each enumerator to a text name for the carToUpgrade field below. A new enumerator needs
    // its own Value line to be known by name.
    reg.Enum<CarToUpgrade>("CarToUpgrade")
        .Value("CurrentPlayerConfig", CarToUpgrade::CurrentPlayerConfig)
        .Value("GarageSelectedConfig", CarToUpgrade::GarageSelectedConfig);
    // OnParameterUpgraded is not registered; listeners subscribe in code, as
    // CarPopEffectOnUpgrade::Awake does.
    reg.Component<CarUpgradeButton>("CarUpgradeButton")
        .Base<MonoInstallable>()
        .Field("carToUpgrade", &CarUpgradeButton::carToUpgrade)
        .Field("button", &CarUpgradeButton::button)
        .Field("moneyValue", &CarUpgradeButton::moneyValue)
        .Field("levelText", &CarUpgradeButton::levelText)
        .Field("moneyPanel", &CarUpgradeButton::moneyPanel)
        .Field("upgradePreset", &CarUpgradeButton::upgradePreset)
        .Field("levelFill", &CarUpgradeButton::levelFill)
        .Method("TryUpgradeCar", &CarUpgradeButton::TryUpgradeCar);
    // With a multiplier of 3.6 a speed of 50 is shown as 180, while the fill still uses 50.
    reg.Component<UiCarParameterInfo>("UiCarParameterInfo")
        .Base<MonoInstallable>()
        .Field("parameter", &UiCarParameterInfo::parameter)
        .Field("filling", &UiCarParameterInfo::filling)
        .Field("valueText", &UiCarParameterInfo::valueText)
        .Field("uiDemonstrationMultiplier", &UiCarParameterInfo::uiDemonstrationMultiplier);
    reg.Component<CarPopEffectOnUpgrade>("CarPopEffectOnUpgrade")
        .Field("button", &CarPopEffectOnUpgrade::button)
        .Field("upgradeEffect", &CarPopEffectOnUpgrade::upgradeEffect);
    // The DButton base matters to CarUpgradeButton, whose button field is a DButton reference and
    // which passes a price on only when the object is a PurchaseButton.
    reg.Component<Tessel::UI::PurchaseButton>("PurchaseButton")
        .Base<Tessel::UI::DButton>()
        .Field("priceLabel", &Tessel::UI::PurchaseButton::priceLabel)
        .Field("otherActivityAssociatedLabels", &Tessel::UI::PurchaseButton::otherActivityAssociatedLabels);
}

}  // namespace Kavo::Source::Cars
