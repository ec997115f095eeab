#include "cars/GameplaySettings.h"

#include "platform/engine/Log.h"

namespace Tessel::Gameplay {

GameplaySettings& GameplaySettings::Current() {
    if (GameplaySettings* loaded = Instance()) return *loaded;
    // Installed as the instance so later reads do not look for the file again every time.
    static GameplaySettings defaults;
    Platform::Log::Error("GameplaySettings: data/resources/GameplaySettings.json is missing or bad; using built-in defaults");
    SetInstance(&defaults);
    return defaults;
}

}  // namespace Tessel::Gameplay
