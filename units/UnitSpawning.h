#pragma once
// How units enter a scene and how the scene knows they are gone: the spawn factory over the pool,
// spawners, the trigger that starts one when the player walks in, and the counters of spawned units.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/physics/Physics.h"
#include "platform/tasks/Task.h"
#include "runtime/MonoInstallable.h"
#include "units/Unit.h"

namespace Development::Global::Code::Units::N1::Main {

class UnitCounter;

class ISpawner {
public:
    virtual ~ISpawner() = default;
    virtual void Spawn() = 0;
};

namespace Factory {
class UnitSpawnFactory {
public:
    // Takes an instance of data/templates/<templateName>.json from the pool (no hooks), installs its
    // modules, restores it (respawn: health refills), counts it and points its mover at `position`.
    // A template without a Unit throws NullReferenceException("Unit") after the instance was taken out
    // of the pool (it stays out).
    Unit* SpawnUnit(std::string_view templateName, const Platform::Vector3& position, const Platform::Quaternion& rotation,
                    UnitCounter* counter);
};
}  // namespace Factory

class UnitSpawner : public Platform::Component, public ISpawner {
public:
    Platform::Ref<UnitCounter> unitCounter;
    UnitCounter* GetUnitCounter() const { return unitCounter.Get(); }
};

// Fills a box with unitAmount random units, one every dangerZoneSpawnDelay seconds.
class UnitDangerZoneSpawner : public UnitSpawner {
public:
    Platform::Ref<Platform::BoxCollider> spawnColliderZone;
    std::int32_t unitAmount = 0;
    float dangerZoneSpawnDelay = 0;
    std::vector<std::string> unitTemplates;  // template names
    Factory::UnitSpawnFactory _unitSpawnFactory;

    UnitDangerZoneSpawner() { unitTemplates.reserve(16); }
    // An empty template list stops the first draw with ArgumentOutOfRangeException("unitTemplates").
    void Spawn() override;

private:
    Platform::Task SpawnZone();
};

// Starts its spawner once when an object carrying a PlayerUnit enters its trigger volume.
class InvokeUnitSpawnerTrigger : public Kavo::Global::System::MonoInstallable {
public:
    Platform::Ref<UnitSpawner> unitSpawner;
    bool destroy = false;  // destroy its object after firing, else switch its volume off
    Platform::Ref<Platform::Collider> cachedCollider;

    void OnTriggerEnter(Platform::Collider& other) override;

protected:
    void OnFirstEnable() override;
};

// Counts the spawned units of one zone, and of the whole game; announces when they are all dead.
class UnitCounter : public Platform::Component {
public:
    // Every unit counted and still alive, process-wide (ResetList when a new game starts).
    static std::vector<Platform::Ref<Unit>>& AllSpawnedUnits();
    static Platform::Event<>& OnAllUnitsKilled();
    std::vector<Platform::Ref<Unit>> spawnedUnits;
    // Raised when the zone's last unit died; the counter's object destroys itself then.
    Platform::Event<> OnZoneCleared;

    UnitCounter() { spawnedUnits.reserve(32); }
    void Awake() override;
    // Counts the unit until its death (one subscription per spawn).
    void AddUnit(Unit* unit);
    void RemoveUnit(Unit* unit);
    void CheckForEvents();
    static void ResetList();
};

class ColliderExt {
public:
    // A uniform point inside the box in world space (on its bottom face with ignoreHeight); the origin
    // for a missing box.
    static Platform::Vector3 GetRandomPointInsideCollider(const Platform::BoxCollider* box, bool ignoreHeight = false);
};

}  // namespace Development::Global::Code::Units::N1::Main
