#pragma once
// Hit points with damage, healing, death and effect templates; the kill routine hits it.
#include <string>

#include "kit/utilities/HealthSugar.h"  // Required for: IDamageable, which the kill routine calls
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/TypeRegistry.h"  // Required for: SettingsRecord

namespace Tessel {

// The maximum points of a kind of unit, shared as data.
class HealthData : public Platform::SettingsRecord {
public:
    int maxPoints = 0;
};

}  // namespace Tessel

namespace Tessel::Gameplay {

class Health : public Platform::Component, public Utilities::IDamageable {
public:
    float _maxPoints = 0;               // the maximum when not in data mode
    HealthData* _healthData = nullptr;  // the maximum in data mode
    std::string _hitEffect;             // template copied where non-lethal damage is taken; empty: none
    std::string _deathEffect;           // template copied where the object dies; empty: none
    // Points reached 0 or less (the object is destroyed at the end of the frame).
    Platform::Event<> Died;
    // Damage that left points above 0.
    Platform::Event<> Damaged;
    // Every write of the current points.
    Platform::Event<> PointsChanged;
    bool isHealthDataMode = false;
    bool particlesAreEnabled = true;  // kept for data; changes nothing

    // Creation: the current points start at the maximum.
    void Awake() override;

    // In data mode the data's maxPoints (throws NullReferenceException "Health data is not attached!"
    // without data), else _maxPoints.
    float MaxPoints() override;
    float CurrentPoints() const { return _currentPoints; }
    // Stores the points and raises PointsChanged.
    void SetCurrentPoints(float points);
    // The last object that damaged this one, or nullptr.
    Platform::SceneObject* LastAttacker() const { return _lastAttacker.Get(); }

    // Takes `damagePoints` from `attacker` (may be null). Throws ArgumentOutOfRangeException "Damage
    // points should be positive!" for 0 or less. Nothing once the points are 0 or less.
    void ApplyDamage(Platform::SceneObject* attacker, float damagePoints) override;
    // Adds points up to the maximum; throws "Heal points should be positive!" for 0 or less.
    void Heal(float healPoints);
    // A new maximum (throws "Max points should be positive!" for 0 or less), refilled when asked.
    void SetMaxPoints(float newMaxPoints, bool needRefill);

private:
    // Copies `templateName` at this object's world pose, at the scene root; a bad template is logged.
    void SpawnEffect(const std::string& templateName);

    float _currentPoints = 0;
    Platform::Ref<Platform::SceneObject> _lastAttacker;
};

}  // namespace Tessel::Gameplay
