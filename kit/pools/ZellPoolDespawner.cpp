/*
 * Adds up frame time while armed and despawns its object through ZellPool once timeToDespawn is
 * reached; enabling or spawning restarts the count, disabling or despawning clears it.
 */
#include "kit/pools/ZellPoolDespawner.h"

#include "kit/pools/ZellPool.h"
#include "platform/engine/Time.h"
#include "runtime/ZellCacheCore.h"
#include "runtime/ZellCacheInstallMachine.h"

namespace Kavo::Global::Pool {

void ZellPoolDespawner::Awake() {
    if (GetComponent<Kavo::Global::Cache::ZellCacheInstallMachine>()) return;
    Kavo::Global::Cache::ZellCacheCore::AddSystem(this);
    selfRegistered_ = true;
}

void ZellPoolDespawner::OnDestroy() {
    // Undoes only a registration made by Awake, which skips it when a ZellCacheInstallMachine sits
    // beside this component.
    if (selfRegistered_) Kavo::Global::Cache::ZellCacheCore::RemoveSystem(this);
    selfRegistered_ = false;
}

void ZellPoolDespawner::Arm() {
    Restore();
    EnableComponent();
}

void ZellPoolDespawner::Disarm() {
    Restore();
    DisableComponent();
}

// Arming here matters because ZellPool calls no OnSpawn on fresh instances or on spawns without
// checkForEvents.
void ZellPoolDespawner::OnEnable() { Arm(); }
void ZellPoolDespawner::OnSpawn() { Arm(); }
void ZellPoolDespawner::OnDisable() { Disarm(); }
void ZellPoolDespawner::OnDespawn() { Disarm(); }

void ZellPoolDespawner::Restore() {
    processed = false;
    timer = 0;
}

bool ZellPoolDespawner::IsDespawnMoment() {
    timer += Platform::Time::DeltaTime();
    return timer >= timeToDespawn;
}

void ZellPoolDespawner::Run() {
    if (processed) return;
    if (!IsDespawnMoment()) return;
    timer = 0;
    // Set before Despawn, which throws for a renamed object; later runs then don't retry.
    processed = true;
    ZellPool::Despawn(CachedSceneObject(), checkForEvents);
}

}  // namespace Kavo::Global::Pool
