/*
 * Polls the current frame's input on each update and invokes the wired action for every touch or
 * key press that qualifies.
 */
#include "kit/input/DoActionOnKeyDown.h"
#include "kit/input/DoActionOnTap.h"

namespace Tessel::Common {

void DoActionOnTap::Update() {
    for (const Platform::Touch& touch : Platform::Input::State().Touches())
        if (touch.phase == Platform::TouchPhase::Began) action.Invoke();
}

void DoActionOnKeyDown::Update() {
    if (Platform::Input::GetKeyDown(keyCode)) action.Invoke();
}

}  // namespace Tessel::Common
