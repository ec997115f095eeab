#pragma once
// Switches shared by every AI of a run: whether AIs think at all and whether they show their state.
#include <string>

#include "runtime/SingletonData.h"

namespace AI {

class GeneralAISettings : public Tessel::Utilities::SingletonData<GeneralAISettings> {
public:
    bool isAIEnabled = true;
    // AIs create a state label from debugCanvasTemplate; it shows while the developer overlay does.
    bool fsmDebugEnabled = false;
    // Template name (data/templates/<name>.json) of a small object holding a text label.
    std::string debugCanvasTemplate;
    float stuckSpeed = 0.5f;
    float farAwayCheckDelay = 2.0f;

    // The record of data/resources/GeneralAISettings.json, or built-in defaults (one error logged)
    // when the file is missing or bad.
    static const GeneralAISettings& Current();
};

}  // namespace AI
