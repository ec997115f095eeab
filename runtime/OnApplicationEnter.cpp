/*
 * Copies both fields to the application in Awake; later edits are not reapplied here.
 */
#include "runtime/OnApplicationEnter.h"

namespace Kavo::Global::Events {

void OnApplicationEnter::Awake() {
    Platform::Application::SetCursorLock(cursorLockMode);
    Platform::Application::SetTargetFrameRate(targetFrameRate);
}

}  // namespace Kavo::Global::Events
