/*
 * Brings units in from the pool and counts them until they die. A player entering a trigger starts
 * its spawner; the danger zone spawner picks random points and templates, and the factory readies
 * each unit and hands it to a counter. Each counter keeps its own list beside one shared by all
 * counters. A death takes the unit out of both, and an emptied list raises its event.
 */
#include "units/UnitSpawning.h"

#include <algorithm>
#include <memory>

#include "kit/pools/ZellPool.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Random.h"
#include "units/UnitDeath.h"
#include "units/UnitMovement.h"
#include "units/UnitRespawn.h"

namespace Development::Global::Code::Units::N1::Main {

using Kavo::Global::Pool::ZellPool;

// --- the factory ---

Unit* Factory::UnitSpawnFactory::SpawnUnit(std::string_view templateName, const Platform::Vector3& position,
                                           const Platform::Quaternion& rotation, UnitCounter* counter) {
    Platform::SceneObject* instance = ZellPool::Spawn(templateName, position, rotation, false);
    Unit* unit = instance->GetComponent<Unit>();
    if (!unit) throw Platform::NullReferenceException("Unit");
    // The order matters: modules must be installed before GetModule can find them, and the respawn
    // handlers run before the mover is given its position. For an agent mover that last call also
    // places the agent on the mesh and releases it from an earlier stop.
    unit->InstallModules();
    if (UnitRespawn* respawn = unit->GetModule<UnitRespawn>()) respawn->RestoreUnit();
    if (counter) counter->AddUnit(unit);
    if (UnitMovable* movable = unit->GetModule<UnitMovable>()) movable->UpdateMovable(position);
    return unit;
}

// --- spawners ---

void UnitDangerZoneSpawner::Spawn() { SpawnZone(); }

Platform::Task UnitDangerZoneSpawner::SpawnZone() {
    // The collider is tested again after each wait, so destroying the zone ends the spawning.
    // Units come one dangerZoneSpawnDelay apart.
    for (int i = 0; i < unitAmount && spawnColliderZone; ++i) {
        const Platform::Vector3 point = ColliderExt::GetRandomPointInsideCollider(spawnColliderZone.Get(), false);
        if (unitTemplates.empty()) throw Platform::ArgumentOutOfRangeException("unitTemplates");
        const std::string& name = unitTemplates[static_cast<std::size_t>(
            Platform::Random::Range(0, static_cast<int>(unitTemplates.size())))];
        _unitSpawnFactory.SpawnUnit(name, point, ZellPool::ZeroRotation(), unitCounter.Get());
        co_await Platform::WaitSeconds{dangerZoneSpawnDelay};
    }
}

void InvokeUnitSpawnerTrigger::OnFirstEnable() {
    cachedCollider = GetComponent<Platform::Collider>();
    if (Platform::Collider* c = cachedCollider.Get()) c->isTrigger = true;
}

void InvokeUnitSpawnerTrigger::OnTriggerEnter(Platform::Collider& other) {
    // Searches upwards, so a collider on a child of the player's unit counts too.
    if (!other.GetComponentInParent<N2::Types::PlayerUnit>()) return;
    if (UnitSpawner* spawner = unitSpawner.Get()) spawner->Spawn();
    // Either way the trigger fires once: its object goes, or its collider is switched off.
    if (destroy) Platform::Destroy(GetSceneObject());
    else if (Platform::Collider* c = cachedCollider.Get()) c->SetEnabled(false);
}

// --- counters ---

namespace {
// Takes out the first entry for the unit, then sweeps every entry whose unit is gone. A unit
// listed twice keeps its second entry.
void Erase(std::vector<Platform::Ref<Unit>>& list, const Unit* unit) {
    auto it = std::find_if(list.begin(), list.end(), [unit](const Platform::Ref<Unit>& r) { return r.Get() == unit; });
    if (it != list.end()) list.erase(it);
    // Units destroyed without dying (a scene unloaded) leave too.
    std::erase_if(list, [](const Platform::Ref<Unit>& r) { return !r; });
}
}  // namespace

// Created on first use and not deleted, so it outlives every counter and stays valid while the
// program shuts down.
std::vector<Platform::Ref<Unit>>& UnitCounter::AllSpawnedUnits() {
    static auto* all = [] {
        auto* v = new std::vector<Platform::Ref<Unit>>();
        v->reserve(128);
        return v;
    }();
    return *all;
}

Platform::Event<>& UnitCounter::OnAllUnitsKilled() {
    static auto* event = new Platform::Event<>();
    return *event;
}

void UnitCounter::Awake() {
    Platform::Ref<Platform::SceneObject> self(GetSceneObject());
    // A cleared zone destroys the counter's own object, which is why the death handlers in AddUnit
    // must manage without it.
    OnZoneCleared.Subscribe([self] {
        if (Platform::SceneObject* o = self.Get()) Platform::Destroy(o);
    });
}

void UnitCounter::AddUnit(Unit* unit) {
    if (!unit) return;
    spawnedUnits.emplace_back(unit);
    AllSpawnedUnits().emplace_back(unit);
    UnitDeath* death = unit->GetModule<UnitDeath>();
    if (!death) return;
    // One handler per spawn; it leaves with the death it counts.
    auto id = std::make_shared<Platform::SubscriptionId>(0);
    // The id is shared because the handler is built before Subscribe returns the id that it later
    // needs. The Refs let counter, unit and death module each disappear on their own.
    Platform::Ref<UnitCounter> counter(this);
    Platform::Ref<Unit> dead(unit);
    Platform::Ref<UnitDeath> from(death);
    *id = death->OnDeath.Subscribe([counter, dead, from, id] {
        if (UnitCounter* c = counter.Get()) {
            c->RemoveUnit(dead.Get());
            c->CheckForEvents();
        } else {
            // The counter is gone, but the shared list must still lose this unit.
            Erase(AllSpawnedUnits(), dead.Get());
            if (AllSpawnedUnits().empty()) OnAllUnitsKilled().Invoke();
        }
        // A pooled unit keeps its death module, and its next spawn adds a fresh handler; without
        // this, one death would be counted twice.
        if (UnitDeath* d = from.Get()) d->OnDeath.Unsubscribe(*id);
    });
}

void UnitCounter::RemoveUnit(Unit* unit) {
    Erase(spawnedUnits, unit);
    Erase(AllSpawnedUnits(), unit);
}

void UnitCounter::CheckForEvents() {
    // The last death of the last zone raises both events, the zone's first.
    if (spawnedUnits.empty()) OnZoneCleared.Invoke();
    if (AllSpawnedUnits().empty()) OnAllUnitsKilled().Invoke();
}

// Empties only the shared list, raising nothing; each counter keeps its own.
void UnitCounter::ResetList() { AllSpawnedUnits().clear(); }

// Picks the point in the box's own space, then transforms it, so a turned or scaled box works. A
// size of (4, 2, 6) gives x in -2 to 2, y in -1 to 1 and z in -3 to 3 around the center;
// ignoreHeight fixes y at -1, the bottom face. A missing box gives the origin.
Platform::Vector3 ColliderExt::GetRandomPointInsideCollider(const Platform::BoxCollider* box, bool ignoreHeight) {
    if (!Platform::IsAlive(box)) return {0, 0, 0};
    const Platform::Vector3 half = box->size * 0.5f;
    const Platform::Vector3 local(Platform::Random::Range(-half.x, half.x),
                                  ignoreHeight ? -half.y : Platform::Random::Range(-half.y, half.y),
                                  Platform::Random::Range(-half.z, half.z));
    return box->GetTransform()->TransformPoint(local + box->center);
}

}  // namespace Development::Global::Code::Units::N1::Main
