#pragma once
// A finite-state machine for non-player characters. Transitions are registered per source state and
// looked up by the source's runtime type; any-state transitions are examined before the current
// state's own; a decision delay limits how often the state may change.
//
// The machine does not own its states: whoever builds it keeps them alive as long as the machine.
#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "samples/ai/AIState.h"

class StateMachine {
public:
    struct Transition {
        Transition(AIState* from, AIState* to, std::function<bool()> condition)
            : Condition(std::move(condition)), To(to), From(from) {}
        const std::function<bool()> Condition;
        AIState* const To;
        AIState* const From;  // null for any-state transitions
    };

    // decisionDelay: least seconds of game time between two changes; 0 or less, no limit.
    explicit StateMachine(float decisionDelay = 0.0f);

    AIState* CurrentState() const { return _currentState; }

    // From `from` to `to` when `predicate` holds. States of one type share one list; each entry keeps
    // its own source, so two states of a type take only their own transitions.
    void AddTransition(AIState* from, AIState* to, std::function<bool()> predicate);
    // To `state` from whatever state is current when `predicate` holds; examined first, in order.
    void AddAnyTransition(AIState* state, std::function<bool()> predicate);

    // Exits the current state and enters `newState`, unless it is current already or the decision
    // delay has not run out (then the change is dropped, not queued). Throws ArgumentNullException
    // for a null state.
    void SetState(AIState* newState);

    // One step: takes at most one transition, then ticks the current state (so a state is ticked in
    // the step that entered it).
    void Tick();

    // The shared list of states without transitions.
    static const std::vector<Transition>& EmptyTransitions();

private:
    const Transition* GetTransition() const;

    std::unordered_map<std::type_index, std::vector<Transition>> _transitions;
    std::vector<Transition> _anyTransitions;
    // Points into _transitions (its nodes never move) or at EmptyTransitions().
    const std::vector<Transition>* _currentTransitions;
    AIState* _currentState = nullptr;
    float _decisionDelay;
    float _timeOfNextPossibleDecision = 0.0f;
};
