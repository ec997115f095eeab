#pragma once
// UI timing settings, loaded once from data/resources/UISettings.json.
#include "runtime/SingletonData.h"

namespace Tessel::UI {

class UISettings : public Utilities::SingletonData<UISettings> {
public:
    float winWindowOpenDelay = 1.0f;   // seconds of unscaled time before the win window opens
    float loseWindowOpenDelay = 1.0f;  // seconds of unscaled time before the lose window opens
};

}  // namespace Tessel::UI
