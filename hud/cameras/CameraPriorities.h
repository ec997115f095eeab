#pragma once
// Which virtual camera leads in which phase of the race: each of these sits beside a virtual camera
// and raises (or lowers) its priority at one moment; the brain lets the highest active one lead.
#include "flow/GameStateMachineUser.h"
#include "platform/engine/Component.h"
#include "platform/tasks/Task.h"

namespace Platform {
class VirtualCamera;
}

namespace Kavo::Source::Cars {

namespace Detail {
// Writes `priority` to the VirtualCamera on `owner`'s object; logs an error naming the object and the
// component when there is none.
void SetOwnCameraPriority(const Platform::Component& owner, const char* componentName, int priority);
}  // namespace Detail

// Sets its camera's priority when the race starts (RunningState).
class SetCameraPriorityOnGameRun : public Tessel::Core::GameStateMachineUser {
public:
    int _priority = 0;

    void OnGameRun() override;
};

// Sets its camera's priority when the level is won (WinState).
class SetCameraPriorityOnGameWin : public Tessel::Core::GameStateMachineUser {
public:
    int _priority = 0;

    void OnGameWin() override;
};

// Sets its camera's priority `_after` seconds of game time after the component starts.
class SetCameraPriorityAfter : public Platform::Component {
public:
    int _priority = 0;
    float _after = 0.0f;  // seconds of scaled game time

    void Start() override;

private:
    Platform::Task SetPriorityLater();
};

}  // namespace Kavo::Source::Cars
