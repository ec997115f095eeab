#pragma once
// Small designer-placed behaviours, each doing one thing to its own object: act after a delay, live for
// a limited time (and fade out), rotate, freeze or follow a transform, face the camera, move along an
// axis or as the player, leave the parent, mark objects for lookups.
#include <cstdint>

#include "flow/GameStateMachineUser.h"
#include "kit/animations/DAnimation.h"  // Required for: the kit's Axis
#include "platform/engine/Component.h"
#include "platform/engine/EventList.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tasks/Task.h"
#include "platform/tween/Tween.h"
#include "runtime/SmartScript.h"

namespace Platform {
class Camera;
class Rigidbody;
}  // namespace Platform

namespace Tessel::Common {

using Axis = Tessel::Animations::Axis;

// When a behaviour does its per-frame work.
enum class UpdateType : std::int32_t {
    EachFrame = 0,        // Update
    EachPhysicsStep = 1,  // FixedUpdate, by the fixed step
    AfterFrame = 2,       // LateUpdate, after the frame's updates
};

// The unit vector of an axis.
Platform::Vector3 AxisVector(Axis axis);

// Invokes `action` once, a random number of seconds (drawn from `delay`, scaled time) after it starts.
class DoActionOnStart : public Platform::Component {
public:
    Platform::EventList action;
    Platform::Vector2 delay{0, 0};  // (min, max) seconds

    void Start() override;

private:
    Platform::Task Run(float seconds);
};

// Kills its object a random time (drawn from `lifetime`) after each switch-on: an object with a health
// takes lethal damage (unscaled seconds), any other is destroyed (game time). Switching the object off
// cancels the pending kill, so a pooled object lives its full time again on its next use.
// A lifetime of (0, 0) never kills.
class Lifetimer : public Platform::Component {
public:
    Platform::Vector2 lifetime{1, 1};  // (min, max) seconds

    float CalculatedLifetime() const { return _calculatedLifetime; }

    void OnEnable() override;

private:
    Platform::Task KillAfter(float seconds, bool unscaled);
    float _calculatedLifetime = 0;
};

// A lifetimer whose object also fades out (its UI graphic, world label or mesh) from
// `startFadeoutTime` to the end of its life, so it is invisible when it dies.
class FadeoutLifetimer : public Lifetimer {
public:
    float startFadeoutTime = 0.5f;  // seconds after start

    void Start() override;

private:
    Platform::Task FadeAfter(float seconds);
};

// Turns its object about an axis at a speed in degrees per second, fixed or drawn from a range.
class Rotator : public Platform::Component {
public:
    Platform::Vector2 _speed{0, 0};  // the range drawn from when isRandom
    float speed = 0;                 // degrees per second when not isRandom
    bool _randomizeSign = false;     // half of the instances turn the other way
    bool _isLocal = false;           // add to the world Euler angles instead of turning about its own axes
    Axis _axis = Axis::Z;
    UpdateType _updateType = UpdateType::EachFrame;
    bool _usePhysicsBody = false;  // turn the object's body with a physics move
    float speedFactor = 1;
    bool isRandom = false;
    Platform::Vector3 _torqueVector{0, 0, 1};
    Platform::Ref<Platform::Rigidbody> _physicsBody;

    float CalculatedSpeed() const { return _calculatedSpeed; }
    // _speed when isRandom, else (speed, speed).
    Platform::Vector2 Speed() const { return isRandom ? _speed : Platform::Vector2{speed, speed}; }
    // Draws CalculatedSpeed from Speed() (and a random sign when asked).
    void RecalculateSpeed();
    void SwitchRandomness() { isRandom = !isRandom; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Turn(UpdateType now);
    float _calculatedSpeed = 0;
};

// Puts the frozen world coordinates and the rotation back where they were at creation, each frame.
class TransformFreezer : public Platform::Component {
public:
    bool freezeX = false, freezeY = false, freezeZ = false, freezeRotation = false;
    Platform::Vector3 initialPosition{0, 0, 0};
    Platform::Quaternion initialRotation{1, 0, 0, 0};

    void Awake() override;
    void LateUpdate() override;
};

// Follows a target's position on chosen axes (with its start offset, jumping or smoothly) and
// optionally its rotation; leaves its parent when hooked.
class TransformHook : public Platform::Component {
public:
    Platform::Ref<Platform::SceneObject> target;
    bool hookRotation = true;
    bool deattachParentOnStart = true;
    bool useInitialSwift = true;
    bool destroyOnParentNull = true;  // destroy this object once a hooked target is gone
    Platform::Vector3 _followAxes{1, 1, 1};
    float followSmoothness = -1;  // smoothing time in seconds; below 0 it jumps
    bool _isEditor = false;       // editor preview only
    UpdateType _updateType = UpdateType::EachFrame;
    Platform::Vector3 _initialSwift{0, 0, 0};
    Platform::Vector3 _followVelocity{0, 0, 0};

    // Hooks to `node` (a missing one is ignored): leaves the parent and takes the offset when asked.
    void SetTarget(Platform::SceneObject* node);
    bool HasTarget() const { return static_cast<bool>(_target); }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Follow(UpdateType now);
    Platform::Ref<Platform::SceneObject> _target;
    bool _hooked = false;
};

}  // namespace Tessel::Common

namespace Tessel {

// A transform hook whose target is the scene's player.
class PlayerHook : public Common::TransformHook {
public:
    void Start() override;
};

// Follows its parent's position (not its rotation or scale) from the scene root.
class RotationIgnorer : public Platform::Component {
public:
    Platform::Ref<Platform::SceneObject> _target;
    Platform::Vector3 _originalSwift{0, 0, 0};

    void Start() override;
    void LateUpdate() override;
};

// Turns to look at the first camera of the scene, each frame.
class FaceToCamera : public Platform::Component {
public:
    Platform::Ref<Platform::Camera> _mainCamera;

    void Start() override;
    void LateUpdate() override;
};

// Moves along `_axis` at `_speed` units per second while canMove.
class AxisMover : public SmartScript {
public:
    float _speed = 0;
    Platform::Vector3 _axis{0, 0, 0};
    bool canMove = true;

    void Update() override;
};

// How the player walks.
enum class PlayerSteering : std::int32_t {
    Forward = 0,     // along its own forward every frame
    KeysOrDrag = 1,  // toward the arrow / WASD keys or a drag on the screen, only while there is one
};

// Walks the player at `_speed`; stops for good when the game is lost.
class PlayerMovement : public Core::GameStateMachineUser {
public:
    float _speed = 0;
    bool _canMove = true;
    PlayerSteering _steering = PlayerSteering::Forward;
    float _turnSpeed = 540;      // degrees per second toward the wanted heading (KeysOrDrag)
    float _dragDeadZone = 12;    // pixels a drag must go before it steers

    // Steers toward a world direction (its length, up to 1, is the share of the speed) until changed;
    // zero stops. Keys and drags win over it while they are held. For scripted walks.
    void Steer(const Platform::Vector3& worldDirection) { _steer = worldDirection; }
    // The direction walked this frame (length 0..1).
    Platform::Vector3 WantedDirection() const { return _wanted; }

    void Update() override;
    void OnGameLose() override { _canMove = false; }

private:
    Platform::Vector3 InputDirection();
    Platform::Vector3 _steer{0, 0, 0};
    Platform::Vector3 _wanted{0, 0, 0};
    Platform::Vector2 _dragStart{0, 0};
    bool _dragging = false;
};

// Markers found by lookups; no behaviour.
class MainCanvasMark : public Platform::Component {};
class MoneyBarMark : public Platform::Component {};
class PlayerCameraMark : public Platform::Component {};
class Tag1 : public Platform::Component {};
class Tag2 : public Platform::Component {};
class Tag3 : public Platform::Component {};
class Tag4 : public Platform::Component {};

// Values for editor tools; no run-time behaviour.
class ForceToClose : public Platform::Component {
public:
    bool _forceToClose = true;
};
class GeneratorSample : public Platform::Component {
public:
    float _number = 0;
};
class OrderSiblingByPositionY : public Platform::Component {};
// Where the editor puts the player when the spawn is changed.
class PlayerSpawnUtilityPanel : public Platform::Component {
public:
    Platform::Ref<Platform::SceneObject> _currentSpawn;
};

}  // namespace Tessel

namespace Tessel::Utilities {

// Sets the application's frame-rate target when it starts.
class FPSBooster : public Platform::Component {
public:
    int _desiredFPS = 60;

    void Start() override;
};

}  // namespace Tessel::Utilities

// Moves its object to the scene root (keeping its world pose) when it starts.
class ParentDeattacher : public Platform::Component {
public:
    void Start() override;
};
