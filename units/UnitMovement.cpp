/*
 * Moves units by navigation agent or by character controller, and decides where chasing units
 * head. An agent mover's Run passes control to its UnitMovableState, which asks the mover for the
 * distance to its UnitMovableTarget and either stops the agent or sends it on. States and targets
 * are shared between units, so the timer and the warped and stopped flags live in the mover. A
 * death resets and pauses the agent mover, and a hit lets it move again.
 */
#include "units/UnitMovement.h"

#include <cmath>

#include "platform/engine/Errors.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "units/UnitDeath.h"

namespace Development::Global::Code::Units::N1::Main {

void UnitMovable::SetDirection(const Platform::Vector3& direction) {
    cachedDirection = direction;
    OnDirectionChanged.Invoke(direction);
}

// The speed is read first because OnModuleInstalled may use it, as the agent mover does to set its
// agent's top speed.
void UnitMovable::OnSetup() {
    speed_ = RequireConfig().speed;
    OnModuleInstalled();
}

Platform::Vector3 PlayerTarget::GetTargetPosition() {
    auto* player = N2::Types::PlayerUnit::Instance();
    if (!player) throw Platform::NullReferenceException("PlayerUnit");
    return player->CachedTransform()->Position();
}

// Answering with the asker's own position makes its distance 0, so a chase takes the stopping
// branch instead of failing.
Platform::Vector3 PlayerTarget::GetTargetPositionFor(Unit& asker) {
    auto* player = N2::Types::PlayerUnit::Instance();
    return player ? player->CachedTransform()->Position() : asker.CachedTransform()->Position();
}

Platform::Vector3 NearbyEnemyTarget::GetTargetPosition() { throw Platform::NullReferenceException("NearbyEnemyTarget"); }

namespace {
// Stops within `distance` of the target and tells `reached`; else heads for the target each step.
void Chase(N3::Movables::UnitMovableNavMeshAgentAttached& m, float distance, Platform::Event<>& reached) {
    // Exactly `distance` away counts as reached, and `reached` is raised at every call in range,
    // not just on arrival. Out of range, a step of 0.3 s with frames of 0.125 s sends a new
    // destination at the third frame, when the timer holds 0.375. The timer also grows while in
    // range, so a target that steps away after a while is followed at once.
    if (m.DistanceToTarget() <= distance) {
        m.TryStopAgent();
        reached.Invoke();
    } else if (m.updateTimer >= m.updateDestinationTimeStep) {
        m.updateTimer = 0;
        m.SetDestination(m.TargetPosition());
    }
}
}  // namespace

void UnitMeleeMovement::Execute(N3::Movables::UnitMovableNavMeshAgentAttached& m) { Chase(m, attackDistance, m.OnNearDistanceReached); }

void UnitProjectileMovement::Execute(N3::Movables::UnitMovableNavMeshAgentAttached& m) {
    Chase(m, attackDistance, m.OnHalfDistanceReached);
}

void UnitMeleeProjectileMovement::Execute(N3::Movables::UnitMovableNavMeshAgentAttached&) {
    throw Platform::NullReferenceException("UnitMeleeProjectileMovement");
}

}  // namespace Development::Global::Code::Units::N1::Main

namespace Development::Global::Code::Units::N3::Movables {

using Platform::Vector3;

// --- the navigation-agent mover ---

Platform::NavMeshAgent* UnitMovableNavMeshAgentAttached::Agent() {
    // Looked up on first need, then kept in unitAgent.
    if (!unitAgent) unitAgent = Owner()->CachedSceneObject()->GetComponent<Platform::NavMeshAgent>();
    return unitAgent.Get();
}

void UnitMovableNavMeshAgentAttached::OnModuleInstalled() {
    N1::Main::Unit* unit = Owner();
    cachedUnitHealth = unit->GetModule<N1::Main::UnitHealth>();
    if (auto* death = unit->GetModule<N1::Main::UnitDeath>())
        death->OnDeath.Subscribe(N1::Main::Guarded(this, &UnitMovableNavMeshAgentAttached::ResetUnitMovement));
    if (auto* damageable = unit->GetModule<N1::Main::UnitDamageable>())
        damageable->OnDamageApplied.Subscribe(N1::Main::Guarded(this, &UnitMovableNavMeshAgentAttached::AllowMovement));
    // The configuration's speed is the agent's top speed.
    if (Platform::NavMeshAgent* agent = Agent(); agent && Speed() > 0) agent->speed = Speed();
}

Vector3 UnitMovableNavMeshAgentAttached::TargetPosition() {
    // Without a target the unit is its own target, at distance 0.
    if (!unitMovableTarget) return CachedTransform()->Position();
    return unitMovableTarget->GetTargetPositionFor(*Owner());
}

float UnitMovableNavMeshAgentAttached::DistanceToTarget() { return Platform::Vec::Distance(CachedTransform()->Position(), TargetPosition()); }

void UnitMovableNavMeshAgentAttached::Run() {
    // A paused unit still comes through here, so the agent is halted even if the pause began while
    // it was under way.
    if (!allowMovement) {
        TryStopAgent();
        return;
    }
    // ApplyDamage raises OnDamageApplied after writing the health, so even a killing hit ends in
    // AllowMovement. This check keeps a unit with no health from chasing.
    if (N1::Main::UnitHealth* health = cachedUnitHealth.Get(); health && health->Health() <= 0) return;
    TryWarpAgent();
    if (Platform::NavMeshAgent* agent = Agent()) SetDirection(agent->Velocity());
    updateTimer += Platform::Time::DeltaTime();
    if (unitMovableState) unitMovableState->Execute(*this);
}

// Puts the agent on the mesh once, until ResetUnitMovement clears agentWarped. The unit is moved
// to the sampled point before the agent is enabled, so the agent starts on the mesh. With no mesh
// within kWarpSearch the flag stays false and a later call tries again.
void UnitMovableNavMeshAgentAttached::TryWarpAgent() {
    if (agentWarped) return;
    Platform::NavMeshAgent* agent = Agent();
    if (!agent) return;
    Platform::NavMeshHit hit;
    if (!Platform::NavMesh::SamplePosition(CachedTransform()->Position(), hit, kWarpSearch, agent->areaMask)) return;
    CachedTransform()->SetPosition(hit.position);
    agent->SetEnabled(true);
    agent->Warp(hit.position);
    agentWarped = true;
}

void UnitMovableNavMeshAgentAttached::TryStopAgent() {
    // Makes repeated calls cheap: the zero direction is announced once per stop, not every frame.
    if (agentStopped) return;
    SetDirection({0, 0, 0});
    TryWarpAgent();
    if (Platform::NavMeshAgent* agent = Agent()) agent->SetIsStopped(true);
    agentStopped = true;
}

void UnitMovableNavMeshAgentAttached::TryStartAgent() {
    if (!agentStopped) return;
    if (Platform::NavMeshAgent* agent = Agent()) agent->SetIsStopped(false);
    agentStopped = false;
}

// The order matters: the agent is placed and enabled, then released from a stop, and only then
// given a path. A destination asked for while no mesh is in reach is dropped.
void UnitMovableNavMeshAgentAttached::SetDestination(const Vector3& destination) {
    TryWarpAgent();
    TryStartAgent();
    if (!agentWarped) return;
    if (Platform::NavMeshAgent* agent = Agent()) agent->SetDestination(destination);
}

bool UnitMovableNavMeshAgentAttached::TrySetDestination(const Vector3& destination) {
    if (updateTimer < updateDestinationTimeStep) return false;
    updateTimer = 0;
    SetDestination(destination);
    return true;
}

// Ends the current life's movement. Clearing agentWarped makes the next use sample the mesh again,
// as a pooled unit may return elsewhere. Movement stays off until a hit or the respawn allows it.
void UnitMovableNavMeshAgentAttached::ResetUnitMovement() {
    updateTimer = 0;
    SetDirection({0, 0, 0});
    // Also reached from OnDisable, when the agent may already be inactive; it then gets no
    // destination.
    if (Platform::NavMeshAgent* agent = unitAgent.Get(); agent && agent->IsActiveAndEnabled())
        agent->SetDestination(CachedTransform()->Position());
    allowMovement = false;
    agentWarped = false;
}

void UnitMovableNavMeshAgentAttached::AllowMovement(int) { allowMovement = true; }

void UnitMovableNavMeshAgentAttached::OnDisable() {
    if (ModuleIsSetup()) ResetUnitMovement();
}

// --- the character-controller mover ---

void UnitMovableCharacterControllerAttached::OnModuleInstalled() {
    if (!characterController) characterController = Owner()->CachedSceneObject()->GetComponent<Platform::CharacterController>();
}

void UnitMovableCharacterControllerAttached::Run() {
    // This comes before gravity, so a unit with almost no direction is not moved at all.
    if (Platform::Vec::Magnitude(Direction()) <= 0.02f) return;
    Platform::CharacterController* cc = characterController.Get();
    if (!cc) return;
    if (applyGravity) cc->Move({0, -gravityPower, 0});
    // The direction is not normalized, so its length scales the speed: length 0.5 at speed 4
    // covers 2 units per second.
    cc->Move(Direction() * Speed() * Platform::Time::DeltaTime());
}

// --- the first-person mover ---

void UnitFirstPersonMovable::OnModuleInstalled() {
    if (!characterController) characterController = Owner()->CachedSceneObject()->GetComponent<Platform::CharacterController>();
}

// Sideways movement is rebuilt from the input each frame, while velocity.y carries over, so that
// jumps and falls build up over time.
void UnitFirstPersonMovable::Run() {
    Platform::CharacterController* cc = characterController.Get();
    if (!cc) return;
    const float dt = Platform::Time::DeltaTime();
    Platform::SceneObject* sphere = groundCheck.groundCheckSphere.Get();
    const Vector3 foot = sphere ? sphere->GetTransform().Position() : CachedTransform()->Position();
    const bool grounded = Platform::Physics::CheckSphere(foot, groundCheck.groundDistance, groundCheck.groundMask,
                                                         Platform::QueryTriggerInteraction::Ignore);
    cachedGroundedStatus = grounded;
    cachedDeltaTime = dt;

    moveX = Platform::Input::GetAxis(horizontalAxis);
    moveZ = Platform::Input::GetAxis(verticalAxis);
    Platform::Transform* t = CachedTransform();
    SetDirection(t->Right() * moveX + t->Forward() * moveZ);
    velocity.y += gravityForce * dt;

    if (grounded) {
        if (Platform::Input::GetKeyDown(Platform::KeyCode::Space)) {
            // The take-off speed that reaches a height of jumpForce: 1.8 * -2 * -27 = 97.2, whose
            // root is about 9.86. gravityForce must not be positive while jumpForce is, or the
            // root is not a number.
            velocity.y = std::sqrt(jumpForce * -2 * gravityForce);
            OnJumpPerformed.Invoke();
        }
        // Drops the fall speed gathered so far, yet keeps a slight downward push that holds the
        // controller on the ground. A jump just started is positive and passes untouched.
        if (velocity.y < 0) velocity.y = -2;
        OnGround.Invoke();
    } else {
        OnMidAir.Invoke();
    }
    // No stepping up in mid-air, so a jump does not climb ledges.
    cc->stepOffset = grounded ? 0.25f : 0.0f;
    cc->Move(velocity * dt);
    if (moveX != 0 || moveZ != 0) cc->Move(Direction() * Speed() * dt);
}

}  // namespace Development::Global::Code::Units::N3::Movables
