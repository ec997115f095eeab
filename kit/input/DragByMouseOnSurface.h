#pragma once
// Drags its object over chosen surfaces with the pointer: a drag starts from an editor-wired call
// (OnClickDown) and follows a ray from the main camera through the pointer while the button is held.
#include "platform/engine/Math.h"
#include "platform/physics/Physics.h"  // Required for: LayerMask, Rigidbody
#include "runtime/SmartScript.h"

namespace Tessel {

class DragByMouseOnSurface : public SmartScript {
public:
    // Longest ray from the camera that still finds a surface, world units.
    static constexpr float kMaxRayDistance = 999.0f;

    Platform::LayerMask _surface;       // layers the object may be dragged on
    Platform::Vector3 _offset{0, 0, 0};  // added to the hit point, world units
    Platform::Vector3 _originalRotation{0, 0, 0};  // world Euler angles (degrees) set when a drag starts
    bool canDrag = true;

    bool IsDragging() const { return _isDragging; }

    // Finds the object's own body (optional) and remembers its layer.
    void Start() override;
    // Starts a drag unless dragging is off or one runs: freezes the body's rotation, sets the rotation.
    void OnClickDown();
    // Ends a running drag and frees the body's constraints.
    void OnClickUp();
    // Ends the drag once the button is up; while held, moves the object to the surface under the pointer.
    void Update() override;

    Platform::Ref<Platform::Rigidbody> _rb;
    int _defaultLayer = 0;  // recorded for callers; the drag does not change the layer

private:
    bool _isDragging = false;
};

}  // namespace Tessel
