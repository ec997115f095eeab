#pragma once
// The states of one level's flow. A state is identified by its exact class: a subclass is another
// state. Only GearSwitchState carries data.
#include <string>
#include "platform/engine/BlockPool.h"  // Required for: states from recycled memory
#include <typeindex>
#include <typeinfo>

namespace Tessel::Core {

// States come from the engine's block pool: a shift pushes one mid-race without a heap call.
class GameState : public Platform::Detail::Pooled {
public:
    GameState() = default;
    virtual ~GameState() = default;
    GameState(const GameState&) = default;
    GameState& operator=(const GameState&) = default;

    // The short class name ("WinState"), as logs and PushedStatesNames show it.
    virtual std::string ToString() const;
    // Whether the same class may be pushed right after itself; false unless a state says otherwise.
    virtual bool CanRepeat() const { return false; }
    // Run by GameStateMachine::Push right after the state joins the history; nothing by default.
    virtual void Action() {}

    // True when this state's exact class is T (a subclass of T does not count).
    template <class T>
    bool Is() const {
        return typeid(*this) == typeid(T);
    }
    // The exact class, the key subscriptions are made under.
    std::type_index Type() const { return typeid(*this); }
};

// The level is shown and waits for the player's first tap.
class AwaitingState : public GameState {};
// The race runs.
class RunningState : public GameState {};
// A reward-chest screen; declared for completeness, nothing in the game pushes it.
class ChestState : public GameState {};
// Paused; declared for completeness, nothing in the game pushes it.
class PauseState : public GameState {};
// The opponent finished first.
class LoseState : public GameState {};
// The player finished first.
class WinState : public GameState {};

// A car changed gear; many may follow each other.
class GearSwitchState : public GameState {
public:
    // `isPlayer`: the car that switched is the player's.
    explicit GearSwitchState(bool isPlayer) : IsPlayer(isPlayer) {}
    bool CanRepeat() const override { return true; }

    bool IsPlayer;
};

// The level is being left for another scene; nothing may follow it.
class SceneLoading : public GameState {};

// The state a machine pushes when its scene starts.
enum class CommonGameState : int { None = 0, Awaiting = 1, Running = 2 };

}  // namespace Tessel::Core
