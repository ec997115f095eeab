#include "runtime/ZellCache.h"

namespace Kavo::Global::Cache {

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
