#pragma once
// Who films the race: the scene's brain and main race camera, the finish camera and the marker it
// films. The finish line switches to the finish camera through these.
#include "platform/engine/Component.h"
#include "platform/vcam/VirtualCamera.h"  // Required for: the brain and camera handles callers use
#include "runtime/Singleton.h"

namespace Kavo::Source::Cars {

// Scene singleton (VirtualCameras::Instance()) holding the brain and the main race camera.
class VirtualCameras : public Kavo::Global::System::Singleton<VirtualCameras> {
public:
    Platform::Ref<Platform::CameraBrain> brain;    // on the real camera; owns the default blend time
    Platform::Ref<Platform::VirtualCamera> main;   // the main race virtual camera
};

// Marker on the finish line's object; the finish camera follows and looks at it. Found through Refs.
class CarFinishTag : public Platform::Component {};

// Beside the finish virtual camera; found through Refs. At creation it aims its camera at the
// registered CarFinishTag (required: NullReferenceException "CarFinishTag" without one).
class FinishVCam : public Platform::Component {
public:
    // The finish virtual camera; when left empty, the VirtualCamera on this object.
    Platform::Ref<Platform::VirtualCamera> virtualCamera;

    // The finish virtual camera, or nullptr when there is none.
    Platform::VirtualCamera* Camera() const;

    void Awake() override;
};

}  // namespace Kavo::Source::Cars
