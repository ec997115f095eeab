/*
 * Fills the engine's type registry with the race pieces, so that controls, transmission, drift
 * zones, triggers, ghosts and the strip's dressing can be found by name. One function does it in a
 * single pass, chaining each field, method or enum value onto the type it belongs to. It keeps no
 * state of its own. Besides filling the table it hands the registry on to the visual types and
 * installs the default source of the player car configs, so calling it changes more than the
 * registry.
 */
#include "cars/RaceTypes.h"

#include "cars/CarConfig.h"
#include "cars/CarDriftTrigger.h"
#include "cars/DriftZoneMarkings.h"
#include "cars/CarFinishTrigger.h"
#include "cars/CarVisualTypes.h"
#include "cars/EnemyCarInstaller.h"
#include "cars/Ghost.h"
#include "cars/PlayerControls.h"
#include "cars/TrackDressing.h"
#include "platform/spline/Spline.h"
#include "platform/engine/TypeRegistry.h"
#include "progression/CarsContainer.h"
#include "runtime/ZellCache.h"

namespace Kavo::Source::Cars {

// Each entry pairs a string with a member pointer. The compiler checks the pointer but not the
// string, so renaming a member leaves its string as it was, and the two have to be kept in step by
// hand.
void RegisterRaceTypes(Platform::TypeRegistry& reg) {
    using Kavo::Global::Cache::ZellCache;
    reg.Component<PushRunningStateOnTap>("PushRunningStateOnTap")
        .Field("disableOnTap", &PushRunningStateOnTap::disableOnTap)
        .Method("PushRunningState", &PushRunningStateOnTap::PushRunningState);
    reg.Component<SwitchUpGearButton>("SwitchUpGearButton").Method("SwitchUpGear", &SwitchUpGearButton::SwitchUpGear);
    // C++ gives the registry no view of a class's bases, so Base has to name them. If the class
    // changes its parent, this line must change too.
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

    reg.Enum<DriftSide>("DriftSide")
        .Value("None", DriftSide::None)
        .Value("Left", DriftSide::Left)
        .Value("Right", DriftSide::Right);
    // Range belongs to the field just before it in the chain, so a new field goes after such a
    // pair, not between its halves. The range of driftTime starts at 0.01, which leaves zero out,
    // while regularAngleTime and spawnSmokeDelay may be zero.
    reg.Component<CarDriftTrigger>("CarDriftTrigger")
        .Field("driftSide", &CarDriftTrigger::driftSide)
        .Field("driftAngle", &CarDriftTrigger::driftAngle).Range(0, 180)
        .Field("driftTime", &CarDriftTrigger::driftTime).Range(0.01f, 100)
        .Field("regularAngleTime", &CarDriftTrigger::regularAngleTime).Range(0, 10)
        .Field("spawnSmokeDelay", &CarDriftTrigger::spawnSmokeDelay).Range(0, 10)
        .Field("smokeTemplate", &CarDriftTrigger::smokeTemplate)
        .Field("switchGearDown", &CarDriftTrigger::switchGearDown)
        .Field("slowDownRpm", &CarDriftTrigger::slowDownRpm);
    reg.Component<DriftZoneMarkings>("DriftZoneMarkings")
        .Field("warningDistance", &DriftZoneMarkings::warningDistance).Range(0, 1000)
        .Field("approachChevronsSpan", &DriftZoneMarkings::approachChevronsSpan).Range(0, 1000)
        .Field("approachChevrons", &DriftZoneMarkings::approachChevrons).Range(0, 20)
        .Field("barsLength", &DriftZoneMarkings::barsLength).Range(0, 100)
        .Field("roadWidth", &DriftZoneMarkings::roadWidth).Range(0, 100)
        .Field("laneSpacing", &DriftZoneMarkings::laneSpacing).Range(0, 50)
        .Field("signColor", &DriftZoneMarkings::signColor)
        .Field("symbolColor", &DriftZoneMarkings::symbolColor)
        .Field("barColor", &DriftZoneMarkings::barColor)
        .Field("barAltColor", &DriftZoneMarkings::barAltColor)
        .Field("chevronColor", &DriftZoneMarkings::chevronColor);

    reg.Record<CarsContainer>("CarsContainer")
        .Field("defaultPlayerCar", &CarsContainer::defaultPlayerCar)
        .Field("allCars", &CarsContainer::allCars);
    reg.Component<PlayerCarConfigs>("PlayerCarConfigs").Field("configsContainer", &PlayerCarConfigs::configsContainer);
    // Not a registration but a side effect of this function: skipping RegisterRaceTypes would also
    // skip installing this source.
    PlayerCarConfigs::InstallDefaultConfigSource();

    reg.Component<GhostCar>("GhostCar").Base<Car>();
    reg.Component<GhostRecorder>("GhostRecorder");
    reg.Component<GhostDriver>("GhostDriver").Base<ZellCache>().Field("opacity", &GhostDriver::opacity).Range(0, 1);

    // A new backdrop needs a value here and a case in TrackDressing::Build, whose switch treats
    // every kind it doesn't list as a skyline.
    reg.Enum<TrackBackdrop>("TrackBackdrop")
        .Value("None", TrackBackdrop::None)
        .Value("Hills", TrackBackdrop::Hills)
        .Value("Mesas", TrackBackdrop::Mesas)
        .Value("Skyline", TrackBackdrop::Skyline);
    // The six weights count only against each other. A building weight of 1 and a tree weight of
    // 3, with the rest at 0, give trees about three places in four, and 10 with 30 gives the same
    // mix.
    reg.Record<TrackPalette>("TrackPalette")
        .Field("ground", &TrackPalette::ground)
        .Field("verge", &TrackPalette::verge)
        .Field("road", &TrackPalette::road)
        .Field("edgeLine", &TrackPalette::edgeLine)
        .Field("laneLine", &TrackPalette::laneLine)
        .Field("barrier", &TrackPalette::barrier)
        .Field("barrierStripe", &TrackPalette::barrierStripe)
        .Field("gantry", &TrackPalette::gantry)
        .Field("banner", &TrackPalette::banner)
        .Field("marker", &TrackPalette::marker)
        .Field("lamp", &TrackPalette::lamp)
        .Field("glass", &TrackPalette::glass)
        .Field("buildings", &TrackPalette::buildings)
        .Field("foliage", &TrackPalette::foliage)
        .Field("rocks", &TrackPalette::rocks)
        .Field("backdropColor", &TrackPalette::backdropColor)
        .Field("backdrop", &TrackPalette::backdrop)
        .Field("buildingHeight", &TrackPalette::buildingHeight).MinMax()
        .Field("buildingWeight", &TrackPalette::buildingWeight).Range(0, 100)
        .Field("treeWeight", &TrackPalette::treeWeight).Range(0, 100)
        .Field("pineWeight", &TrackPalette::pineWeight).Range(0, 100)
        .Field("cactusWeight", &TrackPalette::cactusWeight).Range(0, 100)
        .Field("rockWeight", &TrackPalette::rockWeight).Range(0, 100)
        .Field("containerWeight", &TrackPalette::containerWeight).Range(0, 100)
        .Field("lampSpacing", &TrackPalette::lampSpacing).Range(0, 1000)
        .Field("grandstands", &TrackPalette::grandstands);
    // A sceneryDensity of 0 is in range but doesn't empty the roadside: Build raises it to 0.05,
    // which leaves a place every 520 m on each side, while 4 gives one every 6.5 m. To have no
    // props, set all the palette's weights to 0.
    reg.Component<TrackDressing>("TrackDressing")
        .Field("length", &TrackDressing::length).Range(50, 20000)
        .Field("runOut", &TrackDressing::runOut).Range(0, 5000)
        .Field("laneSpacing", &TrackDressing::laneSpacing).Range(2, 20)
        .Field("stripeSpacing", &TrackDressing::stripeSpacing).Range(2, 100)
        .Field("sceneryDensity", &TrackDressing::sceneryDensity).Range(0, 4)
        .Field("palette", &TrackDressing::palette)
        .Field("seed", &TrackDressing::seed)
        .Field("lights", &TrackDressing::lights)
        .Field("playerLane", &TrackDressing::playerLane)
        .Field("enemyLane", &TrackDressing::enemyLane)
        .Field("finishLine", &TrackDressing::finishLine);
}

}  // namespace Kavo::Source::Cars
