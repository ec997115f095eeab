#pragma once
// The Camera component: lens, clear settings, and the view/projection maths shared by the renderer,
// picking and the virtual-camera brain. Pure maths: no graphics API here.
#include <vector>  // Required for: AllCameras

#include "platform/engine/Component.h"  // Required for: Component base
#include "platform/engine/Math.h"       // Required for: vectors, matrices, Color

namespace Platform {

class TypeRegistry;

// A half-line in world space; `direction` is unit length.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    // The point `distance` world units along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Sky: the scene's environment sky (a gradient from the horizon up, with the sun's glow).
enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2, Sky = 3 };

class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";
    static constexpr std::uint32_t kEngineLists = EngineListBit(EngineList::Cameras);

    float fieldOfView = 60.0f;  // vertical, degrees; clamped to [0.01, 179] when used
    float nearClipPlane = 0.3f;  // world units, > 0
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1.0f};
    float depth = 0.0f;     // draw order between cameras: lower draws first
    int cullingMask = ~0;   // layers this camera draws, one bit per layer

    // The first enabled camera tagged "MainCamera", else the first enabled camera, else nullptr.
    // "First" is the order in which the cameras were enabled. Do not keep the pointer across frames.
    static Camera* Main();
    // Every enabled camera in enable order (appended to `out`).
    static void AllCameras(std::vector<Camera*>& out);

    // Size of the screen the camera draws to, in pixels (the host's screen size).
    static Vector2 ScreenSize();
    // Width over height of the screen.
    static float ScreenAspect();

    // World to view space (left-handed: +Z in front of the camera); ignores the object's scale.
    Matrix4x4 ViewMatrix() const;
    // View to clip space for `aspect` (width / height), depth mapped to [-1, 1].
    Matrix4x4 ProjectionMatrix(float aspect) const;
    Matrix4x4 ViewProjectionMatrix(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }

    // World point to screen pixels (origin bottom-left); z is the depth in world units in front of
    // the camera (negative behind it). `screenSize` in pixels; the overloads without it use ScreenSize().
    Vector3 WorldToScreenPoint(const Vector3& world, Vector2 screenSize) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const { return WorldToScreenPoint(world, ScreenSize()); }
    // Screen pixels plus a depth z (world units in front of the camera) to a world point.
    Vector3 ScreenToWorldPoint(const Vector3& screen, Vector2 screenSize) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const { return ScreenToWorldPoint(screen, ScreenSize()); }
    // Ray from the near plane through a screen pixel, pointing away from the camera.
    Ray ScreenPointToRay(const Vector2& screen, Vector2 screenSize) const;
    Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(screen, ScreenSize()); }
    // Viewport coordinates: (0, 0) bottom-left to (1, 1) top-right, z as for screen points.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

private:
    float ClampedFov() const;
    float ClampedNear() const;
    float ClampedFar() const;
};

// Registers Camera and its enum with the type registry.
void RegisterCameraTypes(TypeRegistry& registry);

}  // namespace Platform
