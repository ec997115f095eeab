#pragma once
// The scene's game state machine: an append-only history of states and subscriptions per exact state
// class. A push notifies the subscribers of the pushed class, then those of GameState (every change).
// Subscriptions live as long as the machine; there is no unsubscribe. Main thread only.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "flow/GameState.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace Tessel::Core {

template <class T>
concept GameStateClass = std::is_base_of_v<GameState, T>;

// One subscription: the owner is recorded for inspection only, the machine never reads it.
struct Subscriber {
    Platform::Ref<Platform::SceneObject> owner;
    std::function<void()> action;
};

class GameStateMachine : public Platform::Component {
public:
    // Which state to push when the scene starts; set in the scene data.
    CommonGameState _startState = CommonGameState::None;
    // Turns true when Push accepts a WinState or a LoseState (or a subclass of either); nothing resets it.
    bool IsGameFinished = false;

    // The normal way to change state: a refused transition is logged as "{0} can't go after {1}" and
    // changes nothing. Throws ArgumentNullException "newState" for a null state.
    void Push(std::unique_ptr<GameState> newState);
    // Push(std::make_unique<T>(args...)): machine.Push<WinState>(), machine.Push<GearSwitchState>(true).
    template <GameStateClass T, class... A>
    void Push(A&&... args) {
        Push(std::make_unique<T>(std::forward<A>(args)...));
    }
    // Quiet variant: a refused transition is dropped silently; neither Action nor IsGameFinished is
    // touched. Throws InvalidOperationException "{0} can't be the first!" on an empty history.
    void PushSafely(std::unique_ptr<GameState> newState);
    template <GameStateClass T, class... A>
    void PushSafely(A&&... args) {
        PushSafely(std::make_unique<T>(std::forward<A>(args)...));
    }

    // The transition rule: only the newest entry is compared with the new state.
    bool IsStatePossible(const GameState& newState) const;

    // Subscribes `action` to each class in turn, first class first; On<GameState> hears every change.
    template <GameStateClass... Ts>
        requires(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 3)
    void On(std::function<void()> action, Platform::SceneObject* owner = nullptr) {
        (Subscribe(typeid(Ts), action, owner), ...);
    }
    // Calls the subscribers of exactly `stateClass`, in subscription order. Exceptions are swallowed;
    // subscribers added during the walk are reached in the same walk; empty actions are dropped.
    void Emit(std::type_index stateClass);
    template <GameStateClass T>
    void Emit() {
        Emit(typeid(T));
    }

    // History entries of exact class T; Count<GameState>() only counts bare GameState entries.
    template <GameStateClass T>
    int Count() const {
        int n = 0;
        for (const auto& s : _states) n += s->template Is<T>() ? 1 : 0;
        return n;
    }
    template <GameStateClass T>
    bool Was() const {
        for (const auto& s : _states)
            if (s->template Is<T>()) return true;
        return false;
    }
    template <GameStateClass T1, GameStateClass T2>
    bool WasAny() const {
        for (const auto& s : _states)
            if (s->template Is<T1>() || s->template Is<T2>()) return true;
        return false;
    }
    bool WasWin() const { return Was<WinState>(); }
    bool WasLose() const { return Was<LoseState>(); }

    bool IsEmpty() const { return _states.empty(); }
    // The newest entry, or null; valid while the machine lives.
    GameState* Last() const { return _states.empty() ? nullptr : _states.back().get(); }
    // ToString of every entry, oldest first.
    std::vector<std::string> PushedStatesNames() const;
    // The whole history, oldest first.
    const std::vector<std::unique_ptr<GameState>>& States() const { return _states; }
    // Subscriptions of exactly `stateClass` (dropped empty actions excluded once compacted).
    std::size_t SubscriberCount(std::type_index stateClass) const;

    // Pushes the start state once all of the scene's objects exist and have subscribed.
    void Start() override;
    // Kept in a list of the switched-on machines, so their users find one without a scene walk.
    void OnEnable() override;
    void OnDisable() override;
    // The switched-on machines, in the order they were switched on.
    static const std::vector<GameStateMachine*>& Enabled();
    // Development aid: Space pushes a WinState (subject to the usual rule).
    void Update() override;

private:
    struct SubscriberList {
        // A deque keeps a running subscriber in place while another is appended mid-walk.
        std::deque<Subscriber> items;
        int walking = 0;
        bool hasEmpty = false;
    };
    void Subscribe(std::type_index stateClass, const std::function<void()>& action, Platform::SceneObject* owner);
    void Append(std::unique_ptr<GameState> state);

    std::vector<std::unique_ptr<GameState>> _states;
    // Node-based: a list stays in place when a callback subscribes to a class not seen before.
    std::unordered_map<std::type_index, SubscriberList> _subscribersMap;
};

}  // namespace Tessel::Core
