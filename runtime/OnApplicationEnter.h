#pragma once
// Applies the cursor lock and the frame-rate target when the game starts.
#include "platform/engine/Component.h"
#include "platform/engine/Time.h"  // Required for: Application::CursorLockMode

namespace Kavo::Global::Events {

class OnApplicationEnter : public Platform::Component {
public:
    Platform::Application::CursorLockMode cursorLockMode = Platform::Application::CursorLockMode::None;
    // Frames per second the game asks for; one frame lasts 1 / targetFrameRate seconds.
    int targetFrameRate = 75;

    // On creation: sets the engine's cursor lock and target frame rate.
    void Awake() override;
};

}  // namespace Kavo::Global::Events
