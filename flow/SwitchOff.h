#pragma once
// Switches its own scene object off at one chosen moment of the level.
#include "flow/GameStateMachineUser.h"

namespace Tessel {

class SwitchOff : public Core::GameStateMachineUser {
public:
    // The moments this component can react to.
    enum class GameState : int { Awaiting = 0, Running = 1, Win = 2, Lose = 3, GameFinish = 4 };

    // Set in the scene data.
    GameState _on = GameState::Awaiting;

    void OnGameAwait() override { TrySwitchOff(GameState::Awaiting); }
    void OnGameRun() override { TrySwitchOff(GameState::Running); }
    void OnGameWin() override { TrySwitchOff(GameState::Win); }
    void OnGameLose() override { TrySwitchOff(GameState::Lose); }
    void OnGameFinish() override { TrySwitchOff(GameState::GameFinish); }

private:
    void TrySwitchOff(GameState moment) {
        if (moment == _on) GetSceneObject()->SetActive(false);
    }
};

}  // namespace Tessel
