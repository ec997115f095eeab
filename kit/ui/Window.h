#pragma once
// A window marker: how long to wait, in unscaled seconds, before the window is shown by a state change.
#include "platform/engine/Component.h"

namespace Tessel {

class Window : public Platform::Component {
public:
    float _openDelay = 0.0f;  // seconds of unscaled time

    float OpenDelay() const { return _openDelay; }

    // Lets the game-state activity toggler use the open delay of the window on an object (inactive
    // objects included) instead of its own delay. Idempotent; RegisterKitUiTypes calls it.
    static void InstallOpenDelayLookup();
};

}  // namespace Tessel
