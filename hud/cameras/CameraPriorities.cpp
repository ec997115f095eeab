/*
 * Changes a virtual camera's priority at a chosen moment. The three components differ only in
 * their trigger, which is the run state, the win state or a delay, and all pass their number to
 * one shared helper. The helper looks the camera up at that moment, and the value stays until
 * something else writes it.
 */
#include "hud/cameras/CameraPriorities.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/vcam/VirtualCamera.h"

namespace Kavo::Source::Cars {

void Detail::SetOwnCameraPriority(const Platform::Component& owner, const char* componentName, int priority) {
    auto* camera = owner.GetComponent<Platform::VirtualCamera>();
    if (!camera) {
        // The state machine swallows what its subscribers throw, so say it here.
        Platform::Log::Error("{0} on '{1}': no VirtualCamera on the object to set priority {2} on", componentName,
                             owner.GetSceneObject()->Name(), priority);
        return;
    }
    camera->priority = priority;
}

void SetCameraPriorityOnGameRun::OnGameRun() {
    Detail::SetOwnCameraPriority(*this, "SetCameraPriorityOnGameRun", _priority);
}

void SetCameraPriorityOnGameWin::OnGameWin() {
    Detail::SetOwnCameraPriority(*this, "SetCameraPriorityOnGameWin", _priority);
}

void SetCameraPriorityAfter::Start() { SetPriorityLater(); }

Platform::Task SetCameraPriorityAfter::SetPriorityLater() {
    // The wait comes before the lookup, so a camera added to the object in the meantime is still
    // found.
    co_await Platform::WaitSeconds{_after};
    Detail::SetOwnCameraPriority(*this, "SetCameraPriorityAfter", _priority);
}

}  // namespace Kavo::Source::Cars
