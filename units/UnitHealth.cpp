/*
 * Writes a unit's hit points and turns damage into lost health. Damage runs from ApplyDamage
 * through the virtual ProcessDamage into SetHealth, which clamps, stores and announces the result.
 * OnDamageApplied comes last, so its listeners already see the new health.
 */
#include "units/UnitHealth.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/Errors.h"
#include "units/UnitRespawn.h"

namespace Development::Global::Code::Units::N1::Main {

// Leaves health alone; the new maximum takes hold at the next SetHealth.
void UnitHealth::SetMaxHealth(int value) { maxHealth = std::max(value, 0); }

void UnitHealth::SetHealth(int value) {
    health = std::clamp(value, 0, maxHealth);
    OnHealthChanged.Invoke(health);
}

void UnitHealth::UpdateHealth() { SetHealth(maxHealth); }

void UnitHealth::OnSetup() {
    maxHealth = std::max(RequireConfig().health, 0);
    if (UnitRespawn* respawn = Owner()->GetModule<UnitRespawn>())
        respawn->OnSpawn.Subscribe(Guarded(this, &UnitHealth::UpdateHealth));
    SetHealth(maxHealth);
}

void UnitDamageable::OnSetup() { unitHealth = Owner()->GetModule<UnitHealth>(); }

void UnitDamageable::ApplyDamage(int damage) {
    if (damage < 0) throw Platform::ArgumentOutOfRangeException("damage");
    if (UnitHealth* h = unitHealth.Get()) {
        // In 64 bits: a healing boss hit by a huge number must not wrap around.
        const std::int64_t left = static_cast<std::int64_t>(h->Health()) - ProcessDamage(damage);
        h->SetHealth(static_cast<int>(std::clamp<std::int64_t>(left, 0, h->MaxHealth())));
    }
    OnDamageApplied.Invoke(damage);
}

int UnitBossDamageable::ProcessDamage(int damage) {
    if (damageDivisor == 0) return 0;
    if (damageDivisor == -1) return -damage;  // INT_MIN / -1 would overflow; damage is never negative here
    // Damage 5 with divisor 2 costs 2. With divisor -2 it gives -2, which ApplyDamage subtracts,
    // adding 2 health up to the maximum.
    return damage / damageDivisor;
}

}  // namespace Development::Global::Code::Units::N1::Main
