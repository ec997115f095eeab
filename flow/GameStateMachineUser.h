#pragma once
// Base of components that react to the scene's game states through overridable hooks. The hooks are
// bound once per found machine, at creation or at the first use of StateMachine(), whichever comes
// first; a component bound after a state was pushed does not hear that earlier state.
#include "flow/GameStateMachine.h"
#include "platform/engine/Object.h"
#include "runtime/SmartScript.h"

namespace Tessel::Core {

class GameStateMachineUser : public Tessel::SmartScript {
public:
    // Creation: binds the hooks unless a machine is bound already. Overrides call this first.
    void Awake() override;

    // An AwaitingState was pushed.
    virtual void OnGameAwait() {}
    // A RunningState was pushed.
    virtual void OnGameRun() {}
    // A ChestState was pushed.
    virtual void OnChest() {}
    // A GearSwitchState was pushed; StateMachine()->Last() is that state.
    virtual void OnGearSwitchState() {}
    // A PauseState was pushed.
    virtual void OnGamePause() {}
    // A WinState was pushed.
    virtual void OnGameWin() {}
    // A LoseState was pushed.
    virtual void OnGameLose() {}
    // A SceneLoading was pushed: the level is being left.
    virtual void OnPostgame() {}
    // A WinState or a LoseState was pushed; runs after this component's OnGameWin / OnGameLose.
    virtual void OnGameFinish() {}

    // The scene's machine, found (and bound to) when the cached one is absent; null only when none
    // exists and runtime creation is switched off.
    GameStateMachine* StateMachine();

protected:
    Platform::Ref<GameStateMachine> _gameStateMachine;

private:
    void FindAndBind();
};

}  // namespace Tessel::Core
