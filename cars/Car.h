#pragma once
// The car entity: its configuration, its three central modules, and the parameter values in force
// for its model (base or upgraded). PlayerCar and EnemyCar are the two kinds placed in a level.
#include <functional>

#include "cars/CarParameter.h"
#include "kit/utilities/DMath.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "runtime/Entity.h"

namespace Kavo::Source::Cars {

class CarConfig;
class CarEngine;
class CarMovement;
class CarTransmission;

// The module references a car hands out, filled on first use and looked up again once absent.
struct CarComponents {
    Platform::Ref<CarEngine> Engine;
    Platform::Ref<CarMovement> Movement;
    Platform::Ref<CarTransmission> Transmission;
};

class Car : public Development::Global::Code::Units::N1::Main::Entity<Car> {
public:
    // The car's configuration, set in the scene or template; see Config() for the fallback.
    CarConfig* carConfig = nullptr;
    // Raised with the new record on every SetConfig, also when it is the one already held.
    Platform::Event<CarConfig*> OnConfigChanged;
    CarComponents _carComponents;

    // carConfig; when unset, the default player car from DefaultConfigSource(), kept from then on.
    // Null only when neither exists.
    CarConfig* Config();
    // Config(), or NullReferenceException naming the car when it has none.
    CarConfig& RequireConfig();
    // Stores the record, then raises OnConfigChanged; the modules are not refreshed by this.
    void SetConfig(CarConfig* config);

    // The modules on this object or below; set up on first request. Null when the car has none.
    CarEngine* Engine();
    CarMovement* Movement();
    CarTransmission* Transmission();

    // Present speed in world units per second, from the movement module.
    float CurrentSpeed();
    // The transmission's gear number as a float (gear 3 reads 3.0).
    float CurrentGear();
    // The engine's revolutions per minute.
    float CurrentEngineSpeed();

    // The value in force for this car model: the stored upgraded value, else the base value.
    // Throws NullReferenceException when the car has no configuration.
    float GetParameter(CarParameter parameter);
    // Stores the value for this car model; the modules take it at the next refresh.
    void SetParameter(CarParameter parameter, float value);

    // Copies GetParameter(parameter) into the module that uses it. Throws
    // ArgumentOutOfRangeException("CarParameter") for a value outside the enumeration.
    void UpdateParameter(CarParameter parameter);
    // All nine, the gear count before the transmission delay; runs once when the race starts.
    void UpdateAllParameters();
    // SetConfig(Config()), then UpdateAllParameters (an editor command).
    void UpdateCar();

    // The car's own random numbers (its engine's slow-downs, its automatic shift points): seeded at
    // creation from the engine's generator, so one car's draws never shift another's, and a car
    // seeded alike (a replay of a recorded race) draws what the recorded car drew.
    Tessel::Utilities::RandomStream& Randomness() { return _randomness; }

    // Creation hook, after the race-start subscription; the player car records itself here.
    virtual void OnAwake() {}
    // Subscribes the race-start refresh to the scene's GameStateEvents, then calls OnAwake().
    void Awake() override;

    // Where a car without a configuration takes one: the garage's default player car. Set by the
    // garage code; empty by default.
    static std::function<CarConfig*()>& DefaultConfigSource();

protected:
    // Whether Awake seeds the car's stream from the engine's generator; a replayed car is seeded by
    // its replay instead and must not take a number from the race it is shown in.
    virtual bool SeedsItsRandomnessAtAwake() const { return true; }

private:
    Tessel::Utilities::RandomStream _randomness;
};

// The player's car: the one car the controls, cameras and HUD follow.
class PlayerCar : public Car {
public:
    // The recorded player car; when absent (none yet, or destroyed), the first one in the scene.
    static PlayerCar* Instance();
    void OnAwake() override;

private:
    static inline Platform::Ref<PlayerCar> _instance;
};

// The opponent's car, found by type through the reference registry.
class EnemyCar : public Car {
public:
    void OnAwake() override;
};

// A car module with no state of its own: a place for extra per-car data in templates.
class CarAdditionalParameters
    : public Development::Global::Code::Units::N1::Main::Module<Car, CarAdditionalParameters> {};

}  // namespace Kavo::Source::Cars
