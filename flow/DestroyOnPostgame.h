#pragma once
// Destroys its own scene object a while after the level is won or lost.
#include "flow/GameStateMachineUser.h"

namespace Tessel {

class DestroyOnPostgame : public Core::GameStateMachineUser {
public:
    // Seconds of game time between the outcome and the destruction.
    float _delay = 0.0f;

    void OnGameWin() override { DestroySelf(); }
    void OnGameLose() override { DestroySelf(); }

private:
    void DestroySelf();
};

}  // namespace Tessel
