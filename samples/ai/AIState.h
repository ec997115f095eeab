#pragma once
// A state of an AI state machine: entered, ticked each step while current, exited.
#include <string>

class AIState {
public:
    virtual ~AIState() = default;

    // Human-readable label for debugging; empty by default (the label then shows the type).
    const std::string& Commentary() const { return _commentary; }

    virtual void OnEnter() = 0;
    virtual void Tick() = 0;
    virtual void OnExit() = 0;

protected:
    AIState() = default;
    explicit AIState(std::string commentary) : _commentary(std::move(commentary)) {}

    std::string _commentary;
};
