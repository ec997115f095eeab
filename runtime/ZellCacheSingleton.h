#pragma once
// A scene singleton that creates itself: the first read keeps the scene's first live instance,
// destroying surplus ones, or makes one on a new object.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "runtime/ZellCache.h"

namespace Kavo::Global::Cache {

// TX is the derived component (class Hub : public ZellCacheSingleton<Hub>).
template <class TX>
class ZellCacheSingleton : public ZellCache {
public:
    // The scene's one TX: cached while alive; else the first active TX (others are destroyed at the end
    // of the frame); else a new object "[Singleton] TX".
    static TX* Instance() {
        if (TX* cached = _instance.Get()) return cached;
        std::vector<TX*> found;
        Platform::FindObjectsOfType(found, false);
        TX* kept = nullptr;
        if (!found.empty()) {
            kept = found.front();
            for (std::size_t i = 1; i < found.size(); ++i) Platform::Destroy(found[i]);
        } else {
            auto* object = Platform::SceneObject::Create("[Singleton] " + Platform::Detail::ShortTypeName(typeid(TX)));
            kept = object->AddComponent<TX>();
        }
        _instance = kept;
        return kept;
    }

protected:
    static inline Platform::Ref<TX> _instance;
};

}  // namespace Kavo::Global::Cache
