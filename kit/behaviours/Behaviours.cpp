/*
 * Runs the small motion, timing and steering behaviours. Those with a choice of update moment send
 * Update, FixedUpdate and LateUpdate to one worker, which returns unless the caller matches
 * _updateType, so the work is done in one of the three. Timed ones wait in coroutines and then
 * act. Followers record an offset from their target when they hook on, and add it to the target's
 * position on later updates. The player's movement turns keys, drags or a scripted direction into
 * a camera-relative step.
 */
#include "kit/behaviours/Behaviours.h"

#include <cmath>
#include <limits>

#include "kit/health/Units.h"
#include "kit/input/DInput.h"
#include "kit/utilities/DMath.h"
#include "kit/utilities/HealthSugar.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/render/WorldText.h"
#include "platform/ui/UI.h"
#include "runtime/Facades.h"

namespace Tessel::Common {
using Platform::Vector3;

Vector3 AxisVector(Axis axis) {
    switch (axis) {
        case Axis::X: return {1, 0, 0};
        case Axis::Y: return {0, 1, 0};
        case Axis::Z: return {0, 0, 1};
    }
    // Reached only by a value outside the three enumerators, which then counts as Z.
    return {0, 0, 1};
}

// ---- DoActionOnStart ----

void DoActionOnStart::Start() {
    const float seconds = Utilities::DMath::RandomFloat(delay);
    // A draw of 0 invokes the action inside Start itself, with no coroutine and no wait.
    if (seconds <= 0) action.Invoke();
    else Run(seconds);
}

Platform::Task DoActionOnStart::Run(float seconds) {
    co_await Platform::WaitSeconds{seconds};
    action.Invoke();
}

// ---- Lifetimers ----

void Lifetimer::OnEnable() {
    if (lifetime.x == 0 && lifetime.y == 0) return;
    // Kept in a member because FadeoutLifetimer needs the same drawn value to time its fade.
    _calculatedLifetime = Utilities::DMath::RandomFloat(lifetime);
    // The kill routine counts unscaled time for a health and game time for a plain destroy; waiting
    // here in the same clock and killing at once keeps that, and lets a switch-off cancel it.
    const bool hasHealth = Utilities::HealthSugar::FindDamageable(GetSceneObject(), false) != nullptr;
    // The clock is chosen once per switch-on: a health added while the wait is running does not
    // change it.
    StartRoutine(KillAfter(_calculatedLifetime, hasHealth));
}

Platform::Task Lifetimer::KillAfter(float seconds, bool unscaled) {
    if (unscaled) co_await Platform::WaitSecondsUnscaled{seconds};
    else co_await Platform::WaitSeconds{seconds};
    Utilities::HealthSugar::KillSelf(GetSceneObject());
}

void FadeoutLifetimer::Start() { StartRoutine(FadeAfter(startFadeoutTime)); }

Platform::Task FadeoutLifetimer::FadeAfter(float seconds) {
    co_await Platform::WaitSeconds{seconds};
    // The fade fills what is left of the life: a drawn life of 3 with a start at 0.5 fades over
    // 2.5 seconds. A life of 0.3 would give -0.2, which is raised to 0.
    const float duration = std::max(0.0f, CalculatedLifetime() - startFadeoutTime);
    Platform::SceneObject* o = GetSceneObject();
    // Only the first kind found on the object itself fades, in the order graphic, label, mesh.
    if (auto* graphic = o->GetComponent<Platform::Graphic>()) Platform::DOFade(*graphic, 0, duration);
    else if (auto* label = o->GetComponent<Platform::WorldText>()) Platform::DOFade(*label, 0, duration);
    else if (auto* mesh = o->GetComponent<Platform::MeshRenderer>()) Platform::DOFade(*mesh, 0, duration);
}

// ---- Rotator ----

void Rotator::Awake() {
    _physicsBody = GetComponent<Platform::Rigidbody>();
    RecalculateSpeed();
    // The axis is turned into a vector only here, so changing _axis later has no effect on the
    // turning.
    _torqueVector = AxisVector(_axis);
}

// The speed is drawn once and kept. Changes to speed, _speed or isRandom, SwitchRandomness
// included, show only after another call; speedFactor is read on each turn and acts at once.
void Rotator::RecalculateSpeed() {
    _calculatedSpeed = Utilities::DMath::RandomFloat(Speed());
    if (_randomizeSign) _calculatedSpeed *= static_cast<float>(Utilities::DMath::RandomSign());
}

void Rotator::Update() { Turn(UpdateType::EachFrame); }
void Rotator::FixedUpdate() { Turn(UpdateType::EachPhysicsStep); }
void Rotator::LateUpdate() { Turn(UpdateType::AfterFrame); }

void Rotator::Turn(UpdateType now) {
    if (now != _updateType) return;
    // Degrees for this step: a speed of 90 with a factor of 2 and a step of 0.02 seconds turns 3.6
    // degrees.
    const Vector3 delta = _torqueVector * (_calculatedSpeed * speedFactor * Platform::Time::DeltaTime());
    Platform::Transform& node = *GetTransform();
    if (_usePhysicsBody) {
        // Without a body nothing turns, as the transform branches below are not a fallback.
        if (Platform::Rigidbody* body = _physicsBody.Get()) body->MoveRotation(body->Rotation() * Platform::Quat::Euler(delta));
    } else if (_isLocal) {
        node.SetEulerAngles(node.EulerAngles() + delta);
    } else {
        node.Rotate(delta, Platform::Space::Self);
    }
}

// ---- TransformFreezer ----

void TransformFreezer::Awake() {
    initialPosition = GetTransform()->Position();
    initialRotation = GetTransform()->Rotation();
}

// Running after the frame's updates lets it undo what they did to a frozen coordinate; the free
// ones are written back as read.
void TransformFreezer::LateUpdate() {
    Platform::Transform& node = *GetTransform();
    Vector3 p = node.Position();
    if (freezeX) p.x = initialPosition.x;
    if (freezeY) p.y = initialPosition.y;
    if (freezeZ) p.z = initialPosition.z;
    node.SetPosition(p);
    if (freezeRotation) node.SetRotation(initialRotation);
}

// ---- TransformHook ----

void TransformHook::SetTarget(Platform::SceneObject* node) {
    // A missing node returns before anything changes, so an earlier hook goes on working.
    if (!Platform::IsAlive(node)) return;
    _target = node;
    _hooked = true;
    Platform::Transform& own = *GetTransform();
    if (deattachParentOnStart) own.SetParent(nullptr, true);
    // The offset is in world space and taken anew at each hook: an object at x = 5 hooked to a
    // target at x = 2 keeps 3 units of distance.
    if (useInitialSwift) _initialSwift = own.Position() - node->GetTransform().Position();
}

void TransformHook::Start() { SetTarget(target.Get()); }
void TransformHook::Update() { Follow(UpdateType::EachFrame); }
void TransformHook::FixedUpdate() { Follow(UpdateType::EachPhysicsStep); }
void TransformHook::LateUpdate() { Follow(UpdateType::AfterFrame); }

void TransformHook::Follow(UpdateType now) {
    if (now != _updateType || !_hooked) return;
    Platform::SceneObject* t = _target.Get();
    if (!t) {
        // Only a target that was there and went: an object never hooked stays.
        _hooked = false;
        if (destroyOnParentNull) Platform::Destroy(GetSceneObject());
        return;
    }
    Platform::Transform& node = *GetTransform();
    const Vector3 goal = t->GetTransform().Position() + _initialSwift;
    Vector3 p = node.Position();
    const float dt = Platform::Time::DeltaTime();
    for (int i = 0; i < 3; ++i) {
        // Each component is a switch, not a weight: within 0.01 of 1 the axis follows, while 0.5
        // leaves it alone just as 0 does.
        if (std::fabs(_followAxes[i] - 1.0f) >= 0.01f) continue;
        // Smoothing is skipped when no time has passed, since the damping works out a velocity per
        // second of step. _followVelocity carries that velocity from one step to the next,
        // separately for each axis.
        if (followSmoothness >= 0 && dt > 0)
            p[i] = Platform::Mathf::SmoothDamp(p[i], goal[i], _followVelocity[i], followSmoothness,
                                               std::numeric_limits<float>::infinity(), dt);
        else if (followSmoothness < 0)
            p[i] = goal[i];
    }
    node.SetPosition(p);
    // The rotation is copied at once even when the position is smoothed.
    if (hookRotation) node.SetRotation(t->GetTransform().Rotation());
}

}  // namespace Tessel::Common

namespace Tessel {
using Platform::Vector3;

void PlayerHook::Start() {
    // Hooks the target set in data first, which remains in use when there is no player at this
    // moment; a player found replaces it.
    TransformHook::Start();
    if (Player* player = Utilities::CommonGameplayFacade::_player()) SetTarget(player->GetSceneObject());
}

void RotationIgnorer::Start() {
    Platform::Transform& node = *GetTransform();
    // Offset and parent must be read before SetParent: once the object is at the root, its local
    // position is its world position and the parent is gone.
    _originalSwift = node.LocalPosition();
    _target = node.Parent() ? node.Parent()->GetSceneObject() : nullptr;
    node.SetParent(nullptr, true);
}

void RotationIgnorer::LateUpdate() {
    if (Platform::SceneObject* t = _target.Get()) GetTransform()->SetPosition(t->GetTransform().Position() + _originalSwift);
}

void FaceToCamera::Start() {
    if (!_mainCamera) _mainCamera = Platform::FindObjectOfType<Platform::Camera>();
}

void FaceToCamera::LateUpdate() {
    if (Platform::Camera* cam = _mainCamera.Get()) GetTransform()->LookAt(cam->GetTransform()->Position());
}

void AxisMover::Update() {
    if (!canMove) return;
    Platform::Transform& node = *GetTransform();
    // The axis is used unnormalized and in world space, so its length scales the speed: (0, 0, 2)
    // at speed 3 moves 6 units per second.
    node.SetPosition(node.Position() + _axis * (_speed * Platform::Time::DeltaTime()));
}

namespace {
// Screen input (x right, z up) to a world direction on the ground, as the camera looks.
Vector3 CameraRelative(const Vector3& input) {
    // With no camera from either source, forward stays +Z and the input is taken along the world
    // axes.
    Platform::Camera* cam = Utilities::CommonGameplayFacade::_mainCamera();
    if (!cam) cam = Platform::Camera::Main();
    Vector3 forward{0, 0, 1};
    if (cam) {
        const Platform::Transform& t = *cam->GetTransform();
        Vector3 f = t.Forward();
        // A camera looking straight down has its up on the ground instead.
        if (std::fabs(f.y) > 0.99f) f = t.Up();
        f.y = 0;
        if (Platform::Vec::SqrMagnitude(f) > 1e-6f) forward = Platform::Vec::Normalized(f);
    }
    // Forward turned a quarter to the right on the ground: (0, 0, 1) gives (1, 0, 0), and (1, 0,
    // 0) gives (0, 0, -1).
    const Vector3 right{forward.z, 0, -forward.x};
    return right * input.x + forward * input.z;
}
}  // namespace

// Keys win over a drag. A zero result means no input, which Update takes as leave to use the
// scripted direction.
Vector3 PlayerMovement::InputDirection() {
    using Utilities::DInput;
    const Vector3 keys = DInput::GetDirectionVectorFromArrowKeys(Vector3{0, 0, 0}, true);
    if (keys.x != 0 || keys.z != 0) return CameraRelative(Platform::Vec::Normalized(keys));
    const Vector3 mouse = DInput::MousePosition();
    if (DInput::IsMousePressed()) {
        // Decided at the press and kept until release, so a drag begun on the UI does not steer
        // even after it leaves it.
        _dragging = !DInput::IsMouseOverUI();
        _dragStart = {mouse.x, mouse.y};
    }
    if (!DInput::IsMousePressing()) _dragging = false;
    if (_dragging) {
        const Platform::Vector2 d{mouse.x - _dragStart.x, mouse.y - _dragStart.y};
        const float length = std::hypot(d.x, d.y);
        // Measured from the press point, so a pointer held still keeps steering. From (100, 100)
        // to (130, 140) the length is 50, giving (0.6, 0, 0.8); beyond the dead zone the distance
        // does not change the speed.
        if (length > _dragDeadZone) return CameraRelative(Vector3{d.x / length, 0, d.y / length});
    }
    return {0, 0, 0};
}

void PlayerMovement::Update() {
    // Cleared before the early returns, so WantedDirection reads zero on frames without a step.
    _wanted = {0, 0, 0};
    if (!_canMove) return;
    Platform::Transform& node = *GetTransform();
    Vector3 direction = node.Forward();
    if (_steering == PlayerSteering::KeysOrDrag) {
        direction = InputDirection();
        // Shorter vectors keep their length: (0.5, 0, 0) walks at half speed, while (3, 0, 0) is
        // cut to full speed.
        if (direction == Vector3{0, 0, 0}) direction = Platform::Vec::ClampMagnitude(_steer, 1);
        const float share = Platform::Vec::Magnitude(direction);
        if (share < 1e-4f) return;
        // The heading ignores height, and a direction with almost no ground part is skipped
        // because it gives no heading to look along.
        const Vector3 flat{direction.x, 0, direction.z};
        if (Platform::Vec::SqrMagnitude(flat) > 1e-8f)
            node.SetRotation(Platform::Quat::RotateTowards(node.Rotation(), Platform::Quat::LookRotation(flat),
                                                           _turnSpeed * Platform::Time::DeltaTime()));
    }
    // The step goes straight along the wanted direction while the body is still turning: at 540
    // degrees per second a 0.02 second frame turns it by at most 10.8 degrees.
    _wanted = direction;
    const Vector3 step = direction * (_speed * Platform::Time::DeltaTime());
    // A character controller, when present, makes the move so that collisions can stop it; setting
    // the position directly ignores them.
    if (auto* controller = GetComponent<Platform::CharacterController>()) controller->Move(step);
    else node.SetPosition(node.Position() + step);
}

}  // namespace Tessel

namespace Tessel::Utilities {

// The target belongs to the whole application and is not put back when this object goes away.
void FPSBooster::Start() { Platform::Application::SetTargetFrameRate(_desiredFPS); }

}  // namespace Tessel::Utilities

void ParentDeattacher::Start() { GetTransform()->SetParent(nullptr, true); }
