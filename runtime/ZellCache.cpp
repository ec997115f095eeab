/*
 * Recycles the flag slots that dispatch passes read, and fills each component's cached engine
 * lookups on first use.
 */
#include "runtime/ZellCache.h"

namespace Kavo::Global::Cache {

std::uint32_t Detail::ActiveFlagTable::Acquire(bool value) {
    std::uint32_t slot;
    // The slot freed last is reused first: after releasing 3 and then 5, the next call returns 5.
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(flags.size());
        flags.push_back(0);
    }
    flags[slot] = value ? 1 : 0;
    return slot;
}

void Detail::ActiveFlagTable::Release(std::uint32_t slot) {
    // Slot 0 marks a component without a slot; putting it on the free list would hand it out as a
    // real one.
    if (slot == 0) return;
    flags[slot] = 0;
    free.push_back(slot);
}

ZellCache::~ZellCache() { Detail::ActiveFlagTable::Release(dispatchSlot_); }

int ZellCache::GetID() {
    if (!_cachedInstanceId) _cachedInstanceId = GetInstanceID();
    return *_cachedInstanceId;
}

Platform::SceneObject* ZellCache::CachedSceneObject() {
    if (!_cachedSceneObject) _cachedSceneObject = GetSceneObject();
    return _cachedSceneObject;
}

Platform::Transform* ZellCache::CachedTransform() {
    if (!_cachedTransform) _cachedTransform = &CachedSceneObject()->GetTransform();
    return _cachedTransform;
}

}  // namespace Kavo::Global::Cache
