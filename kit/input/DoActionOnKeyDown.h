#pragma once
// Fires an editor-wired event list when a key goes down.
#include "platform/engine/Component.h"
#include "platform/engine/EventList.h"
#include "platform/input/Input.h"

namespace Tessel::Common {

class DoActionOnKeyDown : public Platform::Component {
public:
    Platform::KeyCode keyCode = Platform::KeyCode::None;
    Platform::EventList action;

    // Invokes `action` in the frame `keyCode` went down.
    void Update() override;
};

}  // namespace Tessel::Common
