#include "flow/GameStateMachine.h"

#include <algorithm>

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"

namespace Tessel::Core {

bool GameStateMachine::IsStatePossible(const GameState& newState) const {
    if (_states.empty()) return true;
    const GameState& last = *_states.back();
    if (!newState.CanRepeat() && last.Type() == newState.Type()) return false;
    if (last.Is<SceneLoading>()) return false;
    if (last.Is<LoseState>() && newState.Is<WinState>()) return false;
    if (last.Is<WinState>() && newState.Is<LoseState>()) return false;
    return true;
}

void GameStateMachine::Push(std::unique_ptr<GameState> newState) {
    if (!newState) throw Platform::ArgumentNullException("newState");
    if (!IsStatePossible(*newState)) {
        Platform::Log::Error("{0} can't go after {1}", newState->ToString(), Last()->ToString());
        return;
    }
    // Subclasses count as outcomes too, hence dynamic_cast rather than exact-class matching.
    if (dynamic_cast<WinState*>(newState.get()) || dynamic_cast<LoseState*>(newState.get())) IsGameFinished = true;
    GameState* state = newState.get();
    Append(std::move(newState));
    state->Action();
    Emit(state->Type());
    Emit(typeid(GameState));
}

void GameStateMachine::PushSafely(std::unique_ptr<GameState> newState) {
    if (!newState) throw Platform::ArgumentNullException("newState");
    if (!IsStatePossible(*newState)) return;
    if (_states.empty()) throw Platform::InvalidOperationException(newState->ToString() + " can't be the first!");
    const std::type_index type = newState->Type();
    Append(std::move(newState));
    Emit(type);
    Emit(typeid(GameState));
}

void GameStateMachine::Append(std::unique_ptr<GameState> state) {
    // Room for a race's worth of states at once, so a push mid-race does not grow the history.
    if (_states.capacity() == 0) _states.reserve(64);
    _states.push_back(std::move(state));
}

void GameStateMachine::Subscribe(std::type_index stateClass, const std::function<void()>& action,
                                 Platform::SceneObject* owner) {
    _subscribersMap[stateClass].items.push_back(Subscriber{owner, action});
}

void GameStateMachine::Emit(std::type_index stateClass) {
    auto it = _subscribersMap.find(stateClass);
    if (it == _subscribersMap.end()) return;
    SubscriberList& list = it->second;
    ++list.walking;
    // The size is read again each step, so subscribers appended by a callback are reached too.
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        Subscriber& s = list.items[i];
        if (!s.action) {
            list.hasEmpty = true;
            continue;
        }
        try {
            s.action();
        } catch (...) {
            // One failing subscriber must not keep the others from hearing about the change.
        }
    }
    // Empty actions leave the list only when no walk of it (outer or nested) holds an index into it.
    if (--list.walking == 0 && list.hasEmpty) {
        std::erase_if(list.items, [](const Subscriber& s) { return !s.action; });
        list.hasEmpty = false;
    }
}

std::vector<std::string> GameStateMachine::PushedStatesNames() const {
    std::vector<std::string> names;
    names.reserve(_states.size());
    for (const auto& s : _states) names.push_back(s ? s->ToString() : std::string());
    return names;
}

std::size_t GameStateMachine::SubscriberCount(std::type_index stateClass) const {
    auto it = _subscribersMap.find(stateClass);
    return it == _subscribersMap.end() ? 0 : it->second.items.size();
}

namespace {
std::vector<GameStateMachine*>& EnabledMachines() {
    static std::vector<GameStateMachine*> machines;
    return machines;
}
}  // namespace

const std::vector<GameStateMachine*>& GameStateMachine::Enabled() { return EnabledMachines(); }

void GameStateMachine::OnEnable() { EnabledMachines().push_back(this); }

void GameStateMachine::OnDisable() { std::erase(EnabledMachines(), this); }

void GameStateMachine::Start() {
    switch (_startState) {
        case CommonGameState::Awaiting: Push<AwaitingState>(); break;
        case CommonGameState::Running: Push<RunningState>(); break;
        case CommonGameState::None: break;
    }
}

void GameStateMachine::Update() {
    // The debug win decides a race that is not decided yet. Pushed after the outcome, it would count a
    // second win (or a win after a loss) whenever a car shifted in between, which the transition rule
    // then allows: one race, two levels passed.
    if (Platform::Input::GetKeyDown(Platform::KeyCode::Space) && !IsGameFinished) Push<WinState>();
}

}  // namespace Tessel::Core
