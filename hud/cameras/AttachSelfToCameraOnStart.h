#pragma once
// Rides along with the camera: at start, this object becomes a child of the scene's first camera.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Tessel {

class AttachSelfToCameraOnStart : public Platform::Component {
public:
    bool _isZeroLocalPosition = true;     // sit exactly at the camera
    Platform::Vector3 swift{0, 0, 0};     // local offset from the camera when _isZeroLocalPosition is off

    // Parents this object to the first camera in the scene (nothing happens without one).
    void Start() override;
};

}  // namespace Tessel
