/*
 * Each Tick turns the mover according to the target's position and then drives it along its new
 * forward direction, so steering happens through the heading alone. Target and run speed are
 * chosen together in OnEnter and kept until the state is entered again or the target's object is
 * gone. Mover, target and body are held as Refs and looked up at each step, so when one has been
 * destroyed the step that needs it is skipped.
 */
#include "samples/ai/MoveTowardsTargetState.h"

#include "kit/utilities/DMath.h"
#include "platform/engine/Errors.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Physics.h"  // Required for: CharacterController, Rigidbody

namespace Tessel::AI::Hunter {

// A null transform is accepted and leaves the mover empty; Tick then still picks a target but
// moves nothing.
MoveTowardsTargetState::MoveTowardsTargetState(Platform::Transform* transform, Platform::CharacterController* cc,
                                               TargetPicker getNearestTarget, Platform::Vector2 runSpeedRange,
                                               int direction, std::string commentary)
    : ::AIState(std::move(commentary)),
      _transform(transform ? transform->GetSceneObject() : nullptr),
      _cc(cc),
      _getNearestTarget(std::move(getNearestTarget)),
      _runSpeedRange(runSpeedRange),
      _direction(direction) {}

// Passes no commentary, so the debug label shows the type name for a state built this way.
MoveTowardsTargetState::MoveTowardsTargetState(Platform::Transform* transform, Platform::Rigidbody* rb,
                                               TargetPicker getNearestTarget, Platform::Vector2 runSpeedRange,
                                               int direction)
    : _transform(transform ? transform->GetSceneObject() : nullptr),
      _rb(rb),
      _getNearestTarget(std::move(getNearestTarget)),
      _runSpeedRange(runSpeedRange),
      _direction(direction) {}

Platform::Vector3 MoveTowardsTargetState::Velocity() const {
    if (const Platform::CharacterController* cc = _cc.Get()) return cc->Velocity();
    if (const Platform::Rigidbody* rb = _rb.Get()) return rb->Velocity();
    return Platform::Vectors::Zero;
}

void MoveTowardsTargetState::SetVelocity(const Platform::Vector3& velocity) {
    // The controller takes precedence, in the same order as in Velocity; with neither present the
    // call does nothing.
    if (Platform::CharacterController* cc = _cc.Get()) {
        cc->SimpleMove(velocity);
    } else if (Platform::Rigidbody* rb = _rb.Get()) {
        rb->SetVelocity(velocity);
    }
}

Platform::Transform* MoveTowardsTargetState::Target() const {
    Platform::SceneObject* o = _target.Get();
    return o ? &o->GetTransform() : nullptr;
}

void MoveTowardsTargetState::OnEnter() {
    Platform::Transform* picked = _getNearestTarget ? _getNearestTarget() : nullptr;
    _target = picked ? picked->GetSceneObject() : nullptr;
    _runSpeed = Tessel::Utilities::DMath::RandomFloat(_runSpeedRange);
}

void MoveTowardsTargetState::Tick() {
    // While there is no target, every tick asks the picker again, and each such attempt also draws
    // a new run speed.
    if (!_target) OnEnter();
    Platform::Transform* target = Target();
    Platform::SceneObject* mover = _transform.Get();
    if (!target || !mover) return;
    FaceTarget(*target);
    SetVelocity(mover->GetTransform().Forward() * _runSpeed);
}

// Without this a physics body would carry on with the run velocity last set on it.
void MoveTowardsTargetState::OnExit() { SetVelocity(Platform::Vectors::Zero); }

void MoveTowardsTargetState::FaceTarget(const Platform::Transform& target) {
    // Dereferenced without a check because Tick, the only caller, has already made sure that the
    // mover exists.
    Platform::Transform& self = _transform->GetTransform();
    Platform::Vector3 d = self.Position() - target.Position();
    // The distance is taken before y is dropped: a target 2 units straight overhead passes here
    // and returns below, while one within 0.01 units throws out of Tick before any move.
    if (&target == &self || Platform::Vec::Magnitude(d) <= 0.01f) throw Platform::InvalidOperationException("Face to yourself!");
    d.y = 0;
    // A target straight above or below gives no horizontal direction: keep the current heading
    // rather than turning toward a zero vector.
    if (Platform::Vec::SqrMagnitude(d) <= 1e-8f) return;
    // d points from target to mover: with the mover at x = 0 and the target at x = 3, d.x is -3,
    // so direction +1 gives +3, toward the target, and -1 gives -3, away from it.
    self.SetForward(-d * static_cast<float>(_direction));
}

}  // namespace Tessel::AI::Hunter
