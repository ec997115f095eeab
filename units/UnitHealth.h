#pragma once
// Hit points and how a unit takes damage.
#include "platform/engine/Event.h"
#include "units/Unit.h"

namespace Development::Global::Code::Units::N1::Main {

class UnitHealth : public UnitModule<UnitHealth> {
public:
    // Raised with the stored health at every write, also when it did not change.
    Platform::Event<int> OnHealthChanged;
    int maxHealth = 0;
    int health = 0;

    int MaxHealth() const { return maxHealth; }
    void SetMaxHealth(int value);
    int Health() const { return health; }
    // Stores the value clamped to [0, MaxHealth], then raises OnHealthChanged with it.
    void SetHealth(int value);
    bool IsAlive() const { return health > 0; }
    // Back to full health.
    void UpdateHealth();

protected:
    // Max health from the configuration; refills on every respawn.
    void OnSetup() override;
};

class UnitDamageable : public UnitModule<UnitDamageable> {
public:
    // Raised with the damage as asked, before ProcessDamage changed it.
    Platform::Event<int> OnDamageApplied;
    Platform::Ref<UnitHealth> unitHealth;

    // Throws ArgumentOutOfRangeException("damage") for a negative damage, changing nothing.
    void ApplyDamage(int damage);
    // The health actually lost for `damage`.
    virtual int ProcessDamage(int damage) { return damage; }

protected:
    void OnSetup() override;
};

// A boss loses damage / damageDivisor (truncated; 0 with a divisor of 0; a negative divisor heals).
class UnitBossDamageable : public UnitDamageable {
public:
    int damageDivisor = 2;
    int ProcessDamage(int damage) override;
};

}  // namespace Development::Global::Code::Units::N1::Main
