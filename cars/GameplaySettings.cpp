#include "cars/GameplaySettings.h"

#include "platform/engine/Log.h"
#include "runtime/Facades.h"

Tessel::Gameplay::GameplaySettings* Tessel::Utilities::SettingsFacade::_gameData() {
    return Tessel::Gameplay::GameplaySettings::Instance();
}

namespace Tessel::Gameplay {

GameplaySettings& GameplaySettings::Current() {
    if (GameplaySettings* loaded = Utilities::SettingsFacade::_gameData()) return *loaded;
    // Installed as the instance so later reads do not look for the file again every time.
    static GameplaySettings defaults;
    Platform::Log::Error("GameplaySettings: data/resources/GameplaySettings.json is missing or bad; using built-in defaults");
    SetInstance(&defaults);
    return defaults;
}

}  // namespace Tessel::Gameplay
