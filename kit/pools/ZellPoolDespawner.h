#pragma once
// Despawns its own object a fixed time of game time after the object was switched on (or handed out
// by the pool with hooks), once per activation.
#include "kit/pools/IPoolItem.h"
#include "runtime/ZellCache.h"

namespace Kavo::Global::Pool {

class ZellPoolDespawner : public Kavo::Global::Cache::ZellCache,
                          public virtual Kavo::Global::Cache::IZellRun,
                          public IPoolItem {
public:
    float timeToDespawn = 3;      // seconds of game time
    bool checkForEvents = false;  // the despawn calls the object's IPoolItem hooks
    bool processed = false;       // despawned in this activation
    float timer = 0;              // seconds since the activation

    // Joins the dispatcher by itself when no installer on its object registers it.
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void Run() override;

    void Restore();
    // Adds this frame's delta time and says whether the time to despawn is reached.
    bool IsDespawnMoment();

private:
    void Arm();
    void Disarm();
    bool selfRegistered_ = false;
};

}  // namespace Kavo::Global::Pool
