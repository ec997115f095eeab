/*
 * Moves the object to where a camera ray through the pointer meets an allowed surface. OnClickDown
 * opens the drag, Update follows the pointer and calls OnClickUp once the button is up, and
 * _isDragging ties them together.
 */
#include "kit/input/DragByMouseOnSurface.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"  // Required for: the screen-to-ray conversion
#include "runtime/Facades.h"

namespace Tessel {

void DragByMouseOnSurface::Start() {
    _rb = GetComponent<Platform::Rigidbody>();
    _defaultLayer = GetSceneObject()->layer;
}

void DragByMouseOnSurface::OnClickDown() {
    if (!canDrag || _isDragging) return;
    _isDragging = true;
    // Stops physics from turning the body away from the rotation set next.
    if (Platform::Rigidbody* rb = _rb.Get()) rb->constraints = Platform::RigidbodyConstraints::FreezeRotation;
    GetTransform()->SetEulerAngles(_originalRotation);
}

void DragByMouseOnSurface::OnClickUp() {
    if (!_isDragging) return;
    _isDragging = false;
    // Clears all constraints, including any the body had before the drag.
    if (Platform::Rigidbody* rb = _rb.Get()) rb->constraints = Platform::RigidbodyConstraints::None;
}

void DragByMouseOnSurface::Update() {
    // The second test also ends a drag that was started while the button was already up.
    if (Platform::Input::GetMouseButtonUp(0) || !Platform::Input::GetMouseButton(0)) OnClickUp();
    // Turning canDrag off in mid-drag only pauses it: _isDragging stays set, and the object
    // follows again if canDrag returns while the button is held.
    if (!Platform::Input::GetMouseButton(0) || !_isDragging || !canDrag) return;
    Platform::Camera* camera = Utilities::CommonGameplayFacade::_mainCamera();
    if (!camera) return;  // nothing to cast from: the object stays where it is
    const Platform::Ray ray = camera->ScreenPointToRay(Platform::Input::MousePosition());
    Platform::RaycastHit hit;
    if (Platform::Physics::Raycast(ray.origin, ray.direction, kMaxRayDistance, hit, _surface))
        GetTransform()->SetPosition(hit.point + _offset);
}

}  // namespace Tessel
