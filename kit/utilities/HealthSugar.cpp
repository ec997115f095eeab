/*
 * Kills an object by looking up its damageable component once, then dealing it full damage, at
 * once or through a delayed call, or destroying the object when the lookup finds none.
 */
#include "kit/utilities/HealthSugar.h"

namespace Tessel::Utilities {
using Platform::Ref;
using Platform::SceneObject;

IDamageable* HealthSugar::FindDamageable(const SceneTarget& target, bool checkHierarchy) {
    SceneObject* o = target.Get();
    if (!o) return nullptr;
    // Cross-casts from Component: the health component derives from both.
    if (auto* own = o->GetComponent<IDamageable>()) return own;
    if (!checkHierarchy) return nullptr;
    // The object's own component was tried above, so it wins over a descendant's, and a
    // descendant's wins over an ancestor's.
    if (auto* below = o->GetComponentInChildren<IDamageable>()) return below;
    return o->GetComponentInParent<IDamageable>();
}

void HealthSugar::Kill(const SceneTarget& target, const SceneTarget& killer, float delay, bool checkHierarchy) {
    SceneObject* o = target.Get();
    if (!o) return;
    IDamageable* health = FindDamageable(target, checkHierarchy);
    if (!health) {
        Platform::Destroy(o, delay);
        return;
    }
    if (delay <= 0) {
        health->ApplyDamage(killer.Get(), health->MaxPoints());
        return;
    }
    // Handles: the health or the killer may be gone when the delay ends.
    Ref<Platform::Component> healthRef = dynamic_cast<Platform::Component*>(health);
    Ref<SceneObject> killerRef = killer.Get();
    Platform::Tweens::DelayedCall(
        delay,
        [healthRef, killerRef] {
            // The maximum is read when the delay ends, so a change made during the wait counts. A
            // killer destroyed by then is passed as null.
            auto* h = dynamic_cast<IDamageable*>(healthRef.Get());
            if (h) h->ApplyDamage(killerRef.Get(), h->MaxPoints());
        },
        /*ignoreTimeScale=*/true);
}

}  // namespace Tessel::Utilities
