#include "kit/ui/Tutorial.h"

#include "kit/input/DInput.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace Tessel::UI {

void Tutorial::Update() {
    // A finger counts as much as the mouse: the window host passes real touches, not mouse copies.
    if (Platform::Input::AnyKey() || Utilities::DInput::IsPointerPressing()) Confirm();
}

void Tutorial::Confirm() {
    if (Core::GameStateMachine* machine = StateMachine()) machine->Push<Core::RunningState>();
    Platform::Destroy(GetSceneObject());
}

}  // namespace Tessel::UI
