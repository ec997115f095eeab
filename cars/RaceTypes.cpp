#include "cars/RaceTypes.h"

#include "cars/CarConfig.h"
#include "cars/CarFinishTrigger.h"
#include "cars/CarVisualTypes.h"
#include "cars/EnemyCarInstaller.h"
#include "cars/PlayerControls.h"
#include "platform/engine/TypeRegistry.h"
#include "progression/CarsContainer.h"
#include "runtime/ZellCache.h"

namespace Kavo::Source::Cars {

void RegisterRaceTypes(Platform::TypeRegistry& reg) {
    using Kavo::Global::Cache::ZellCache;
    reg.Component<PushRunningStateOnTap>("PushRunningStateOnTap")
        .Field("disableOnTap", &PushRunningStateOnTap::disableOnTap)
        .Method("PushRunningState", &PushRunningStateOnTap::PushRunningState);
    reg.Component<SwitchUpGearButton>("SwitchUpGearButton").Method("SwitchUpGear", &SwitchUpGearButton::SwitchUpGear);
    reg.Component<CarKeyboardInput>("CarKeyboardInput")
        .Base<ZellCache>()
        .Field("autoInit", &CarKeyboardInput::autoInit)
        .Field("toSwitchUpGear", &CarKeyboardInput::toSwitchUpGear);

    RegisterCarVisualTypes(reg);

    reg.Enum<EnemyInstallType>("EnemyInstallType")
        .Value("GetFromDefaultCarProgression", EnemyInstallType::GetFromDefaultCarProgression)
        .Value("GetFromDesiredPlayerCarLeague", EnemyInstallType::GetFromDesiredPlayerCarLeague);
    reg.Component<EnemyCarInstaller>("EnemyCarInstaller").Field("enemyInstallType", &EnemyCarInstaller::enemyInstallType);
    reg.Component<CarAutomaticTransmission>("CarAutomaticTransmission")
        .Base<CarTransmission>()
        .Field("autoInit", &CarAutomaticTransmission::autoInit);

    reg.Component<CarFinishTrigger>("CarFinishTrigger")
        .Base<Tessel::Core::GameStateMachineUser>()
        .Method("OnAnyEnter", &CarFinishTrigger::OnAnyEnter)
        .Method("SwitchCamera", &CarFinishTrigger::SwitchCamera);

    reg.Record<CarsContainer>("CarsContainer")
        .Field("defaultPlayerCar", &CarsContainer::defaultPlayerCar)
        .Field("allCars", &CarsContainer::allCars);
    reg.Component<PlayerCarConfigs>("PlayerCarConfigs").Field("configsContainer", &PlayerCarConfigs::configsContainer);
}

}  // namespace Kavo::Source::Cars
