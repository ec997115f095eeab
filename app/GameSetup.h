#pragma once
// What every executable of the game does before its first scene: register the types that data files
// name, and add the engine's facilities in the order their frame hooks must run.
#include "platform/engine/Engine.h"

namespace App {

// Registers every subsystem's component and record types with the global type registry. Idempotent.
void RegisterGameTypes();

// Adds the facilities: tweens before cameras (late tweens must move targets before the camera brain
// reads them), physics, the launch bookkeeping, saves, the game's overlay panels. Rendering, UI and
// audio are added by the host.
void InstallGameSystems(Platform::Engine& engine);

}  // namespace App
