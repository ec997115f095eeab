/*
 * Finds player cars by name, steps through them in a ring and restores the car last driven. At
 * wake the stored name goes through GetConfig to a configuration, which is cached and handed to
 * the player's car. Storing the name and setting the cached configuration are separate calls, and
 * neither triggers the other.
 */
#include "progression/CarsContainer.h"

#include "cars/Car.h"
#include "cars/CarConfig.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/save/PlayerPrefs.h"

namespace Kavo::Source::Cars {

CarConfig* CarsContainer::GetConfig(std::string_view tag) const {
    for (CarConfig* c : allCars)
        if (c && c->carName == tag) return c;
    throw Platform::ArgumentOutOfRangeException("tag", "no player car named '" + std::string(tag) + "' (Parameter 'tag')");
}

int CarsContainer::GetConfigID(const CarConfig& config) const { return GetConfigID(config.carName); }

int CarsContainer::GetConfigID(std::string_view tag) const {
    // A null slot does not match but keeps its place, so the result indexes allCars directly.
    for (std::size_t i = 0; i < allCars.size(); ++i)
        if (allCars[i] && allCars[i]->carName == tag) return static_cast<int>(i);
    throw Platform::ArgumentOutOfRangeException("tag", "no player car named '" + std::string(tag) + "' (Parameter 'tag')");
}

CarConfig* CarsContainer::GetNextConfig(const CarConfig& currentConfig) const {
    const int n = static_cast<int>(allCars.size());
    // GetConfigID throws on an empty list before the remainder by n = 0 is taken. With 4 cars,
    // index 3 gives (3 + 1) % 4 = 0.
    return allCars[static_cast<std::size_t>((GetConfigID(currentConfig) + 1) % n)];
}

CarConfig* CarsContainer::GetPreviousConfig(const CarConfig& currentConfig) const {
    const int n = static_cast<int>(allCars.size());
    // Adding n keeps the left side from going negative at index 0: with 4 cars, (0 + 4 - 1) % 4 =
    // 3.
    return allCars[static_cast<std::size_t>((GetConfigID(currentConfig) + n - 1) % n)];
}

std::string PlayerCarConfigs::LastPlayerCarTag() const {
    std::string fallback;
    // The configuration already on the car wins over the container's default.
    if (PlayerCar* player = PlayerCar::Instance())
        if (CarConfig* config = player->carConfig ? player->carConfig
                                                  : (configsContainer ? configsContainer->defaultPlayerCar : nullptr))
            fallback = config->carName;
    return Platform::PlayerPrefs::GetString(kLastPlayerCarKey, fallback);
}

void PlayerCarConfigs::SetLastPlayerCarTag(std::string_view tag) { Platform::PlayerPrefs::SetString(kLastPlayerCarKey, tag); }

CarConfig* PlayerCarConfigs::CurrentCarConfig() {
    if (_currentCarConfig) return _currentCarConfig;
    if (!configsContainer) return nullptr;
    const std::string tag = LastPlayerCarTag();
    try {
        _currentCarConfig = configsContainer->GetConfig(tag);
    } catch (const Platform::ArgumentOutOfRangeException&) {
        Platform::Log::Warning("PlayerCarConfigs: stored car '{0}' is not in the player car list; driving '{1}'", tag,
                               configsContainer->defaultPlayerCar ? configsContainer->defaultPlayerCar->carName
                                                                  : std::string("none"));
        // The fallback is cached but not stored, so the old name stays in the preferences.
        _currentCarConfig = configsContainer->defaultPlayerCar;
    }
    return _currentCarConfig;
}

void PlayerCarConfigs::InstallDefaultConfigSource() {
    // Through the scene singleton, whichever of the catalogue and the car wakes first.
    Car::DefaultConfigSource() = []() -> CarConfig* {
        PlayerCarConfigs* configs = Instance();
        return configs && configs->configsContainer ? configs->configsContainer->defaultPlayerCar : nullptr;
    };
}

void PlayerCarConfigs::Awake() {
    if (CarConfig* current = CurrentCarConfig())
        if (PlayerCar* player = PlayerCar::Instance()) player->SetConfig(current);
}

}  // namespace Kavo::Source::Cars
