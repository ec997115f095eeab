#pragma once
// Fires an editor-wired event list once per finger that touched down this frame.
#include "platform/engine/Component.h"
#include "platform/engine/EventList.h"

namespace Tessel::Common {

class DoActionOnTap : public Platform::Component {
public:
    Platform::EventList action;

    // Invokes `action` once for each touch in its began phase this frame.
    void Update() override;
};

}  // namespace Tessel::Common
