#pragma once
// The game as the executable sets it up headless, on a test host's engine: its types, its systems, the
// platform's systems without a window, the scene manager, and the process-wide registries emptied of
// what an earlier test left. Tests of real scenes from data/ start here.
#include "app/GameSetup.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/WindowHost.h"
#include "runtime/Refs.h"
#include "runtime/ZellCacheCore.h"

namespace GameTesting {

inline void InstallHeadlessGame(Platform::Engine& engine) {
    App::RegisterGameTypes();
    App::InstallGameSystems(engine);
    Platform::HostOptions options;
    options.headless = true;
    Platform::InstallPlatformSystems(engine, options);
    Platform::SceneManager::Install(engine);
    Kavo::Global::Cache::ZellCacheCore::Reset();
    ::Source::Code::References::Refs::Reset();
}

}  // namespace GameTesting
