#include "hud/cameras/VirtualCameras.h"

#include "platform/engine/SceneObject.h"
#include "platform/vcam/VirtualCamera.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;

Platform::VirtualCamera* FinishVCam::Camera() const {
    if (Platform::VirtualCamera* camera = virtualCamera.Get()) return camera;
    return GetComponent<Platform::VirtualCamera>();
}

void FinishVCam::Awake() {
    // Keep the camera found on the object, so a later deactivation of this object does not lose it.
    if (!virtualCamera) virtualCamera = GetComponent<Platform::VirtualCamera>();
    CarFinishTag* tag = Refs::Get<CarFinishTag>();
    Platform::VirtualCamera* camera = Camera();
    if (!camera) {
        Platform::Log::Error("FinishVCam on '{0}': no virtual camera to aim at the finish", GetSceneObject()->Name());
        return;
    }
    camera->SetFollow(tag->GetTransform());
    camera->SetLookAt(tag->GetTransform());
}

}  // namespace Kavo::Source::Cars
