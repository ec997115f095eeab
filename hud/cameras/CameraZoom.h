#pragma once
// Camera zoom: the distance at which a framing body keeps its target. AnimatedZoomHub carries the
// distance on the x of a child object, so any number of blendable tweens can move it at once and
// their changes add up; SmoothZoomOnGearSwitch zooms out and back on each of the player's gear
// switches; CameraDistanceAnimation tweens the distance once after a delay.
#include "flow/GameStateMachineUser.h"
#include "platform/engine/Component.h"
#include "platform/tasks/Task.h"
#include "platform/tween/Tween.h"

namespace Platform {
class FramingBody;
}

namespace Tessel {

// Beside a virtual camera whose body is a FramingBody.
class AnimatedZoomHub : public Platform::Component {
public:
    // When the carrier's x is copied into the camera distance.
    enum class UpdateType : int { PerFrame = 0, PerPhysicsStep = 1, AfterFrame = 2 };

    static constexpr const char* kCarrierName = "VirtualBlendable";

    Platform::Ease _ease = Platform::Ease::Linear;
    UpdateType _updateType = UpdateType::PerFrame;
    float _to = 0.0f;        // AddRelativeZoomDebug only: world units
    float _duration = 0.0f;  // AddRelativeZoomDebug only: seconds

    // The framing body's camera distance in world units; 0 while there is no framing body.
    float Zoom() const;
    // Writes the framing body's camera distance directly (the next copy from the carrier overrides it).
    void SetZoom(float value);

    // Adds `to` world units to the camera distance over `duration` seconds of game time with _ease.
    // Calls may overlap: their changes add up. Does nothing without a framing body.
    void AddRelativeZoom(float to, float duration);
    // AddRelativeZoom(_to, _duration); callable by name.
    void AddRelativeZoomDebug();

    // The framing body being zoomed and the carrier object; nullptr before Start or without a body.
    Platform::FramingBody* Transposer() const { return _transposer.Get(); }
    Platform::SceneObject* Carrier() const { return _virtualBlendable.Get(); }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Finds the framing body and makes the carrier, once; false without a framing body.
    bool EnsureCarrier();
    void CopyZoom();

    Platform::Ref<Platform::FramingBody> _transposer;
    Platform::Ref<Platform::SceneObject> _virtualBlendable;
    bool _reportedMissingBody = false;
};

// Tweens the framing body's camera distance to `_to` once, `_startDelay` seconds after it starts.
class CameraDistanceAnimation : public Platform::Component {
public:
    float _startDelay = 0.0f;  // seconds of game time; negative: never animate
    float _to = 0.0f;          // target camera distance, world units
    float _duration = 0.0f;    // seconds
    Platform::Ease _ease = Platform::Ease::Linear;

    // The framing body found at start, or nullptr.
    Platform::FramingBody* Transposer() const { return _transposer.Get(); }

    void Start() override;

private:
    Platform::Task Animate();

    Platform::Ref<Platform::FramingBody> _transposer;
};

}  // namespace Tessel

namespace Kavo::Source::Cars {

// On the object of an AnimatedZoomHub: each of the player's gear switches zooms the camera out by
// _zoomOutDependOnSpeed and back by the same amount, so overlapping switches add up and the distance
// always returns to where it started. The opponent's switches do not zoom.
class SmoothZoomOnGearSwitch : public Tessel::Core::GameStateMachineUser {
public:
    float _zoomOutDependOnSpeed = 0.0f;  // world units of camera distance per switch
    float _zoomOutDuration = 0.0f;       // seconds
    float _zoomInDuration = 0.0f;        // seconds

    void OnGearSwitchState() override;

private:
    Platform::Task ZoomOutAndBack();
};

}  // namespace Kavo::Source::Cars
