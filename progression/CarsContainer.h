#pragma once
// The player's cars: the catalogue in garage order with its default car, and the scene's record of
// which one the player drives ("LastPlayerCarTag" in the stored preferences).
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/TypeRegistry.h"  // Required for: SettingsRecord
#include "runtime/Singleton.h"

namespace Kavo::Source::Cars {

class CarConfig;

class CarsContainer : public Platform::SettingsRecord {
public:
    // The car driven when nothing else is set.
    CarConfig* defaultPlayerCar = nullptr;
    // Every player car, in garage order.
    std::vector<CarConfig*> allCars;

    // First car whose carName is tag; ArgumentOutOfRangeException("tag") when none.
    CarConfig* GetConfig(std::string_view tag) const;
    // Index of the first car named like config / tag; the same error when none.
    int GetConfigID(const CarConfig& config) const;
    int GetConfigID(std::string_view tag) const;
    // The car after / before currentConfig, wrapping at the ends.
    CarConfig* GetNextConfig(const CarConfig& currentConfig) const;
    CarConfig* GetPreviousConfig(const CarConfig& currentConfig) const;
};

// Scene singleton: the chosen player car, put on the player's car when the scene starts.
class PlayerCarConfigs : public Kavo::Global::System::Singleton<PlayerCarConfigs> {
public:
    static constexpr const char* kLastPlayerCarKey = "LastPlayerCarTag";

    CarsContainer* configsContainer = nullptr;

    // Stored "LastPlayerCarTag"; defaults to the name of the player car's present configuration.
    std::string LastPlayerCarTag() const;
    void SetLastPlayerCarTag(std::string_view tag);
    // Cached; on first use the container's car for LastPlayerCarTag. A stored name missing from the
    // list falls back to defaultPlayerCar with a logged warning, so an old save keeps working.
    CarConfig* CurrentCarConfig();
    void SetCurrentCarConfig(CarConfig* config) { _currentCarConfig = config; }
    CarsContainer* GetContainer() const { return configsContainer; }

    // Puts CurrentCarConfig on the player's car.
    void Awake() override;
    // Makes the scene catalogue's default car the fallback of cars without a configuration (found
    // through Instance(), so the order in which the catalogue and the cars wake does not matter).
    static void InstallDefaultConfigSource();

private:
    CarConfig* _currentCarConfig = nullptr;
};

}  // namespace Kavo::Source::Cars
