#pragma once
// Base of AI components: builds a state machine at creation and ticks it every frame, runs its own
// slower Tick every _tickDelay seconds, and can show its current state above itself. It stops for
// good when the game is won or lost, and while the settings switch AIs off.
#include <memory>
#include <string>
#include <vector>

#include "flow/GameStateMachineUser.h"
#include "platform/engine/Transform.h"
#include "samples/ai/FsmDebugLabel.h"
#include "samples/ai/StateMachine.h"

namespace Tessel {

class UnitHasher;

class AIBase : public Tessel::Core::GameStateMachineUser {
public:
    // Seconds between two calls of Tick(); negative: every frame.
    float _tickDelay = 1.0f;

    void Awake() override;
    void Update() override;
    void OnGameFinish() override;

    // The machine built by InitStateMachine (null before).
    ::StateMachine* Fsm() const { return _fsm.get(); }
    // The scene's enemy list, found (or made) at creation, for subclasses that hunt or avoid.
    UnitHasher* Hasher() const { return _hasher.Get(); }
    const FsmDebugLabel& StateLabel() const { return _stateLabel; }

    // Shorthand for _fsm->AddTransition(a, b, condition).
    void At(AIState* a, AIState* b, std::function<bool()> condition) { _fsm->AddTransition(a, b, std::move(condition)); }

    // The transform of the first unit of `units`, in their order, that is not this object, lies closer
    // than d and satisfies `predicate`; null when none. The first match, not the closest one.
    template <class Units, class Predicate>
    Platform::Transform* GetNearest(const Units& units, float d, Predicate&& predicate) const {
        const Platform::Vector3 here = GetTransform()->Position();
        for (auto* unit : units) {
            if (!Platform::IsAlive(unit) || unit->GetSceneObject() == GetSceneObject()) continue;
            Platform::Transform* t = unit->GetTransform();
            if (Platform::Vec::SqrMagnitude(t->Position() - here) < d * d && predicate(unit)) return t;
        }
        return nullptr;
    }

protected:
    // Builds _fsm, its states and transitions, and sets the first state.
    virtual void InitStateMachine() = 0;
    // Appended to the state label's text.
    virtual std::string GetAdditionalFsmDebugInfo() { return {}; }
    // The AI's own periodic step.
    virtual void Tick() {}

    // Keeps a state alive as long as this component (the machine holds plain pointers).
    template <class S, class... A>
    S* MakeState(A&&... args) {
        auto state = std::make_unique<S>(std::forward<A>(args)...);
        S* raw = state.get();
        _states.push_back(std::move(state));
        return raw;
    }

    std::unique_ptr<::StateMachine> _fsm;
    Platform::Ref<UnitHasher> _hasher;
    FsmDebugLabel _stateLabel;
    float _timeOfNextTick = 0.0f;

private:
    std::vector<std::unique_ptr<AIState>> _states;
};

}  // namespace Tessel
