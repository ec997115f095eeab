/*
 * Routes every change of the points through SetCurrentPoints, so PointsChanged is raised for
 * creation, damage, healing and refill alike. ApplyDamage then chooses between death and a plain
 * hit, copying the matching effect before it raises the event.
 */
#include "kit/health/Health.h"

#include "platform/data/Data.h"  // Required for: effect templates
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"

namespace Tessel::Gameplay {

void Health::Awake() { SetCurrentPoints(MaxPoints()); }

float Health::MaxPoints() {
    if (!isHealthDataMode) return _maxPoints;
    if (!_healthData) throw Platform::NullReferenceException("Health data is not attached!");
    return static_cast<float>(_healthData->maxPoints);
}

void Health::SetCurrentPoints(float points) {
    _currentPoints = points;
    PointsChanged.Invoke();
}

void Health::ApplyDamage(Platform::SceneObject* attacker, float damagePoints) {
    // The negated test refuses NaN too, which a plain `<= 0` would let through.
    if (!(damagePoints > 0)) throw Platform::ArgumentOutOfRangeException("damagePoints", "Damage points should be positive!");
    // The object lives on until the end of the frame, so later hits in that frame stop here and
    // Died is not raised again.
    if (_currentPoints <= 0) return;
    SetCurrentPoints(_currentPoints - damagePoints);
    // PointsChanged has already been raised, so its listeners still see the previous attacker,
    // while those of Died and Damaged see this one.
    _lastAttacker.Reset(attacker);
    if (_currentPoints <= 0) {
        SpawnEffect(_deathEffect);
        Died.Invoke();
        Platform::Destroy(GetSceneObject());
    } else {
        SpawnEffect(_hitEffect);
        Damaged.Invoke();
    }
}

void Health::Heal(float healPoints) {
    if (!(healPoints > 0)) throw Platform::ArgumentOutOfRangeException("healPoints", "Heal points should be positive!");
    const float max = MaxPoints();
    // 90 points healed by 25 with a maximum of 100 give 100, not 115.
    SetCurrentPoints(_currentPoints + healPoints < max ? _currentPoints + healPoints : max);
}

void Health::SetMaxPoints(float newMaxPoints, bool needRefill) {
    if (!(newMaxPoints > 0)) throw Platform::ArgumentOutOfRangeException("newMaxPoints", "Max points should be positive!");
    _maxPoints = newMaxPoints;
    // In data mode this refills to the data's maximum, not to newMaxPoints.
    if (needRefill) SetCurrentPoints(MaxPoints());
}

void Health::SpawnEffect(const std::string& templateName) {
    if (templateName.empty()) return;
    const Platform::Transform& node = *GetTransform();
    try {
        Platform::Instantiate(templateName, nullptr, node.Position(), node.Rotation());
    } catch (const Platform::DataError& e) {
        // A missing effect must not keep the hit from counting: the events and the death still follow.
        Platform::Log::Error("Health on '{0}': effect template '{1}' cannot be made: {2}", GetSceneObject()->Path(),
                             templateName, e.what());
    }
}

}  // namespace Tessel::Gameplay
