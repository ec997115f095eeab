#pragma once
// How units move: a navigation-agent mover for AI units chasing a target, a character-controller
// mover driven by a direction, and a first-person mover driven by the keyboard. The movers run in the
// update dispatcher's pass (IZellRun); their installer registers them.
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"
#include "runtime/ZellCache.h"
#include "units/UnitHealth.h"

namespace Development::Global::Code::Units::N3::Movables {
class UnitMovableNavMeshAgentAttached;
}

namespace Development::Global::Code::Units::N1::Main {

class UnitMovable : public UnitModule<UnitMovable> {
public:
    bool allowMovement = true;
    Platform::Event<Platform::Vector3> OnDirectionChanged;
    Platform::Vector3 cachedDirection{0, 0, 0};
    Platform::Event<> OnNearDistanceReached;
    Platform::Event<> OnHalfDistanceReached;

    const Platform::Vector3& Direction() const { return cachedDirection; }
    // Stores the direction and raises OnDirectionChanged with it.
    void SetDirection(const Platform::Vector3& direction);
    // From the configuration at setup.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    virtual void OnModuleInstalled() {}
    virtual void UpdateMovable(const Platform::Vector3& /*destination*/) {}

protected:
    void OnSetup() override;

private:
    float speed_ = 0;
};

// Where a chasing unit heads (a settings record shared by many units).
class UnitMovableTarget : public Platform::SettingsRecord {
public:
    virtual Platform::Vector3 GetTargetPosition() = 0;
    // The target for one unit; by default the same for everyone.
    virtual Platform::Vector3 GetTargetPositionFor(Unit& /*asker*/) { return GetTargetPosition(); }
};

// The player's unit. Without one, GetTargetPosition throws NullReferenceException("PlayerUnit") and a
// unit asking for itself stays where it is.
class PlayerTarget : public UnitMovableTarget {
public:
    Platform::Vector3 GetTargetPosition() override;
    Platform::Vector3 GetTargetPositionFor(Unit& asker) override;
};

// Not implemented: asking it throws NullReferenceException("NearbyEnemyTarget").
class NearbyEnemyTarget : public UnitMovableTarget {
public:
    Platform::LayerMask searchMask;
    Platform::Vector3 GetTargetPosition() override;
};

// What a chasing unit does each frame (a settings record).
class UnitMovableState : public Platform::SettingsRecord {
public:
    virtual void Execute(N3::Movables::UnitMovableNavMeshAgentAttached& movable) = 0;
};

// Within attackDistance of its target the unit stops and raises OnNearDistanceReached; otherwise it
// heads for the target every update step.
class UnitMeleeMovement : public UnitMovableState {
public:
    float attackDistance = 2;
    void Execute(N3::Movables::UnitMovableNavMeshAgentAttached& movable) override;
};

// The same at range, raising OnHalfDistanceReached.
class UnitProjectileMovement : public UnitMovableState {
public:
    float attackDistance = 7;
    void Execute(N3::Movables::UnitMovableNavMeshAgentAttached& movable) override;
};

// Not implemented: Execute throws NullReferenceException("UnitMeleeProjectileMovement").
class UnitMeleeProjectileMovement : public UnitMovableState {
public:
    float meleeAttackDistance = 2;
    float projectileAttackDistance = 7;
    void Execute(N3::Movables::UnitMovableNavMeshAgentAttached& movable) override;
};

}  // namespace Development::Global::Code::Units::N1::Main

namespace Development::Global::Code::Units::N3::Movables {

using N1::Main::UnitMovable;

class UnitMovableNavMeshAgentAttached : public UnitMovable, public virtual Kavo::Global::Cache::IZellRun {
public:
    Platform::Ref<Platform::NavMeshAgent> unitAgent;  // the unit's own agent when unset
    N1::Main::UnitMovableTarget* unitMovableTarget = nullptr;
    N1::Main::UnitMovableState* unitMovableState = nullptr;
    float updateDestinationTimeStep = 0.3f;
    Platform::Ref<N1::Main::UnitHealth> cachedUnitHealth;
    float updateTimer = 0;
    bool agentWarped = false;
    bool agentStopped = false;
    // How far TryWarpAgent looks for the mesh around the unit.
    static constexpr float kWarpSearch = 3.0f;

    float DistanceToTarget();
    Platform::Vector3 TargetPosition();
    // SetDestination once the update step has passed since the last one; returns whether it did.
    bool TrySetDestination(const Platform::Vector3& destination);
    void SetDestination(const Platform::Vector3& destination);
    void TryStopAgent();
    void TryStartAgent();
    void TryWarpAgent();
    void ResetUnitMovement();
    // A hit lets a paused unit move again.
    void AllowMovement(int damage);

    void Run() override;
    void OnModuleInstalled() override;
    void UpdateMovable(const Platform::Vector3& destination) override { SetDestination(destination); }
    void OnDisable() override;

private:
    Platform::NavMeshAgent* Agent();
};

class UnitMovableCharacterControllerAttached : public UnitMovable, public virtual Kavo::Global::Cache::IZellRun {
public:
    Platform::Ref<Platform::CharacterController> characterController;  // the unit's own when unset
    float gravityPower = 10;  // units per frame while moving, not scaled by time
    bool applyGravity = false;

    void Run() override;
    void OnModuleInstalled() override;
};

struct GroundCheckParameters {
    Platform::LayerMask groundMask{Platform::Physics::DefaultRaycastLayers};
    Platform::Ref<Platform::SceneObject> groundCheckSphere;  // the unit itself when unset
    float groundDistance = 0.4f;
};

class UnitFirstPersonMovable : public UnitMovable, public virtual Kavo::Global::Cache::IZellRun {
public:
    Platform::Ref<Platform::CharacterController> characterController;  // the unit's own when unset
    float gravityForce = -27;
    float jumpForce = 1.8f;
    GroundCheckParameters groundCheck;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    Platform::Vector3 velocity{0, 0, 0};
    Platform::Event<> OnMidAir;
    Platform::Event<> OnGround;
    Platform::Event<> OnJumpPerformed;
    float moveX = 0;
    float moveZ = 0;
    bool cachedGroundedStatus = false;
    float cachedDeltaTime = 0;

    void Run() override;
    void OnModuleInstalled() override;
};

}  // namespace Development::Global::Code::Units::N3::Movables

namespace Development::Global::Code::Units::N1::Main {
using N3::Movables::UnitMovableNavMeshAgentAttached;
}
