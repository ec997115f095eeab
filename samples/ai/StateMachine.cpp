/*
 * Each Tick looks for the first transition whose condition holds, lets SetState carry it out, and
 * then ticks whatever state is current, so a state entered in a Tick is also ticked in it.
 * Transitions are filed by the type of the state they leave, and _currentTransitions points at the
 * list for the current state's type or at a shared empty one. States are held as plain pointers,
 * so their owner must keep them alive.
 */
#include "samples/ai/StateMachine.h"

#include <typeinfo>

#include "platform/engine/Errors.h"
#include "platform/engine/Time.h"

StateMachine::StateMachine(float decisionDelay)
    : _currentTransitions(&EmptyTransitions()), _decisionDelay(decisionDelay) {}

const std::vector<StateMachine::Transition>& StateMachine::EmptyTransitions() {
    static const std::vector<Transition> empty;
    return empty;
}

void StateMachine::AddTransition(AIState* from, AIState* to, std::function<bool()> predicate) {
    if (!from) throw Platform::ArgumentNullException("from");
    if (!to) throw Platform::ArgumentNullException("to");
    // operator[] creates the list on first use; the current list pointer stays valid (node-based map).
    _transitions[std::type_index(typeid(*from))].emplace_back(from, to, std::move(predicate));
}

void StateMachine::AddAnyTransition(AIState* state, std::function<bool()> predicate) {
    if (!state) throw Platform::ArgumentNullException("state");
    _anyTransitions.emplace_back(nullptr, state, std::move(predicate));
}

void StateMachine::SetState(AIState* newState) {
    if (!newState) throw Platform::ArgumentNullException("newState");
    // Checked before the delay, so asking for the current state neither restarts it nor uses up a
    // decision.
    if (newState == _currentState) return;
    if (_decisionDelay > 0) {
        const float now = Platform::Time::TimeSeconds();
        // An early request is dropped, not queued: with a delay of 0.5, a switch at time 2.0 turns
        // requests away until 2.5.
        if (now < _timeOfNextPossibleDecision) return;
        _timeOfNextPossibleDecision = now + _decisionDelay;
    }
    if (_currentState) _currentState->OnExit();
    _currentState = newState;
    auto found = _transitions.find(std::type_index(typeid(*newState)));
    // Add a state's transitions before entering it: if its type has no list yet, the empty one
    // stays in use until the next switch.
    _currentTransitions = found != _transitions.end() ? &found->second : &EmptyTransitions();
    _currentState->OnEnter();
}

void StateMachine::Tick() {
    if (const Transition* t = GetTransition()) SetState(t->To);
    if (_currentState) _currentState->Tick();
}

const StateMachine::Transition* StateMachine::GetTransition() const {
    // These are tried first, so one that holds wins over the current state's own transitions.
    for (const Transition& t : _anyTransitions)
        if (t.Condition && t.Condition()) return &t;
    // States of one type share a list, as SampleAI's three LambdaStates do, so From has to be
    // compared too.
    for (const Transition& t : *_currentTransitions)
        if (t.From == _currentState && t.Condition && t.Condition()) return &t;
    return nullptr;
}
