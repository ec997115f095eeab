#include "kit/pools/ZellPool.h"

#include <fmt/format.h>

#include <filesystem>

#include "kit/pools/PoolPreset.h"
#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"

namespace Kavo::Global::Pool {

using Platform::Ref;
using Platform::SceneObject;
using Platform::Transform;

// ---- Queue ----

ZellPoolQueue::ZellPoolQueue(std::size_t capacity) {
    entries_.reserve(capacity);
    ids_.reserve(capacity);
}

void ZellPoolQueue::Add(SceneObject* instance) {
    if (!instance || !ids_.insert(instance->GetInstanceID()).second) return;  // each instance once
    entries_.emplace_back(instance);
}

bool ZellPoolQueue::Contains(const SceneObject* object) const {
    return object && ids_.count(object->GetInstanceID()) != 0;
}

namespace {

struct Tables {
    ZellPool::Dictionary pools;
    ZellPool::Parents parents;
    std::vector<IPoolItem*> items;
    Platform::Event<SceneObject*> spawned;
    Platform::Event<SceneObject*> despawned;
    Tables() {
        pools.reserve(ZellPool::DefaultPoolCapacity);
        parents.reserve(ZellPool::DefaultPoolCapacity);
        items.reserve(8);
    }
};

Tables& State() {
    static Tables tables;
    return tables;
}

bool IsFree(const SceneObject* o) { return Platform::IsAlive(o) && !o->IsPendingDestroy() && !o->ActiveInHierarchy(); }

// A missing template fails before anything (the pool parent included) is made.
void RequireTemplate(std::string_view name) {
    if (name.empty()) throw Platform::ArgumentNullException("template");
    std::string path = Platform::Data::PathOf("templates", name);  // throws for names leaving data/
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw Platform::DataLoadError("templates/" + std::string(name) + ".json", "", "", "",
                                      "there is no such template to pool");
}

SceneObject* RequireObject(SceneObject* object, const char* operation) {
    if (!Platform::IsAlive(object))
        throw Platform::NullReferenceException(fmt::format("ZellPool.{0}: the object is null or destroyed", operation));
    return object;
}

SceneObject* ObjectOf(Platform::Component* component, const char* operation) {
    if (!Platform::IsAlive(component))
        throw Platform::NullReferenceException(fmt::format("ZellPool.{0}: the component is null or destroyed", operation));
    return component->GetSceneObject();
}

// Hook components are collected on top of the shared buffer and the buffer is cut back afterwards, so
// a hook that spawns or despawns (and so collects hooks of its own) leaves the outer walk intact.
void CallHooks(SceneObject* object, bool spawn) {
    std::vector<IPoolItem*>& buffer = ZellPool::ItemEventComponents();
    const std::size_t start = buffer.size();
    struct Cut {
        std::vector<IPoolItem*>& buffer;
        std::size_t start;
        ~Cut() {
            if (buffer.size() > start) buffer.resize(start);
        }
    } cut{buffer, start};
    // Spawn hooks reach only what is active; the despawned object is already switched off.
    object->GetComponentsInChildren(buffer, /*includeInactive=*/!spawn);
    const std::size_t end = buffer.size();
    Platform::Engine& engine = *Platform::Engine::Current();
    // A hook that resets the tables empties the buffer: the walk ends there.
    for (std::size_t i = start; i < end && i < buffer.size(); ++i) {
        IPoolItem* item = buffer[i];
        auto* component = dynamic_cast<Platform::Component*>(item);
        if (!item || (component && component->IsDestroyed())) continue;
        engine.SafeCall(component, spawn ? "OnSpawn" : "OnDespawn", [item, spawn] {
            if (spawn) item->OnSpawn();
            else item->OnDespawn();
        });
    }
}

}  // namespace

ZellPool::Dictionary& ZellPool::PoolDictionary() { return State().pools; }
ZellPool::Parents& ZellPool::ParentDictionary() { return State().parents; }
std::vector<IPoolItem*>& ZellPool::ItemEventComponents() { return State().items; }
Platform::Event<SceneObject*>& ZellPool::OnObjectSpawned() { return State().spawned; }
Platform::Event<SceneObject*>& ZellPool::OnObjectDespawned() { return State().despawned; }

// ---- Spawning ----

SceneObject* ZellPool::Spawn(std::string_view templateName, const Platform::Vector3& position,
                             const Platform::Quaternion& rotation, bool checkForEvents) {
    return DefaultSpawn(templateName, position, rotation, nullptr, false, checkForEvents);
}

SceneObject* ZellPool::Spawn(std::string_view templateName, Transform* parent, const Platform::Quaternion& rotation,
                             bool worldPositionStays, bool checkForEvents) {
    const Platform::Vector3 position = parent ? parent->Position() : Platform::Vector3{0, 0, 0};
    return DefaultSpawn(templateName, position, rotation, parent, worldPositionStays, checkForEvents);
}

SceneObject* ZellPool::DefaultSpawn(std::string_view templateName, const Platform::Vector3& position,
                                    const Platform::Quaternion& rotation, Transform* parent, bool worldPositionStays,
                                    bool checkForEvents) {
    if (templateName.empty()) throw Platform::ArgumentNullException("template");
    Dictionary& pools = PoolDictionary();
    if (pools.find(templateName) != pools.end()) {
        SceneObject* instance = GetDisabledObjectFromPool(templateName, true);
        SetupTransform(instance->GetTransform(), position, rotation, parent, worldPositionStays);
        CheckForSpawnEvents(instance, checkForEvents);
        return instance;
    }

    // The first spawn of a name. The queue is registered before the instance wakes, so an instance
    // that spawns or despawns from its own OnEnable finds its pool.
    RequireTemplate(templateName);
    auto slot = pools.try_emplace(std::string(templateName), static_cast<std::size_t>(DefaultPoolCapacity)).first;
    SceneObject* instance = nullptr;
    try {
        instance = InstantiateIntoExistingPool(slot->second, templateName, true);
    } catch (...) {
        auto again = pools.find(templateName);
        if (again != pools.end() && again->second.Count() == 0) pools.erase(again);
        throw;
    }
    SetupTransform(instance->GetTransform(), position, rotation, parent, worldPositionStays);
    // A fresh instance ran its own creation and activation: no OnSpawn hooks here.
    OnObjectSpawned().Invoke(instance);
    return instance;
}

SceneObject* ZellPool::GetDisabledObjectFromPool(std::string_view templateName, bool active) {
    Dictionary& pools = PoolDictionary();
    auto it = pools.find(templateName);
    if (it == pools.end())
        throw Platform::KeyNotFoundException(fmt::format("ZellPool: there is no pool named '{0}'", templateName));
    ZellPoolQueue& queue = it->second;
    for (std::size_t i = 0; i < queue.Count(); ++i) {
        SceneObject* entry = queue.At(i);
        if (!IsFree(entry)) continue;
        if (active) entry->SetActive(true);
        return entry;
    }
    RequireTemplate(templateName);
    return InstantiateIntoExistingPool(queue, templateName, active);
}

SceneObject* ZellPool::InstantiateIntoExistingPool(ZellPoolQueue& queue, std::string_view templateName, bool active) {
    SceneObject* parent = GetPoolParent(templateName);
    Platform::Engine& engine = *Platform::Engine::Current();
    // Built inside a batch of its own, so an instance made switched off gets no callback before its
    // first spawn, and one made switched on wakes only once it is named and in its queue.
    engine.BeginConstruction();
    SceneObject* instance = nullptr;
    try {
        instance = Platform::Instantiate(templateName, &parent->GetTransform());
        instance->SetName(std::string(templateName));
        instance->SetActive(active);
        queue.Add(instance);
    } catch (...) {
        engine.AbortConstruction();
        throw;
    }
    engine.EndConstruction();
    return instance;
}

void ZellPool::SetupTransform(Transform& node, const Platform::Vector3& position, const Platform::Quaternion& rotation,
                              Transform* parent, bool worldPositionStays) {
    if (parent) node.SetParent(parent, worldPositionStays);
    // The all-zero rotation is no rotation at all; it stands for "unrotated".
    const bool zero = rotation.w == 0 && rotation.x == 0 && rotation.y == 0 && rotation.z == 0;
    node.SetPositionAndRotation(position, zero ? Platform::Quaternion(1, 0, 0, 0) : rotation);
}

void ZellPool::CheckForSpawnEvents(SceneObject* object, bool allow) {
    Ref<SceneObject> self(object);
    OnObjectSpawned().Invoke(object);
    if (allow && self) CallHooks(object, true);
}

void ZellPool::CheckForDespawnEvents(SceneObject* object, bool allow) {
    Ref<SceneObject> self(object);
    OnObjectDespawned().Invoke(object);
    if (allow && self) CallHooks(object, false);
}

// ---- Pool parents ----

SceneObject* ZellPool::GetPoolParent(std::string_view templateName) {
    Parents& parents = ParentDictionary();
    auto it = parents.find(templateName);
    // A parent of an unloaded scene is gone; its name gets a new one in the scene of now.
    if (it != parents.end())
        if (SceneObject* parent = it->second.Get()) return parent;
    return NewPoolParent(templateName);
}

SceneObject* ZellPool::NewPoolParent(std::string_view templateName) {
    SceneObject* parent = SceneObject::Create("[ZellPool] " + std::string(templateName));
    ParentDictionary().insert_or_assign(std::string(templateName), Ref<SceneObject>(parent));
    return parent;
}

// ---- Despawning ----

void ZellPool::Despawn(SceneObject* object, bool checkForEvents) { DefaultDespawn(object, 0.0f, checkForEvents); }
void ZellPool::Despawn(Platform::Component* object, bool checkForEvents) {
    DefaultDespawn(ObjectOf(object, "Despawn"), 0.0f, checkForEvents);
}
void ZellPool::Despawn(SceneObject* object, float delay, bool checkForEvents) {
    DefaultDespawn(object, delay, checkForEvents);
}
void ZellPool::Despawn(Platform::Component* object, float delay, bool checkForEvents) {
    DefaultDespawn(ObjectOf(object, "Despawn"), delay, checkForEvents);
}

void ZellPool::DefaultDespawn(SceneObject* object, float delay, bool checkForEvents) {
    RequireObject(object, "Despawn");
    const std::string& name = object->Name();
    Dictionary& pools = PoolDictionary();
    auto it = pools.find(name);
    // An object the pool of its name never made would be parked where no spawn finds it again.
    if (it != pools.end() && !it->second.Contains(object))
        throw Platform::InvalidOperationException(fmt::format(
            "ZellPool: '{0}' is not an instance of the pool '{1}' (renamed, or made outside the pool); it was not "
            "despawned",
            object->Path(), name));
    if (delay <= 0.0f) {
        DespawnNow(Ref<SceneObject>(object), name, checkForEvents);
        return;
    }
    // Not owned by any component: the despawn happens whoever asked for it, unless the object is gone.
    Platform::Engine::Current()->GetScheduler().DelayedCall(
        delay,
        [self = Ref<SceneObject>(object), name = std::string(name), checkForEvents] {
            if (self) DespawnNow(self, name, checkForEvents);
        },
        /*unscaled=*/false, nullptr);
}

void ZellPool::DespawnNow(const Ref<SceneObject>& self, std::string_view name, bool checkForEvents) {
    SceneObject* object = self.Get();
    if (!object) return;
    Dictionary& pools = PoolDictionary();
    auto it = pools.find(name);
    const bool member = it != pools.end() && it->second.Contains(object);
    // Read before any callback runs: callbacks may rename the object (the name may be its own).
    std::string founding;
    if (!member) founding = std::string(name);
    Ref<SceneObject> parent(GetPoolParent(name));

    object->SetActive(false);
    if (!self) return;  // destroyed by its own OnDisable
    if (SceneObject* p = parent.Get()) object->GetTransform().SetParent(&p->GetTransform(), true);
    CheckForDespawnEvents(object, checkForEvents);
    if (member || !self) return;
    // Not held by the pool of its name: it founds that pool, or joins the one registered meanwhile
    // (a delayed despawn across a reset of the tables).
    auto slot = PoolDictionary().try_emplace(std::move(founding), static_cast<std::size_t>(DefaultPoolCapacity)).first;
    slot->second.Add(object);
}

void ZellPool::DespawnAllThese(SceneObject* object, float delay, bool checkForEvents) {
    RequireObject(object, "DespawnAllThese");
    std::string name = object->Name();
    if (delay <= 0.0f) {
        DespawnEntries(name, checkForEvents);
        return;
    }
    Platform::Engine::Current()->GetScheduler().DelayedCall(
        delay, [name = std::move(name), checkForEvents] { DespawnEntries(name, checkForEvents); }, false, nullptr);
}

void ZellPool::DespawnAllThese(Platform::Component* object, float delay, bool checkForEvents) {
    DespawnAllThese(ObjectOf(object, "DespawnAllThese"), delay, checkForEvents);
}

void ZellPool::DespawnEntries(const std::string& name, bool checkForEvents) {
    Dictionary& pools = PoolDictionary();
    auto it = pools.find(name);
    if (it == pools.end()) throw Platform::KeyNotFoundException(fmt::format("ZellPool: there is no pool named '{0}'", name));
    // A snapshot: hooks may spawn more of the same name while the walk runs.
    const std::vector<Ref<SceneObject>> entries = it->second.Entries();
    for (const Ref<SceneObject>& entry : entries)
        if (entry) DespawnNow(entry, name, checkForEvents);
}

void ZellPool::DespawnAll(float delay, bool checkForEvents) {
    auto all = [checkForEvents] {
        std::vector<std::string> names;
        names.reserve(PoolDictionary().size());
        for (const auto& [name, queue] : PoolDictionary()) names.push_back(name);
        for (const std::string& name : names)
            if (PoolDictionary().count(name)) DespawnEntries(name, checkForEvents);
    };
    if (delay <= 0.0f) {
        all();
        return;
    }
    Platform::Engine::Current()->GetScheduler().DelayedCall(delay, all, false, nullptr);
}

// ---- Tables ----

void ZellPool::Reset() {
    Tables& s = State();
    s.items.clear();
    s.pools.clear();
    s.parents.clear();
    s.spawned.Clear();
    s.despawned.Clear();
}

void ZellPool::InstallPoolItems(const PoolPreset& preset) {
    for (std::size_t i = 0; i < preset.poolItems.size(); ++i) {
        const PoolItem& item = preset.poolItems[i];
        std::string problem = preset.ItemProblem(i);
        if (!problem.empty()) {
            Platform::Log::Error("{0}", problem);
            continue;
        }
        const std::string& key = item.Tag();
        auto slot = PoolDictionary().try_emplace(key, static_cast<std::size_t>(DefaultPoolCapacity)).first;
        ZellPoolQueue& queue = slot->second;
        try {
            for (int n = 0; n < item.size; ++n) InstantiateIntoExistingPool(queue, key, false);
        } catch (const Platform::DataError& e) {
            // A template that exists but does not load: its error names the file; the rest still fill.
            Platform::Log::Error("{0}: poolItems[{1}]: {2}", preset.Label(), i, e.what());
        }
    }
}

}  // namespace Kavo::Global::Pool
