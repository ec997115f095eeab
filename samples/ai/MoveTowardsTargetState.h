#pragma once
// A reusable chase (direction +1) or flee (-1) state: on entry it picks a target and a run speed, then
// each tick turns the mover toward (or away from) the target and runs forward. The mover is a
// character controller (simple moves) or a physics body (velocity).
#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "samples/ai/AIState.h"

namespace Platform {
class CharacterController;
class Rigidbody;
}  // namespace Platform

namespace Tessel::AI::Hunter {

class MoveTowardsTargetState : public ::AIState {
public:
    using TargetPicker = std::function<Platform::Transform*()>;

    MoveTowardsTargetState(Platform::Transform* transform, Platform::CharacterController* cc, TargetPicker getNearestTarget,
                           Platform::Vector2 runSpeedRange, int direction, std::string commentary);
    MoveTowardsTargetState(Platform::Transform* transform, Platform::Rigidbody* rb, TargetPicker getNearestTarget,
                           Platform::Vector2 runSpeedRange, int direction);

    // The mover's velocity: the controller's when there is one, else the body's (zero with neither).
    Platform::Vector3 Velocity() const;
    // A simple move of the controller at `velocity`, else the body's velocity set to it.
    void SetVelocity(const Platform::Vector3& velocity);

    void OnEnter() override;
    void Tick() override;
    void OnExit() override;

    Platform::Transform* Target() const;
    float RunSpeed() const { return _runSpeed; }

private:
    void FaceTarget(const Platform::Transform& target);

    Platform::Ref<Platform::SceneObject> _transform;  // the mover's object; its transform moves
    Platform::Ref<Platform::CharacterController> _cc;
    Platform::Ref<Platform::Rigidbody> _rb;
    TargetPicker _getNearestTarget;
    Platform::Vector2 _runSpeedRange;
    int _direction;
    Platform::Ref<Platform::SceneObject> _target;
    float _runSpeed = 0.0f;
};

}  // namespace Tessel::AI::Hunter
