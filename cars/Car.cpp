/*
 * Connects a car's configuration record and stored progression to its engine, movement and
 * transmission modules. GetParameter reads a value through CarProgression and UpdateParameter
 * copies it into the module concerned, so a value stored with SetParameter does not reach the
 * modules until a refresh. Awake arranges a full refresh for the race start. Modules are looked up
 * on first request and remembered in _carComponents.
 */
#include "cars/Car.h"

#include "platform/engine/Random.h"

#include "cars/CarConfig.h"
#include "cars/CarEngine.h"
#include "cars/CarMovement.h"
#include "cars/CarTransmission.h"
#include "flow/GameStateEvents.h"
#include "platform/engine/Errors.h"
#include "progression/CarProgression.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;

namespace {
// Turns a missing module into an exception naming its type instead of a null dereference.
template <class T>
T* Require(T* module, const char* typeName) {
    if (!module) throw Platform::NullReferenceException(typeName);
    return module;
}
}  // namespace

// The function-local static is built on the first call, so it is ready even for code that assigns
// it during static initialization. One source serves all cars.
std::function<CarConfig*()>& Car::DefaultConfigSource() {
    static std::function<CarConfig*()> source;
    return source;
}

CarConfig* Car::Config() {
    // A null answer is not kept: the source is asked again on the next call.
    if (!carConfig && DefaultConfigSource()) carConfig = DefaultConfigSource()();
    return carConfig;
}

CarConfig& Car::RequireConfig() {
    CarConfig* config = Config();
    if (!config) throw Platform::NullReferenceException("Car '" + CachedSceneObject()->Path() + "' has no CarConfig");
    return *config;
}

void Car::SetConfig(CarConfig* config) {
    // Stored before the event, so a listener calling Config() gets the new record. After a null,
    // Config() turns to the default source again.
    carConfig = config;
    OnConfigChanged.Invoke(config);
}

CarEngine* Car::Engine() {
    // A failed lookup leaves the reference empty, so a car without this module searches again on
    // every call.
    if (CarEngine* cached = _carComponents.Engine.Get()) return cached;
    CarEngine* found = GetModule<CarEngine>();
    _carComponents.Engine = found;
    return found;
}

CarMovement* Car::Movement() {
    if (CarMovement* cached = _carComponents.Movement.Get()) return cached;
    CarMovement* found = GetModule<CarMovement>();
    _carComponents.Movement = found;
    return found;
}

CarTransmission* Car::Transmission() {
    if (CarTransmission* cached = _carComponents.Transmission.Get()) return cached;
    CarTransmission* found = GetModule<CarTransmission>();
    _carComponents.Transmission = found;
    return found;
}

float Car::CurrentSpeed() { return Require(Movement(), "CarMovement")->CurrentSpeed(); }

float Car::CurrentGear() { return static_cast<float>(Require(Transmission(), "CarTransmission")->CurrentGear()); }

float Car::CurrentEngineSpeed() { return Require(Engine(), "CarEngine")->CurrentRevolutions(); }

float Car::GetParameter(CarParameter parameter) {
    return CarProgression::GetAffectedValue(parameter, RequireConfig());
}

void Car::SetParameter(CarParameter parameter, float value) {
    // Keyed by carName, so cars whose records carry the same name share the stored value.
    CarProgression::SetAffectedValue(RequireConfig().carName, parameter, value);
}

void Car::UpdateParameter(CarParameter parameter) {
    switch (parameter) {
        case CarParameter::MaxSpeed: Require(Movement(), "CarMovement")->MaxSpeed = GetParameter(parameter); return;
        case CarParameter::Acceleration: Require(Engine(), "CarEngine")->Acceleration = GetParameter(parameter); return;
        case CarParameter::AccelerationLimit:
            Require(Engine(), "CarEngine")->AccelerationLimit = GetParameter(parameter);
            return;
        case CarParameter::Deceleration: Require(Engine(), "CarEngine")->SetDeceleration(GetParameter(parameter)); return;
        case CarParameter::DecelerationLimit:
            Require(Engine(), "CarEngine")->DecelerationLimit = GetParameter(parameter);
            return;
        case CarParameter::TransmissionDelay:
            Require(Transmission(), "CarTransmission")->SetDelay(GetParameter(parameter));
            return;
        case CarParameter::GearsCount:
            // The cast drops the fraction: 5.9 gives 5 gears.
            Require(Transmission(), "CarTransmission")->MaxGearCount = static_cast<int>(GetParameter(parameter));
            return;
        case CarParameter::SlowDownTime: Require(Engine(), "CarEngine")->SlowDownTime = GetParameter(parameter); return;
        case CarParameter::AdditionalPerfectSpeed:
            Require(Engine(), "CarEngine")->AdditionalPerfectSpeed = GetParameter(parameter);
            return;
    }
    throw Platform::ArgumentOutOfRangeException("CarParameter");
}

// A missing module throws partway: without a transmission, the first five values are already
// copied when GearsCount fails, and the last three stay as they were.
void Car::UpdateAllParameters() {
    UpdateParameter(CarParameter::MaxSpeed);
    UpdateParameter(CarParameter::Acceleration);
    UpdateParameter(CarParameter::AccelerationLimit);
    UpdateParameter(CarParameter::Deceleration);
    UpdateParameter(CarParameter::DecelerationLimit);
    UpdateParameter(CarParameter::GearsCount);
    UpdateParameter(CarParameter::TransmissionDelay);
    UpdateParameter(CarParameter::SlowDownTime);
    UpdateParameter(CarParameter::AdditionalPerfectSpeed);
}

void Car::UpdateCar() {
    SetConfig(Config());
    UpdateAllParameters();
}

void Car::Awake() {
    // The test guards the draw as well as the reseeding, since even an unused NextUInt would
    // advance the shared generator.
    if (SeedsItsRandomnessAtAwake()) _randomness.Reseed(Platform::Random::NextUInt());
    // The hub lives as long as the scene; a car destroyed earlier must not be called.
    Platform::Ref<Car> self(this);
    Refs::GetNotNull<GameStateEvents>()->OnGameWasRun.Subscribe(
        [self] {
            if (Car* car = self.Get()) car->UpdateAllParameters();
        },
        this);
    OnAwake();
}

PlayerCar* PlayerCar::Instance() {
    if (PlayerCar* cached = _instance.Get()) return cached;
    _instance = Platform::FindObjectOfType<PlayerCar>();
    return _instance.Get();
}

// With several player cars, the last one to awake replaces the earlier record.
void PlayerCar::OnAwake() { _instance = this; }

void EnemyCar::OnAwake() { Refs::InjectAsSingle<EnemyCar>(this); }

}  // namespace Kavo::Source::Cars
