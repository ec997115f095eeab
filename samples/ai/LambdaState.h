#pragma once
// A state made of three callbacks; any of them may be empty (then that step does nothing).
#include <functional>
#include <string>

#include "samples/ai/AIState.h"

namespace Tessel {

class LambdaState : public AIState {
public:
    LambdaState(std::function<void()> onEnter, std::function<void()> tick, std::function<void()> onExit,
                std::string commentary = {})
        : AIState(std::move(commentary)), _onEnter(std::move(onEnter)), _tick(std::move(tick)), _onExit(std::move(onExit)) {}
    // Only a tick; entering and leaving do nothing.
    LambdaState(std::function<void()> tick, std::string commentary = {})
        : AIState(std::move(commentary)), _tick(std::move(tick)) {}

    void OnEnter() override { Call(_onEnter); }
    void Tick() override { Call(_tick); }
    void OnExit() override { Call(_onExit); }

private:
    static void Call(const std::function<void()>& f) {
        if (f) f();
    }

    std::function<void()> _onEnter;
    std::function<void()> _tick;
    std::function<void()> _onExit;
};

}  // namespace Tessel
