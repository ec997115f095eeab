#pragma once
// Opens the win window after a win and the lose window after a loss, each after its UISettings open
// delay in unscaled time. Both start hidden every time the component is enabled.
#include "flow/GameStateMachineUser.h"
#include "platform/engine/SceneObject.h"

namespace Tessel::UI {

class GameFinishWindowsSwitcher : public Core::GameStateMachineUser {
public:
    Platform::Ref<Platform::SceneObject> _winWindow;
    Platform::Ref<Platform::SceneObject> _loseWindow;

    // Hides both windows and subscribes anew to WinState and LoseState; subscriptions are never undone
    // (each checks that this component is still there).
    void OnEnable() override;
};

}  // namespace Tessel::UI
