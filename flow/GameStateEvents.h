#pragma once
// Re-publishes three state hooks as events, for car code that is not bound to the machine itself
// (found through the reference registry: Refs::Get<GameStateEvents>()).
#include "flow/GameStateMachineUser.h"
#include "platform/engine/Event.h"

namespace Kavo::Source::Cars {

class GameStateEvents : public Tessel::Core::GameStateMachineUser {
public:
    // The race started (RunningState pushed).
    Platform::Event<> OnGameWasRun;
    // The player won (WinState pushed).
    Platform::Event<> OnGameWasWin;
    // The player lost (LoseState pushed).
    Platform::Event<> OnGameWasLose;

    void OnGameRun() override { OnGameWasRun.Invoke(); }
    void OnGameWin() override { OnGameWasWin.Invoke(); }
    void OnGameLose() override { OnGameWasLose.Invoke(); }
};

}  // namespace Kavo::Source::Cars
