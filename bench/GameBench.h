#pragma once
// What the game's benchmarks share: the game's systems on an engine as the executable installs them
// headless, and telling a steady frame from one with an event in it.
#include <cstddef>
#include <cstdint>

#include "app/GameSetup.h"
#include "platform/engine/Engine.h"
#include "platform/render/WindowHost.h"

namespace Bench {

// The game's systems and the platform's without a window (`width` x `height` for drawing off screen;
// 0 keeps the host's default). The caller adds its players and the scene manager after.
inline void InstallHeadlessGame(Platform::Engine& engine, int width = 0, int height = 0) {
    App::InstallGameSystems(engine);
    Platform::HostOptions host;
    host.headless = true;
    if (width > 0) host.width = width;
    if (height > 0) host.height = height;
    Platform::InstallPlatformSystems(engine, host);
}

// Taken before a step: afterwards, Event() tells whether the frame had a tap or a key, or created,
// destroyed or switched on anything; such frames may allocate, steady ones must not.
class FrameWatch {
public:
    explicit FrameWatch(const Platform::Engine& engine)
        : objects_(engine.ActiveScene()->ObjectCount()), enables_(engine.EnableCount()) {}
    bool Event(Platform::Engine& engine) const {
        const Platform::InputState& input = engine.GetInput();
        return input.GetMouseButtonDown(0) || input.GetMouseButtonUp(0) || input.AnyKeyDown() ||
               engine.ActiveScene()->ObjectCount() != objects_ || engine.EnableCount() != enables_;
    }

private:
    std::size_t objects_;
    std::uint64_t enables_;
};

}  // namespace Bench
