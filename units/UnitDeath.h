#pragma once
// What happens when a unit dies: its death module plays out and returns it to its pool.
#include <vector>

#include "platform/engine/Event.h"
#include "platform/physics/Physics.h"
#include "platform/tasks/Task.h"
#include "units/UnitHealth.h"

namespace Kavo::Global::Units {

// The bodies of a rag doll, switched between animated (kinematic, no gravity) and falling together.
class RigidbodiesContainer : public Platform::Component {
public:
    Platform::Ref<Platform::SceneObject> root;
    bool isKinematic = false;
    bool useGravity = false;
    std::vector<Platform::Ref<Platform::Rigidbody>> rigidbodies;
    bool autoDetectInRoot = false;

    // With autoDetectInRoot, takes every body in root and below; then gives each the two flags and
    // remembers where each sits in its parent.
    void Awake() override;
    void EnableKinematic();
    void DisableKinematic();
    void EnableGravity();
    void DisableGravity();
    void AddForce(const Platform::Vector3& direction, float power, Platform::ForceMode mode);
    // Puts every body back where it sat at creation, at rest: a fallen rag doll stands up whole.
    void RestorePoses();

private:
    struct Pose {
        Platform::Vector3 position{0, 0, 0};
        Platform::Quaternion rotation{1, 0, 0, 0};
    };
    std::vector<Pose> poses_;
};

}  // namespace Kavo::Global::Units

namespace Development::Global::Code::Units::N1::Main {

class UnitDeath : public UnitModule<UnitDeath> {
public:
    // Raised when the health reaches 0 from above: once per life, however often a dead unit is hit.
    Platform::Event<> OnDeath;
    Platform::Ref<UnitHealth> unitHealth;
    Platform::Ref<UnitDamageable> unitDamageable;

    void TryInvokeDeath(int health);
    // A single hit of at least the maximum health: OnUnitHighDamageDeath (after OnDeath for that hit).
    void TryInvokeHighDamageDeath(int damage);
    virtual void OnUnitHighDamageDeath() { OnUnitDeath(); }
    virtual void OnUnitDeath() = 0;

protected:
    void OnSetup() override;

private:
    bool deathRaised_ = false;
};

// Lets the death animation play, switches the animator off, then returns the unit to its pool.
class UnitDefaultDeath : public UnitDeath {
public:
    float delayUntilDeathAnimationEnded = 1;
    float delayUntilDisable = 2;
    bool inDeath = false;

    void OnUnitHighDamageDeath() override { OnUnitDeath(); }
    void OnUnitDeath() override;

private:
    Platform::Task Die();
};

// Lets the bodies of the rag doll fall, then returns the unit to its pool; a respawn stands it up.
class UnitRagDollDeath : public UnitDeath {
public:
    // Kept for data written for them; the fall uses gravity only.
    Platform::ForceMode forceMode = Platform::ForceMode::Force;
    float forcePower = 0;
    bool applyForce = true;
    float delayUntilDespawn = 3;
    // The first container below the unit when unset (a rag doll usually comes with its model).
    Platform::Ref<Kavo::Global::Units::RigidbodiesContainer> rigidbodiesContainer;

    void OnUnitDeath() override;
    void RestoreKinematic();
    Kavo::Global::Units::RigidbodiesContainer* Container();

protected:
    void OnInit() override;

private:
    bool inDeath_ = false;  // one fall per life: later hits on the fallen unit change nothing
};

}  // namespace Development::Global::Code::Units::N1::Main

namespace Development::Global::Code::Units::N7::Components {

// A death that does nothing: the unit stays where it fell.
class UnitDeathEmpty : public N1::Main::UnitDeath {
public:
    void OnUnitHighDamageDeath() override {}
    void OnUnitDeath() override {}
};

}  // namespace Development::Global::Code::Units::N7::Components
