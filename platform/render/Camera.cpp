/*
 * Finds the live cameras, and turns a camera's lens and transform into matrices that map points
 * between world, viewport and screen space. Going to the screen uses the combined view-projection
 * matrix and a divide by w. Coming back needs no matrix inverse: the view-space point is rebuilt
 * from the field of view and depth, then rotated and moved by the camera's transform. Both
 * directions take the field of view through the same clamp, which they must share to stay
 * inverses.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>  // Required for: perspectiveLH_NO
#include <glm/ext/matrix_transform.hpp>   // Required for: lookAtLH

#include "platform/engine/Engine.h"  // Required for: the host's screen size
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"  // Required for: RegisterCameraTypes

namespace Platform {

// The engine keeps the live cameras in enable order.
Camera* Camera::Main() {
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) return nullptr;
    Camera* first = nullptr;
    const std::vector<Component*>& cameras = engine->Kept(EngineList::Cameras);
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        // The cast is unchecked, so the Cameras list must hold nothing but Camera components.
        auto* c = static_cast<Camera*>(cameras[i]);
        if (c == nullptr) continue;
        // A tagged camera wins as soon as it is met; the first untagged one is only remembered as
        // a fallback. With A untagged and then B and C tagged, the result is B.
        if (c->GetSceneObject()->CompareTag(kMainCameraTag)) return c;
        if (first == nullptr) first = c;
    }
    return first;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) return;
    const std::vector<Component*>& cameras = engine->Kept(EngineList::Cameras);
    for (std::size_t i = 0; i < cameras.size(); ++i)
        if (cameras[i] != nullptr) out.push_back(static_cast<Camera*>(cameras[i]));
}

Vector2 Camera::ScreenSize() {
    Engine* engine = Engine::Current();
    if (engine == nullptr) return {540.0f, 960.0f};
    const InputState& input = engine->GetInput();
    // At least one pixel each way, so the division in ScreenAspect stays finite when the host
    // reports a size of zero.
    return {static_cast<float>(std::max(1, input.ScreenWidth())), static_cast<float>(std::max(1, input.ScreenHeight()))};
}

float Camera::ScreenAspect() {
    Vector2 s = ScreenSize();
    return s.x / s.y;
}

float Camera::ClampedFov() const { return Mathf::Clamp(fieldOfView, 0.01f, 179.0f); }
float Camera::ClampedNear() const { return std::max(nearClipPlane, 1e-4f); }
// Keeps far strictly beyond near, because the projection divides by their difference. With near at
// 0.3, a far value of 0.1 becomes about 0.3004.
float Camera::ClampedFar() const { return std::max(farClipPlane, ClampedNear() * 1.001f + 1e-4f); }

Matrix4x4 Camera::ViewMatrix() const {
    const Transform& t = *GetTransform();
    Vector3 eye = t.Position();
    Quaternion q = t.Rotation();
    // lookAtLH takes a target point, not a direction, hence the eye plus the rotated forward
    // vector. Up turns with the camera as well, which preserves roll and keeps it perpendicular to
    // the view direction.
    return glm::lookAtLH(eye, eye + q * Vectors::Forward, q * Vectors::Up);
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
    // The negated test also catches NaN, which a plain "aspect <= 0" would let through.
    if (!(aspect > 0.0f)) aspect = 1.0f;
    return glm::perspectiveLH_NO(ClampedFov() * Mathf::Deg2Rad, aspect, ClampedNear(), ClampedFar());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    // Through the same matrices the renderer uses, so picking and drawing agree.
    Vector4 clip = ViewProjectionMatrix(ScreenAspect()) * Vector4(world, 1.0f);
    float w = clip.w;  // the view-space depth for a left-handed perspective
    // Near the camera's own plane w approaches 0, so the divisor is held at 1e-7 or more in size
    // with its sign kept. The z returned is the untouched w.
    float safeW = std::fabs(w) < 1e-7f ? (w < 0.0f ? -1e-7f : 1e-7f) : w;
    return {(clip.x / safeW) * 0.5f + 0.5f, (clip.y / safeW) * 0.5f + 0.5f, w};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, Vector2 screenSize) const {
    Vector4 clip = ViewProjectionMatrix(screenSize.x / std::max(screenSize.y, 1.0f)) * Vector4(world, 1.0f);
    float w = clip.w;
    float safeW = std::fabs(w) < 1e-7f ? (w < 0.0f ? -1e-7f : 1e-7f) : w;
    return {((clip.x / safeW) * 0.5f + 0.5f) * screenSize.x, ((clip.y / safeW) * 0.5f + 0.5f) * screenSize.y, w};
}

namespace {
// The view-space point at depth z seen through normalised device coordinates (nx, ny).
Vector3 ViewPointAt(float nx, float ny, float z, float fovDegrees, float aspect) {
    // The tangent of half the vertical angle is half the view height at depth 1. At 60 degrees it
    // is about 0.577, so at z = 10 the top edge (ny = 1) is 5.77 up, and with aspect 0.5625 the
    // right edge is 3.25 across.
    float tanHalf = std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    return {nx * z * tanHalf * aspect, ny * z * tanHalf, z};
}
}  // namespace

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen, Vector2 screenSize) const {
    float aspect = screenSize.x / std::max(screenSize.y, 1.0f);
    // Pixels to the -1 to 1 range: on a screen 540 wide, x = 0 gives -1, 270 gives 0 and 540 gives
    // 1.
    float nx = screen.x / std::max(screenSize.x, 1.0f) * 2.0f - 1.0f;
    float ny = screen.y / std::max(screenSize.y, 1.0f) * 2.0f - 1.0f;
    const Transform& t = *GetTransform();
    return t.Position() + t.Rotation() * ViewPointAt(nx, ny, screen.z, ClampedFov(), aspect);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = *GetTransform();
    Vector3 v = ViewPointAt(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f, viewport.z, ClampedFov(), ScreenAspect());
    return t.Position() + t.Rotation() * v;
}

Ray Camera::ScreenPointToRay(const Vector2& screen, Vector2 screenSize) const {
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, ClampedNear()}, screenSize);
    // A second point on the same pixel, one unit deeper. The gap between the two grows longer
    // towards the screen edges, so it is normalised.
    Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, ClampedNear() + 1.0f}, screenSize);
    return {nearPoint, Vec::Normalized(farPoint - nearPoint)};
}

void RegisterCameraTypes(TypeRegistry& reg) {
    reg.Enum<CameraClearFlags>("CameraClearFlags")
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("Depth", CameraClearFlags::Depth)
        .Value("Nothing", CameraClearFlags::Nothing)
        .Value("Sky", CameraClearFlags::Sky);
    // The lower bounds of the field of view and near plane match the clamps above, which still
    // matter because code can set these public fields directly.
    reg.Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView).Range(0.01, 179)
        .Field("nearClipPlane", &Camera::nearClipPlane).Range(1e-4, 1e9)
        .Field("farClipPlane", &Camera::farClipPlane).Range(1e-4, 1e9)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);
}

}  // namespace Platform
