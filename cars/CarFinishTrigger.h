#pragma once
// The finish line: the first car through its trigger decides the level (the player's car wins, the
// opponent's loses), once; the player's crossing, first or second, brings in the finish camera.
#include "flow/GameStateMachineUser.h"

namespace Kavo::Source::Cars {

class CarFinishTrigger : public Tessel::Core::GameStateMachineUser {
public:
    // Blend time of the switch to the finish camera, seconds.
    static constexpr float kFinishBlendTime = 0.7f;

    // The level's result counts as taken: later crossings push nothing.
    void OnAnyEnter() { _pushed = true; }
    // True once a result was pushed or declared taken.
    bool Pushed() const { return _pushed; }
    // Brain blend 0.7 s, main race camera off, finish camera on.
    void SwitchCamera();

    void OnTriggerEnter(Platform::Collider& other) override;

private:
    bool _pushed = false;
};

}  // namespace Kavo::Source::Cars
