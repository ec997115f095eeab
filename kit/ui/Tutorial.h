#pragma once
// The tutorial overlay: the first key or press starts the race and removes the overlay.
#include "flow/GameStateMachineUser.h"

namespace Tessel::UI {

class Tutorial : public Core::GameStateMachineUser {
public:
    // Confirms when any key is held or the pointer is pressed.
    void Update() override;
    // Pushes a RunningState on the scene's machine and destroys the overlay's object (end of frame).
    void Confirm();
};

}  // namespace Tessel::UI
