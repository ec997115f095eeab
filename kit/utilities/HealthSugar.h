#pragma once
// The kill routine: an object with a health component dies through lethal damage (so its death
// effects and events run), any other object is destroyed.
#include "kit/utilities/GameplaySugar.h"

namespace Tessel::Utilities {

// What the kill routine needs of a health component. The kit's health component implements it, which
// keeps this library below the one that defines health.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    // Maximum hit points.
    virtual float MaxPoints() = 0;
    // Takes `damagePoints` (> 0) from `attacker` (may be null).
    virtual void ApplyDamage(Platform::SceneObject* attacker, float damagePoints) = 0;
};

class HealthSugar {
public:
    // Finds an IDamageable on target (with checkHierarchy, then in its descendants, then its
    // ancestors). Found: after `delay` unscaled seconds it takes damage equal to its maximum from
    // `killer` (at once for delay <= 0). Otherwise target is destroyed after `delay` seconds of game
    // time. Nothing for a missing target.
    static void Kill(const SceneTarget& target, const SceneTarget& killer, float delay = 0,
                     bool checkHierarchy = false);
    // Kill(target, target, delay, checkHierarchy).
    static void KillSelf(const SceneTarget& target, float delay = 0, bool checkHierarchy = false) {
        Kill(target, target, delay, checkHierarchy);
    }
    // The IDamageable Kill would hit, or nullptr.
    static IDamageable* FindDamageable(const SceneTarget& target, bool checkHierarchy);
};

}  // namespace Tessel::Utilities
