#pragma once
// Points a virtual camera at the player's car when it starts: follow and/or look-at, as set.
#include "platform/engine/Component.h"

namespace Kavo::Source::Cars {

// Beside a virtual camera. Without a virtual camera or a player car it silently does nothing.
class CameraPlayerAutoFollow : public Platform::Component {
public:
    bool _follow = false;  // the camera's follow target becomes the player car
    bool _lookAt = false;  // the camera's look-at target becomes the player car

    void Start() override;
};

}  // namespace Kavo::Source::Cars
