/*
 * Runs a unit's attacks when its movement module reports a distance reached. A melee attack is a
 * coroutine that holds the unit still through wind-up, hit and recovery, passing damage to the
 * UnitDamageable of those it finds; a projectile attack just raises its events. Setup reads the
 * damage first, then lets the attack kind subscribe.
 */
#include "units/UnitAttack.h"

#include <algorithm>
#include <array>

#include "units/UnitHealth.h"

namespace Development::Global::Code::Units::N1::Main {

using Development::Global::Code::System::OverlapExt;
using Development::Global::Code::System::OverlapSettings;

void UnitAttack::OnSetup() {
    // Copied per unit, so SetDamage leaves the configuration shared with other units unchanged.
    damage_ = RequireConfig().damage;
    OnModuleInstalled();
}

void UnitMeleeProjectileAttack::OnModuleInstalled() {
    unitMovable = Owner()->GetModule<UnitMovable>();
    UnitMovable* movable = unitMovable.Get();
    // Without a movement module nothing is subscribed, so no distance event starts an attack.
    if (!movable) return;
    // The query centres on the unit unless the data names another node.
    if (!unitAttackSettings.overlap.unitRoot) unitAttackSettings.overlap.unitRoot = Owner()->CachedSceneObject();
    // MeleeProjectile sets both flags, Other neither.
    const bool melee = attackType == AttackType::Melee || attackType == AttackType::MeleeProjectile;
    const bool projectile = attackType == AttackType::Projectile || attackType == AttackType::MeleeProjectile;
    Platform::Ref<UnitMeleeProjectileAttack> self(this);
    if (melee)
        movable->OnNearDistanceReached.Subscribe([self] {
            // A lambda because Guarded takes member functions returning void, and this one returns
            // a Task.
            if (auto* a = self.Get()) a->PerformMeleeAttack();
        });
    if (projectile) movable->OnHalfDistanceReached.Subscribe(Guarded(this, &UnitMeleeProjectileAttack::PerformProjectileAttack));
}

Platform::Task UnitMeleeProjectileAttack::PerformMeleeAttack() {
    Platform::Ref<UnitMovable> movable = unitMovable;
    if (!movable) co_return;
    Unit* self = Owner();
    Platform::Ref<UnitHealth> health = self->GetModule<UnitHealth>();
    // A unit without a health module counts as alive.
    auto alive = [&health] { return !health || health->IsAlive(); };
    OnMeleeAttackStarted.Invoke();
    movable->allowMovement = false;
    co_await Platform::WaitSeconds{unitAttackSettings.timings.delayUntilTryPerformAttack};
    // Killed during the wind-up: the blow never lands and the dead stay still.
    if (!alive()) co_return;
    OverlapSettings& overlap = unitAttackSettings.overlap;
    OverlapExt::PerformOverlap(overlap);
    // A unit of several volumes (a rag doll) is hit once; the attacker never hits itself.
    std::array<Unit*, OverlapSettings::kSlots> hit{};
    int count = 0;
    for (int i = 0; i < overlap.size; ++i) {
        Platform::Collider* c = overlap.Colliders[static_cast<std::size_t>(i)];
        Unit* target = c ? c->GetComponentInParent<Unit>() : nullptr;
        // Colliders of A, A and B leave A and B in `hit` with count 2, so each takes the damage
        // once.
        if (!target || target == self || std::find(hit.begin(), hit.begin() + count, target) != hit.begin() + count) continue;
        hit[static_cast<std::size_t>(count++)] = target;
    }
    // Counts units without a UnitDamageable too, and is set before the damage so that handlers of
    // it read the new number.
    lastHits_ = count;
    for (int i = 0; i < count; ++i)
        if (auto* damageable = hit[static_cast<std::size_t>(i)]->GetModule<UnitDamageable>()) damageable->ApplyDamage(Damage());
    // Raised even when the blow hit nobody.
    OnMeleeAttackPerformed.Invoke();
    co_await Platform::WaitSeconds{unitAttackSettings.timings.delayUntilAttackEnded};
    // Checked again, since the attacker can die or lose its movement module during recovery.
    if (movable && alive()) movable->allowMovement = true;
}

void UnitMeleeProjectileAttack::PerformProjectileAttack() {
    OnProjectileAttackStarted.Invoke();
    OnProjectileAttackPerformed.Invoke();
}

}  // namespace Development::Global::Code::Units::N1::Main
