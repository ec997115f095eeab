#pragma once
// The process-wide pool keyed by the name of a template of the data layer (data/templates/<name>.json).
// The first spawn of a name makes its pool; instances come back only when despawned (at once or after
// a delay, or by a ZellPoolDespawner on the object). Whether an instance is free is read from its
// activity: an instance not active in the hierarchy is free.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kit/pools/IPoolItem.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"

namespace Kavo::Global::Pool {

class PoolPreset;

// Every instance ever made for one name, in creation order. Entries are never removed; destroyed ones
// read as null and are skipped.
class ZellPoolQueue {
public:
    explicit ZellPoolQueue(std::size_t capacity);
    void Add(Platform::SceneObject* instance);
    // Whether `object` was ever added to this queue.
    bool Contains(const Platform::SceneObject* object) const;
    std::size_t Count() const { return entries_.size(); }
    Platform::SceneObject* At(std::size_t index) const { return entries_[index].Get(); }
    const std::vector<Platform::Ref<Platform::SceneObject>>& Entries() const { return entries_; }

private:
    std::vector<Platform::Ref<Platform::SceneObject>> entries_;
    std::unordered_set<int> ids_;
};

class ZellPool {
public:
    ZellPool() = delete;

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Dictionary = std::unordered_map<std::string, ZellPoolQueue, NameHash, std::equal_to<>>;
    using Parents = std::unordered_map<std::string, Platform::Ref<Platform::SceneObject>, NameHash, std::equal_to<>>;

    static constexpr int DefaultPoolCapacity = 64;
    // The rotation arguments' default, the all-zero value; it places the instance unrotated.
    static Platform::Quaternion ZeroRotation() { return Platform::Quaternion(0, 0, 0, 0); }

    // Per template name, every instance ever made for it.
    static Dictionary& PoolDictionary();
    // Per template name, the scene object under which its idle instances are parked.
    static Parents& ParentDictionary();
    // The shared buffer the hook components of the object being spawned or despawned are collected in.
    static std::vector<IPoolItem*>& ItemEventComponents();
    // Raised on every spawn and despawn, with the instance.
    static Platform::Event<Platform::SceneObject*>& OnObjectSpawned();
    static Platform::Event<Platform::SceneObject*>& OnObjectDespawned();

    // A free instance of data/templates/<templateName>.json (a new one when none is free), switched
    // on, at `position` and `rotation` in the world. Throws ArgumentNullException for an empty name and
    // DataLoadError naming the file for a missing or bad template (nothing changes then).
    static Platform::SceneObject* Spawn(std::string_view templateName, const Platform::Vector3& position = {0, 0, 0},
                                        const Platform::Quaternion& rotation = ZeroRotation(), bool checkForEvents = false);
    // The same, made a child of `parent` (keeping its world pose when worldPositionStays) and placed at
    // the parent's world position, or at the origin when the parent is null.
    static Platform::SceneObject* Spawn(std::string_view templateName, Platform::Transform* parent,
                                        const Platform::Quaternion& rotation = ZeroRotation(),
                                        bool worldPositionStays = false, bool checkForEvents = false);

    // Switches the object off and parks it under its name's pool parent, at once. An object whose name
    // has no pool founds one holding it. Throws NullReferenceException for a null or destroyed object
    // and InvalidOperationException for an object that the pool of its name does not hold (renamed,
    // or made outside the pool): nothing changes then.
    static void Despawn(Platform::SceneObject* object, bool checkForEvents);
    static void Despawn(Platform::Component* object, bool checkForEvents);
    // The same after `delay` seconds of game time (at once when delay <= 0). A delayed despawn whose
    // object is destroyed meanwhile does nothing.
    static void Despawn(Platform::SceneObject* object, float delay = 0.0f, bool checkForEvents = false);
    static void Despawn(Platform::Component* object, float delay = 0.0f, bool checkForEvents = false);
    // Despawns every instance of the pool named like `object` (idle ones again too). Throws
    // KeyNotFoundException when there is no such pool.
    static void DespawnAllThese(Platform::SceneObject* object, float delay = 0.0f, bool checkForEvents = false);
    static void DespawnAllThese(Platform::Component* object, float delay = 0.0f, bool checkForEvents = false);
    // Despawns every instance of every pool.
    static void DespawnAll(float delay = 0.0f, bool checkForEvents = false);
    // Empties the tables and drops every subscriber of the two events; instances and pool parents stay.
    static void Reset();
    // Pre-fills pools with switched-off instances. Items naming a missing template or a negative size
    // are logged (naming the record and field) and skipped.
    static void InstallPoolItems(const PoolPreset& preset);

    // Parts of the algorithms, public for the pool's own users and tests.
    static Platform::SceneObject* GetDisabledObjectFromPool(std::string_view templateName, bool active = true);
    static Platform::SceneObject* InstantiateIntoExistingPool(ZellPoolQueue& queue, std::string_view templateName,
                                                              bool active = false);
    static Platform::SceneObject* GetPoolParent(std::string_view templateName);
    static Platform::SceneObject* NewPoolParent(std::string_view templateName);

private:
    static Platform::SceneObject* DefaultSpawn(std::string_view templateName, const Platform::Vector3& position,
                                               const Platform::Quaternion& rotation, Platform::Transform* parent,
                                               bool worldPositionStays, bool checkForEvents);
    static void DefaultDespawn(Platform::SceneObject* object, float delay, bool checkForEvents);
    static void DespawnNow(const Platform::Ref<Platform::SceneObject>& object, std::string_view name,
                           bool checkForEvents);
    static void SetupTransform(Platform::Transform& node, const Platform::Vector3& position,
                               const Platform::Quaternion& rotation, Platform::Transform* parent,
                               bool worldPositionStays);
    static void CheckForSpawnEvents(Platform::SceneObject* object, bool allow);
    static void CheckForDespawnEvents(Platform::SceneObject* object, bool allow);
    static void DespawnEntries(const std::string& name, bool checkForEvents);
};

}  // namespace Kavo::Global::Pool
