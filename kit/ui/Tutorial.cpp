#include "kit/ui/Tutorial.h"

#include "kit/input/DInput.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace Tessel::UI {

void Tutorial::Update() {
    if (Platform::Input::AnyKey() || Utilities::DInput::IsMousePressing()) Confirm();
}

void Tutorial::Confirm() {
    if (Core::GameStateMachine* machine = StateMachine()) machine->Push<Core::RunningState>();
    Platform::Destroy(GetSceneObject());
}

}  // namespace Tessel::UI
