#pragma once
// Work done once per run of the game, in the first frame after the first scene has loaded (before any
// Start of that scene): CompletedLevelsPerSession back to 0 and the random generator seeded from the
// stored launch counter. Add once to the game's engine: engine.AddSystem<LaunchSystem>().
#include "platform/engine/Engine.h"

namespace Tessel::Core {

class LaunchSystem : public Platform::EngineSystem {
public:
    void OnSceneLoaded(Platform::Scene& scene) override;
    // Runs the launch work when a scene has loaded; the frame delta time is set by then.
    void OnInput() override;

    // The launch work itself, guarded so it runs once per process; true when it ran now.
    static bool RunOncePerLaunch();
    // Whether the launch work already ran in this process.
    static bool HasLaunched();
    // Forgets that the launch work ran, as a new process would: tests, and tools that play many
    // launches in one process (the balancing simulator).
    static void ResetLaunchGuard();

private:
    bool _sceneLoaded = false;
};

}  // namespace Tessel::Core
