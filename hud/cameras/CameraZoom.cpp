/*
 * Moves a framing body's camera distance over time. In AnimatedZoomHub the tweens act on the local
 * x of a child carrier, and an update callback copies that x into the body, so the carrier decides
 * the distance once it exists. SmoothZoomOnGearSwitch uses this path with a matched pair of
 * opposite changes. CameraDistanceAnimation has no carrier and tweens the body's distance itself,
 * so beside a hub its values are overwritten by each copy.
 */
#include "hud/cameras/CameraZoom.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/vcam/VirtualCamera.h"

namespace Tessel {
namespace {

// The framing body of the virtual camera on `owner`'s object, or nullptr.
Platform::FramingBody* FindFramingBody(const Platform::Component& owner) {
    auto* camera = owner.GetComponent<Platform::VirtualCamera>();
    return camera ? camera->GetFramingBody() : nullptr;
}

}  // namespace

float AnimatedZoomHub::Zoom() const {
    // Before Start has stored a body this searches the object afresh and, being const, keeps no
    // result.
    Platform::FramingBody* body = _transposer ? _transposer.Get() : FindFramingBody(*this);
    return body ? body->cameraDistance : 0.0f;
}

void AnimatedZoomHub::SetZoom(float value) {
    Platform::FramingBody* body = _transposer ? _transposer.Get() : FindFramingBody(*this);
    if (body) body->cameraDistance = value;
}

bool AnimatedZoomHub::EnsureCarrier() {
    if (!_transposer) _transposer = FindFramingBody(*this);
    Platform::FramingBody* body = _transposer.Get();
    // The body comes first because the carrier takes its starting x from it. On failure each call
    // searches again, but the error is logged once per hub.
    if (!body) {
        if (!_reportedMissingBody) {
            _reportedMissingBody = true;
            Platform::Log::Error("AnimatedZoomHub on '{0}': no VirtualCamera with a FramingBody on the object",
                                 GetSceneObject()->Name());
        }
        return false;
    }
    if (!_virtualBlendable) {
        // The carrier starts at the current distance, so the first copy changes nothing.
        Platform::SceneObject* carrier = Platform::SceneObject::Create(kCarrierName, GetTransform());
        carrier->GetTransform().SetLocalPosition({body->cameraDistance, 0.0f, 0.0f});
        _virtualBlendable = carrier;
    }
    return true;
}

void AnimatedZoomHub::CopyZoom() {
    Platform::FramingBody* body = _transposer.Get();
    Platform::SceneObject* carrier = _virtualBlendable.Get();
    if (body && carrier) body->cameraDistance = carrier->GetTransform().LocalPosition().x;
}

void AnimatedZoomHub::AddRelativeZoom(float to, float duration) {
    if (!EnsureCarrier()) return;
    // From a distance of 10, overlapping calls with 2 and -3 end at 9, since each tween adds only
    // its own change to x.
    Platform::DOBlendableLocalMoveBy(_virtualBlendable->GetTransform(), {to, 0.0f, 0.0f}, duration).SetEase(_ease);
}

void AnimatedZoomHub::AddRelativeZoomDebug() { AddRelativeZoom(_to, _duration); }

void AnimatedZoomHub::Start() { EnsureCarrier(); }

void AnimatedZoomHub::Update() {
    // The three update callbacks test for different values, so the copy runs in one phase only.
    if (_updateType == UpdateType::PerFrame) CopyZoom();
}

void AnimatedZoomHub::FixedUpdate() {
    if (_updateType == UpdateType::PerPhysicsStep) CopyZoom();
}

void AnimatedZoomHub::LateUpdate() {
    if (_updateType == UpdateType::AfterFrame) CopyZoom();
}

void AnimatedZoomHub::OnDestroy() {
    // The carrier lives as long as its hub, also when only the hub is removed from the object.
    if (Platform::SceneObject* carrier = _virtualBlendable.Get()) Platform::Destroy(carrier);
}

void CameraDistanceAnimation::Start() { Animate(); }

Platform::Task CameraDistanceAnimation::Animate() {
    // Stored before the delay is tested, so Transposer() can answer even when a negative delay
    // means no animation.
    _transposer = FindFramingBody(*this);
    if (_startDelay < 0.0f) co_return;
    if (!_transposer) {
        Platform::Log::Error("CameraDistanceAnimation on '{0}': no VirtualCamera with a FramingBody on the object",
                             GetSceneObject()->Name());
        co_return;
    }
    if (_startDelay > 0.0f) co_await Platform::WaitSeconds{_startDelay};
    // Fetched again after the wait, during which the body may have been destroyed.
    Platform::FramingBody* body = _transposer.Get();
    if (!body) co_return;
    Platform::Ref<Platform::FramingBody> target(body);
    // Both lambdas hold their own Ref because the tween runs on after this coroutine has returned.
    Platform::Tweens::To([target] { return target ? target->cameraDistance : 0.0f; },
                         [target](float v) {
                             if (Platform::FramingBody* b = target.Get()) b->cameraDistance = v;
                         },
                         _to, _duration)
        .SetEase(_ease)
        .SetTarget(body);
}

}  // namespace Tessel

namespace Kavo::Source::Cars {

void SmoothZoomOnGearSwitch::OnGearSwitchState() { ZoomOutAndBack(); }

Platform::Task SmoothZoomOnGearSwitch::ZoomOutAndBack() {
    // Read now: a listener of this switch may push further states before the zoom ends.
    Tessel::Core::GameStateMachine* machine = StateMachine();
    auto* state = machine ? dynamic_cast<const Tessel::Core::GearSwitchState*>(machine->Last()) : nullptr;
    // The last state may be missing or of another kind; the cast then gives nullptr and nothing
    // zooms.
    if (!state || !state->IsPlayer) co_return;
    Platform::Ref<Tessel::AnimatedZoomHub> hub(GetComponent<Tessel::AnimatedZoomHub>());
    if (!hub) {
        Platform::Log::Error("SmoothZoomOnGearSwitch on '{0}': no AnimatedZoomHub on the object",
                             GetSceneObject()->Name());
        co_return;
    }
    const float amount = _zoomOutDependOnSpeed;
    // With an amount of 3 and a distance of 10, the camera goes to 13 and later back to 10.
    hub->AddRelativeZoom(amount, _zoomOutDuration);
    co_await Platform::WaitSeconds{_zoomOutDuration};
    // The same amount back, even if the field was edited meanwhile, so the distance returns home.
    if (hub) hub->AddRelativeZoom(-amount, _zoomInDuration);
}

}  // namespace Kavo::Source::Cars
