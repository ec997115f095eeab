#pragma once
// Component lookups cached per type and scene object, for hot paths that ask the same object again
// and again (contacts, overlaps). Entries of destroyed objects are dropped as the cache grows.
#include <cstddef>
#include <unordered_map>

#include "platform/engine/SceneObject.h"

class ComponentExtensions {
public:
    // The T cached for the object; when none is cached (or it was destroyed), looks it up on the
    // object and caches it when found. nullptr for a missing object or when the object has no T.
    template <class T>
    static T* GetComponentCached(const Platform::SceneObject* object) {
        if (!Platform::IsAlive(object)) return nullptr;
        auto& cache = Cache<T>();
        auto& map = cache.entries;
        const int key = object->GetInstanceID();
        if (auto it = map.find(key); it != map.end()) {
            if (T* cached = it->second.component.Get()) return cached;
            map.erase(it);
        }
        T* found = object->GetComponent<T>();
        if (found) {
            Prune(cache);
            map.emplace(key, Entry<T>{Platform::Ref<Platform::SceneObject>(const_cast<Platform::SceneObject*>(object)), found});
        }
        return found;
    }
    // The same for the object of a component.
    template <class T>
    static T* GetComponentCached(const Platform::Component* component) {
        return Platform::IsAlive(component) ? GetComponentCached<T>(component->GetSceneObject()) : nullptr;
    }
    // GetComponentCached, returning whether a live T was obtained; `result` is set either way.
    template <class T, class Source>
    static bool TryGetComponentCached(const Source* source, T*& result) {
        result = GetComponentCached<T>(source);
        return result != nullptr;
    }

private:
    template <class T>
    struct Entry {
        Platform::Ref<Platform::SceneObject> object;
        Platform::Ref<T> component;
    };
    template <class T>
    struct TypeCache {
        std::unordered_map<int, Entry<T>> entries;
        std::size_t pruneAt = 64;
    };
    template <class T>
    static TypeCache<T>& Cache() {
        static TypeCache<T> cache;
        return cache;
    }
    // Instance ids are never reused, so dead entries only cost memory: sweep them when the map doubles.
    template <class T>
    static void Prune(TypeCache<T>& cache) {
        if (cache.entries.size() < cache.pruneAt) return;
        std::erase_if(cache.entries, [](const auto& kv) { return !kv.second.object || !kv.second.component; });
        cache.pruneAt = cache.entries.size() * 2 + 64;
    }
};
