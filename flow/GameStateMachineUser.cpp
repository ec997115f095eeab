#include "flow/GameStateMachineUser.h"

#include "runtime/LazySugar.h"

namespace Tessel::Core {

void GameStateMachineUser::Awake() {
    if (!_gameStateMachine) FindAndBind();
}

GameStateMachine* GameStateMachineUser::StateMachine() {
    if (!_gameStateMachine) FindAndBind();
    return _gameStateMachine.Get();
}

void GameStateMachineUser::FindAndBind() {
    // The one switched-on machine without a scene walk (every user binds as it wakes, and a level has
    // many); none or several go the lazy way, which reports duplicates and may create one.
    const std::vector<GameStateMachine*>& enabled = GameStateMachine::Enabled();
    GameStateMachine* machine = enabled.size() == 1 ? enabled.front() : Tessel::Utilities::LazySugar::FindLazy<GameStateMachine>();
    _gameStateMachine = machine;
    if (!machine) return;
    // Subscriptions outlive components (the machine has no unsubscribe): each hook checks, through a
    // handle, that this component still exists, and does nothing once it is destroyed.
    Platform::Ref<GameStateMachineUser> self(this);
    auto hook = [self](void (GameStateMachineUser::*fn)()) {
        return [self, fn] {
            if (GameStateMachineUser* user = self.Get()) (user->*fn)();
        };
    };
    machine->On<AwaitingState>(hook(&GameStateMachineUser::OnGameAwait));
    machine->On<RunningState>(hook(&GameStateMachineUser::OnGameRun));
    machine->On<ChestState>(hook(&GameStateMachineUser::OnChest));
    machine->On<PauseState>(hook(&GameStateMachineUser::OnGamePause));
    machine->On<WinState>(hook(&GameStateMachineUser::OnGameWin));
    machine->On<LoseState>(hook(&GameStateMachineUser::OnGameLose));
    machine->On<SceneLoading>(hook(&GameStateMachineUser::OnPostgame));
    machine->On<GearSwitchState>(hook(&GameStateMachineUser::OnGearSwitchState));
    machine->On<WinState, LoseState>(hook(&GameStateMachineUser::OnGameFinish));
}

}  // namespace Tessel::Core
