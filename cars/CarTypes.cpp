/*
 * Describes the car types to the type registry, pairing types, fields, methods and enum values
 * with the names they are known by there. RegisterCarTypes is the entry point: enums first, then
 * the settings and the car configuration, then components. A base registered here comes before the
 * types that name it, as Car does before PlayerCar. The names are plain strings, so renaming a C++
 * member does not change its registered name.
 */
#include "cars/CarTypes.h"

#include "cars/Car.h"
#include "cars/CarAutoRun.h"
#include "cars/CarConfig.h"
#include "cars/CarEngine.h"
#include "cars/CarMovement.h"
#include "cars/CarPhysicsBodyMovement.h"
#include "cars/CarSplineCase.h"
#include "cars/CarSplineMovement.h"
#include "cars/CarTransmission.h"
#include "cars/CarTransmissionMessages.h"
#include "cars/CarTurbo.h"
#include "cars/GameplaySettings.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/spline/Spline.h"
#include "platform/ui/UI.h"
#include "progression/CarLeague.h"
#include "runtime/ZellCache.h"

namespace Kavo::Source::Cars {

using Kavo::Global::Cache::ZellCache;

namespace {
// A module's editor switch, shared by every car module.
template <class T>
Platform::TypeBuilder<T> ModuleType(Platform::TypeRegistry& reg, const char* name) {
    auto builder = reg.Component<T>(name);
    // The template keyword is required because the builder's type depends on T; without it the <
    // would be parsed as less-than. The builder is returned so that callers can chain their own
    // fields after autoInit.
    builder.template Base<ZellCache>().Field("autoInit", &T::autoInit);
    return builder;
}

void RegisterGameplaySettings(Platform::TypeRegistry& reg) {
    using namespace Tessel::Gameplay;
    // The two Best values bound the window that CarTransmission grades as perfect, ends included.
    // With 6000 and 7000, a shift at 7000 is perfect, at 7001 bad and at 5999 good. If the minimum
    // were above the maximum, no shift could be perfect.
    reg.Struct<CarEngineBase>("CarEngineBase")
        .Field("minRevolutions", &CarEngineBase::minRevolutions)
        .Field("maxRevolutions", &CarEngineBase::maxRevolutions)
        .Field("minGoodRpmToSwitchUp", &CarEngineBase::minGoodRpmToSwitchUp)
        .Field("minBestRpmForSwitchUp", &CarEngineBase::minBestRpmForSwitchUp)
        .Field("maxBestRpmForSwitchUp", &CarEngineBase::maxBestRpmForSwitchUp)
        .Field("maxGoodRpmForSwitchUp", &CarEngineBase::maxGoodRpmForSwitchUp);
    reg.Struct<CarTransmissionBase>("CarTransmissionBase")
        .Field("minSwitchUpMultiplier", &CarTransmissionBase::minSwitchUpMultiplier)
        .Field("minRpmToSwitchUp", &CarTransmissionBase::minRpmToSwitchUp)
        .Field("driftSlowDownTime", &CarTransmissionBase::driftSlowDownTime);
    reg.Struct<CarSpeedometerColors>("CarSpeedometerColors")
        .Field("nonFitColor", &CarSpeedometerColors::nonFitColor)
        .Field("goodFitColor", &CarSpeedometerColors::goodFitColor)
        .Field("bestFitColor", &CarSpeedometerColors::bestFitColor)
        .Field("badFitColor", &CarSpeedometerColors::badFitColor);
    // minTransmissionDelay and maxTransmissionDelay are the two ends of the clamp in
    // CarTransmission::SetDelay, though they stand apart in this list. Change them as a pair and
    // keep the minimum at or below the maximum.
    reg.Struct<CarMaxValues>("CarMaxValues")
        .Field("maxAcceleration", &CarMaxValues::maxAcceleration)
        .Field("maxAccelerationLimit", &CarMaxValues::maxAccelerationLimit)
        .Field("maxSpeed", &CarMaxValues::maxSpeed)
        .Field("maxGear", &CarMaxValues::maxGear)
        .Field("maxTransmissionDelay", &CarMaxValues::maxTransmissionDelay)
        .Field("maxDeceleration", &CarMaxValues::maxDeceleration)
        .Field("minTransmissionDelay", &CarMaxValues::minTransmissionDelay)
        .Field("minDeceleration", &CarMaxValues::minDeceleration)
        .Field("minDriftSpeed", &CarMaxValues::minDriftSpeed);
    // CarTurbo caps the charge at 1, so a minChargeToExecute above 1 would keep TryExecute from
    // ever starting a turbo. The three shares must be above 0, or the graded shift logs an error
    // and adds nothing. With a share of 0.25, four such shifts fill an empty charge.
    reg.Struct<CarTurboValues>("CarTurboValues")
        .Field("maxDuration", &CarTurboValues::maxDuration)
        .Field("minChargeToExecute", &CarTurboValues::minChargeToExecute)
        .Field("perfectChargePercent", &CarTurboValues::perfectChargePercent)
        .Field("goodChargePercent", &CarTurboValues::goodChargePercent)
        .Field("badChargePercent", &CarTurboValues::badChargePercent);
    reg.Struct<FakeSuspension>("FakeSuspension").Field("gearSwitchCurve", &FakeSuspension::gearSwitchCurve);
    reg.Record<GameplaySettings>("GameplaySettings")
        .Field("fakeSuspension", &GameplaySettings::fakeSuspension)
        .Field("carEngineBase", &GameplaySettings::carEngineBase)
        .Field("carTransmissionBase", &GameplaySettings::carTransmissionBase)
        .Field("carSpeedometerColors", &GameplaySettings::carSpeedometerColors)
        .Field("carMaxValues", &GameplaySettings::carMaxValues)
        .Field("carTurboValues", &GameplaySettings::carTurboValues);
}

void RegisterCarConfig(Platform::TypeRegistry& reg) {
    // Range and Hidden follow the field they describe, so a new field must not be put between a
    // field and its modifiers. The lower end of 1 for gearsCount matches the lowest gear
    // CarTransmission can hold. transmissionDelay has no range here; CarTransmission::SetDelay
    // clamps the value it gets from the car.
    reg.Record<CarConfig>("CarConfig")
        .Field("carName", &CarConfig::carName)
        .Field("carViewModel", &CarConfig::carViewModel)
        .Field("maxSpeed", &CarConfig::maxSpeed).Range(0, 120)
        .Field("additionalPerfectSpeed", &CarConfig::additionalPerfectSpeed).Range(0, 40).Hidden()
        .Field("gearsCount", &CarConfig::gearsCount).Range(1, 10)
        .Field("slowDownTime", &CarConfig::slowDownTime).Range(0.1, 2)
        .Field("transmissionDelay", &CarConfig::transmissionDelay).Hidden()
        .Field("acceleration", &CarConfig::acceleration).Range(500, 10000)
        .Field("accelerationLimit", &CarConfig::accelerationLimit).Range(20, 1000)
        .Field("deceleration", &CarConfig::deceleration).Range(0.02, 0.8)
        .Field("decelerationLimit", &CarConfig::decelerationLimit).Range(0.05, 2)
        .Field("turboMultiplier", &CarConfig::turboMultiplier).Range(0.1, 5)
        .Field("turboJerk", &CarConfig::turboJerk).Range(0.1, 10)
        .Field("carCost", &CarConfig::carCost)
        .Field("rpmToAutoSwitchUp", &CarConfig::rpmToAutoSwitchUp).Range(0, 9000)
        .Field("useRandomRpmReact", &CarConfig::useRandomRpmReact)
        .Field("minRpmToReact", &CarConfig::minRpmToReact)
        .Field("maxRpmToReact", &CarConfig::maxRpmToReact)
        .Field("league", &CarConfig::league);
}
}  // namespace

void RegisterCarTypes(Platform::TypeRegistry& reg) {
    reg.Enum<CarParameter>("CarParameter")
        .Value("MaxSpeed", CarParameter::MaxSpeed)
        .Value("Acceleration", CarParameter::Acceleration)
        .Value("AccelerationLimit", CarParameter::AccelerationLimit)
        .Value("Deceleration", CarParameter::Deceleration)
        .Value("DecelerationLimit", CarParameter::DecelerationLimit)
        .Value("TransmissionDelay", CarParameter::TransmissionDelay)
        .Value("GearsCount", CarParameter::GearsCount)
        .Value("SlowDownTime", CarParameter::SlowDownTime)
        .Value("AdditionalPerfectSpeed", CarParameter::AdditionalPerfectSpeed);
    reg.Enum<MovementType>("MovementType")
        .Value("AddForce", MovementType::AddForce)
        .Value("Velocity", MovementType::Velocity);

    RegisterGameplaySettings(reg);
    RegisterCarConfig(reg);

    // Entities.
    reg.Component<Car>("Car").Base<ZellCache>().Field("carConfig", &Car::carConfig).Method("UpdateCar", &Car::UpdateCar);
    // Both build on Car's registration and add no fields. The distinct type still matters:
    // PushGearSwitchState casts the owner to PlayerCar to tell the player's shifts from the rest.
    reg.Component<PlayerCar>("PlayerCar").Base<Car>();
    reg.Component<EnemyCar>("EnemyCar").Base<Car>();

    // Modules. Their run-time state is not data.
    ModuleType<CarAdditionalParameters>(reg, "CarAdditionalParameters");
    ModuleType<CarEngine>(reg, "CarEngine").Field("rpmToSet", &CarEngine::rpmToSet).Method("SetRpm", &CarEngine::SetRpm);
    // MaxGearCount is public yet not registered, because OnSetup overwrites it with the car's gear
    // count.
    ModuleType<CarTransmission>(reg, "CarTransmission");
    ModuleType<CarTurbo>(reg, "CarTurbo");
    ModuleType<CarAutoRun>(reg, "CarAutoRun");
    // The texts and colours have defaults in the class; messageTemplate is given none there, so it
    // has to be supplied.
    ModuleType<CarTransmissionMessages>(reg, "CarTransmissionMessages")
        .Field("messageTemplate", &CarTransmissionMessages::messageTemplate)
        .Field("perfectText", &CarTransmissionMessages::perfectText)
        .Field("perfectColor", &CarTransmissionMessages::perfectColor)
        .Field("goodText", &CarTransmissionMessages::goodText)
        .Field("goodColor", &CarTransmissionMessages::goodColor)
        .Field("badText", &CarTransmissionMessages::badText)
        .Field("badColor", &CarTransmissionMessages::badColor);
    ModuleType<CarMovement>(reg, "CarMovement");
    // This type and CarPhysicsBodyMovement name CarMovement as their base, which already carries
    // autoInit, so they do not use ModuleType, which would name ZellCache instead. splineFollower
    // may stay unset, as Follower() then searches the car's object.
    reg.Component<CarSplineMovement>("CarSplineMovement")
        .Base<CarMovement>()
        .Field("splineFollower", &CarSplineMovement::splineFollower);
    reg.Component<CarPhysicsBodyMovement>("CarPhysicsBodyMovement")
        .Base<CarMovement>()
        .Field("movementType", &CarPhysicsBodyMovement::movementType);

    // HUD messages.
    reg.Component<UiMessage>("UiMessage").Field("messageLabel", &UiMessage::messageLabel);
    reg.Component<UiMessagesRoot>("UiMessagesRoot").Field("root", &UiMessagesRoot::root);
    // Nothing to configure: being on a message's root object is enough, since Awake works on that
    // object's siblings.
    reg.Component<UiMessageReplacesOlder>("UiMessageReplacesOlder");

    // Lanes.
    reg.Component<CarSplineCase>("CarSplineCase");
    // PlayerCarSplineComputer and EnemyCarSplineComputer add no fields to their shared base here,
    // so in this registration only the type tells them apart.
    reg.Component<PlayerCarSplineComputer>("PlayerCarSplineComputer").Base<CarSplineCase>();
    reg.Component<EnemyCarSplineComputer>("EnemyCarSplineComputer").Base<CarSplineCase>();
    reg.Component<PlayerSplineInstaller>("PlayerSplineInstaller").Field("isOn", &PlayerSplineInstaller::isOn);
    reg.Component<EnemySplineInstaller>("EnemySplineInstaller").Field("isOn", &EnemySplineInstaller::isOn);
}

}  // namespace Kavo::Source::Cars
