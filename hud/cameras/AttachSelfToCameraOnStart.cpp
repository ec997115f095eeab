/*
 * Reparents the object once, at start, and then places it relative to the camera.
 */
#include "hud/cameras/AttachSelfToCameraOnStart.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

namespace Tessel {

void AttachSelfToCameraOnStart::Start() {
    auto* camera = Platform::FindObjectOfType<Platform::Camera>();
    if (!camera) return;
    Platform::Transform* self = GetTransform();
    // The parent is set first, because the local position is measured from it.
    self->SetParent(camera->GetTransform());
    self->SetLocalPosition(_isZeroLocalPosition ? Platform::Vector3{0, 0, 0} : swift);
}

}  // namespace Tessel
