#include "samples/ai/GeneralAISettings.h"

#include "platform/engine/Log.h"

namespace AI {

const GeneralAISettings& GeneralAISettings::Current() {
    if (const GeneralAISettings* record = Instance()) return *record;
    // Used from now on, so the missing file is not looked for again on every AI's every frame.
    static GeneralAISettings defaults;
    Platform::Log::Error("resources/GeneralAISettings.json is missing or bad: AIs use built-in settings");
    SetInstance(&defaults);
    return defaults;
}

}  // namespace AI
