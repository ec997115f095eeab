/*
 * Decides when a unit dies and plays out its death. UnitDeath listens to health and damage and
 * raises OnDeath, which leads to OnUnitDeath: the default death waits and then despawns, while the
 * rag doll hands the bodies to physics and despawns after a delay. RigidbodiesContainer records
 * the bodies' poses on Awake, and a spawn puts them back, so a pooled unit returns upright.
 */
#include "units/UnitDeath.h"

#include "kit/pools/ZellPool.h"
#include "units/UnitAnimation.h"
#include "units/UnitMovement.h"
#include "units/UnitRespawn.h"

namespace Kavo::Global::Units {

void RigidbodiesContainer::Awake() {
    // Detection replaces a list given in data; without it, or without a root, that list stands.
    if (autoDetectInRoot && root) {
        std::vector<Platform::Rigidbody*> found;
        root->GetComponentsInChildren(found, true);
        rigidbodies.assign(found.begin(), found.end());
    }
    poses_.clear();
    for (const auto& body : rigidbodies) {
        Pose pose;
        if (Platform::Rigidbody* b = body.Get()) {
            b->isKinematic = isKinematic;
            b->useGravity = useGravity;
            pose.position = b->GetTransform()->LocalPosition();
            pose.rotation = b->GetTransform()->LocalRotation();
        }
        // An empty reference gets a default pose too, which keeps poses_[i] matched to
        // rigidbodies[i].
        poses_.push_back(pose);
    }
}

void RigidbodiesContainer::EnableKinematic() {
    for (const auto& b : rigidbodies)
        if (b) b->isKinematic = true;
}

void RigidbodiesContainer::DisableKinematic() {
    for (const auto& b : rigidbodies)
        if (b) b->isKinematic = false;
}

void RigidbodiesContainer::EnableGravity() {
    for (const auto& b : rigidbodies)
        if (b) b->useGravity = true;
}

void RigidbodiesContainer::DisableGravity() {
    for (const auto& b : rigidbodies)
        if (b) b->useGravity = false;
}

void RigidbodiesContainer::AddForce(const Platform::Vector3& direction, float power, Platform::ForceMode mode) {
    for (const auto& b : rigidbodies)
        if (b) b->AddForce(direction * power, mode);
}

void RigidbodiesContainer::RestorePoses() {
    // Bounded by both lists, so a body added after Awake has no recorded pose and is left as it
    // is.
    for (std::size_t i = 0; i < rigidbodies.size() && i < poses_.size(); ++i) {
        Platform::Rigidbody* b = rigidbodies[i].Get();
        if (!b) continue;
        // Motion left from the fall would otherwise carry the body away from its restored pose.
        b->SetVelocity({0, 0, 0});
        b->SetAngularVelocity({0, 0, 0});
        b->GetTransform()->SetLocalPosition(poses_[i].position);
        b->GetTransform()->SetLocalRotation(poses_[i].rotation);
    }
}

}  // namespace Kavo::Global::Units

namespace Development::Global::Code::Units::N1::Main {

using Kavo::Global::Pool::ZellPool;

void UnitDeath::OnSetup() {
    OnDeath.Subscribe(Guarded(this, &UnitDeath::OnUnitDeath));
    unitHealth = Owner()->GetModule<UnitHealth>();
    unitDamageable = Owner()->GetModule<UnitDamageable>();
    if (UnitHealth* h = unitHealth.Get()) h->OnHealthChanged.Subscribe(Guarded(this, &UnitDeath::TryInvokeDeath));
    if (UnitDamageable* d = unitDamageable.Get()) d->OnDamageApplied.Subscribe(Guarded(this, &UnitDeath::TryInvokeHighDamageDeath));
}

// Raises OnDeath once per life: health 30, 0, -10 raises it at 0 and not again, and a later value
// above 0 arms it for the next death.
void UnitDeath::TryInvokeDeath(int health) {
    if (health > 0) {
        deathRaised_ = false;
        return;
    }
    if (deathRaised_) return;
    // Set before the event, so a handler that changes health again at 0 or below cannot raise it
    // twice.
    deathRaised_ = true;
    OnDeath.Invoke();
}

void UnitDeath::TryInvokeHighDamageDeath(int damage) {
    // Compares the single blow with full health, not with what is left: at a maximum of 100 a blow
    // of 100 counts, and one of 99 does not, even if it kills.
    if (UnitHealth* h = unitHealth.Get(); h && damage >= h->MaxHealth()) OnUnitHighDamageDeath();
}

void UnitDefaultDeath::OnUnitDeath() { Die(); }

Platform::Task UnitDefaultDeath::Die() {
    // Further calls during the two waits are ignored, so one death despawns the unit once.
    if (inDeath) co_return;
    inDeath = true;
    co_await Platform::WaitSeconds{delayUntilDeathAnimationEnded};
    if (UnitAnimator* animator = Owner()->GetModule<UnitAnimator>()) animator->DisableAnimator();
    co_await Platform::WaitSeconds{delayUntilDisable};
    ZellPool::Despawn(Owner()->CachedSceneObject(), false);
    // Cleared after the despawn, so the object can die again when the pool reuses it.
    inDeath = false;
}

void UnitRagDollDeath::OnInit() {
    if (UnitRespawn* respawn = Owner()->GetModule<UnitRespawn>())
        respawn->OnSpawn.Subscribe(Guarded(this, &UnitRagDollDeath::RestoreKinematic));
}

Kavo::Global::Units::RigidbodiesContainer* UnitRagDollDeath::Container() {
    if (!rigidbodiesContainer)
        rigidbodiesContainer = Owner()->CachedSceneObject()->GetComponentInChildren<Kavo::Global::Units::RigidbodiesContainer>(true);
    return rigidbodiesContainer.Get();
}

void UnitRagDollDeath::OnUnitDeath() {
    // Stays set after the despawn; RestoreKinematic clears it on the next spawn.
    if (inDeath_) return;
    inDeath_ = true;
    // Animation is turned off before physics takes over the bodies.
    if (UnitAnimator* animator = Owner()->GetModule<UnitAnimator>()) animator->DisableAnimator();
    if (auto* bodies = Container()) {
        bodies->DisableKinematic();
        bodies->EnableGravity();
    }
    // The cast gives null for other kinds of movement, which have no agent to stop here.
    if (auto* mover = dynamic_cast<UnitMovableNavMeshAgentAttached*>(Owner()->GetModule<UnitMovable>())) mover->TryStopAgent();
    ZellPool::Despawn(Owner()->CachedSceneObject(), delayUntilDespawn, false);
}

void UnitRagDollDeath::RestoreKinematic() {
    if (auto* bodies = Container()) {
        // Undoes OnUnitDeath in turn: the bodies leave physics before their poses are restored,
        // and the animator comes on last.
        bodies->EnableKinematic();
        bodies->DisableGravity();
        bodies->RestorePoses();
    }
    if (UnitAnimator* animator = Owner()->GetModule<UnitAnimator>()) animator->EnableAnimator();
    inDeath_ = false;
}

}  // namespace Development::Global::Code::Units::N1::Main
