#include "samples/ai/GeneralAISettings.h"

#include "platform/engine/Log.h"

namespace AI {

const GeneralAISettings& GeneralAISettings::Current() {
    if (const GeneralAISettings* record = Instance()) return *record;
    static const GeneralAISettings defaults;
    static bool told = false;
    if (!told) {
        told = true;
        Platform::Log::Error("resources/GeneralAISettings.json is missing or bad: AIs use built-in settings");
    }
    return defaults;
}

}  // namespace AI
