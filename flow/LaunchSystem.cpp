#include "flow/LaunchSystem.h"

#include "flow/GameProgressionDatabase.h"
#include "kit/utilities/DMath.h"

namespace Tessel::Core {
namespace {
// Per process, not per engine: tests and tools may build several engines in one run.
bool g_launched = false;
}  // namespace

void LaunchSystem::OnSceneLoaded(Platform::Scene& /*scene*/) { _sceneLoaded = true; }

void LaunchSystem::OnInput() {
    // Deferred to the next frame's first phase: a boot scene loaded before the first frame would see a
    // frame delta of 0 and seed every launch alike.
    if (!_sceneLoaded || g_launched) return;
    RunOncePerLaunch();
}

bool LaunchSystem::RunOncePerLaunch() {
    if (g_launched) return false;
    g_launched = true;
    Databases::GameProgressionDatabase::ResetLevelsPerSession();
    Utilities::DMath::Init();
    return true;
}

bool LaunchSystem::HasLaunched() { return g_launched; }

void LaunchSystem::ResetLaunchGuard() { g_launched = false; }

}  // namespace Tessel::Core
