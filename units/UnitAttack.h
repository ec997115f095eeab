#pragma once
// How units attack: melee by an overlap query around the unit, projectile attacks that announce
// themselves, and the timings of an attack.
#include <cstdint>

#include "kit/utilities/OverlapExt.h"
#include "platform/engine/Event.h"
#include "platform/tasks/Task.h"
#include "units/UnitMovement.h"

namespace Development::Global::Code::Units::N1::Main {

enum class AttackType : std::int32_t { Other = 0, Melee = 1, Projectile = 2, MeleeProjectile = 3 };
// Declared for data that names it; nothing reads it.
enum class ReactionTag { Player = 0, Enemy = 1 };

struct AttackTimings {
    float delayUntilTryPerformAttack = 0.5f;  // wind-up before the hit
    float delayUntilAttackEnded = 1;          // recovery before the unit moves again
    float delayUntilNextAttack = 1;           // kept for data; not read
};

struct UnitAttackSettings {
    Development::Global::Code::System::OverlapSettings overlap;
    AttackTimings timings;
};

class UnitAttack : public UnitModule<UnitAttack> {
public:
    Platform::Event<> OnMeleeAttackStarted;
    Platform::Event<> OnProjectileAttackStarted;
    Platform::Event<> OnMeleeAttackPerformed;
    Platform::Event<> OnProjectileAttackPerformed;

    // From the configuration at setup.
    int Damage() const { return damage_; }
    void SetDamage(int damage) { damage_ = damage; }
    virtual void PerformAttack() {}
    virtual void OnModuleInstalled() {}

protected:
    void OnSetup() override;

private:
    int damage_ = 0;
};

class UnitMeleeProjectileAttack : public UnitAttack {
public:
    AttackType attackType = AttackType::Melee;
    UnitAttackSettings unitAttackSettings;
    Platform::Ref<UnitMovable> unitMovable;

    void OnModuleInstalled() override;
    // Wind-up, the hit on every unit in the overlap (once each, never the attacker), recovery.
    Platform::Task PerformMeleeAttack();
    void PerformProjectileAttack();
    // Units hit by the last melee attack.
    int LastHitCount() const { return lastHits_; }

private:
    int lastHits_ = 0;
};

class UnitNoAttack : public UnitAttack {};

}  // namespace Development::Global::Code::Units::N1::Main
