#pragma once
// Scene services found on first use and, when missing, created at run time.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace Tessel::Utilities {

// Marks scene services that may be created at run time.
class ILazy {
public:
    virtual ~ILazy() = default;
};

namespace Detail {
// CoreSettings.lazyRuntimeCreationEnabled; throws NullReferenceException naming the missing record.
bool LazyRuntimeCreationEnabled();
void ReportLazyDuplicates();
}  // namespace Detail

class LazySugar {
public:
    LazySugar() = delete;
    // The first active T (several: the duplicate error is logged, nothing destroyed); else, when the
    // core settings allow run-time creation, a T on a new object "T [created at runtime]"; else null.
    template <class T>
    static T* FindLazy() {
        std::vector<T*> found;
        Platform::FindObjectsOfType(found, false);
        if (found.size() > 1) Detail::ReportLazyDuplicates();
        if (!found.empty()) return found.front();
        if (!Detail::LazyRuntimeCreationEnabled()) return nullptr;
        auto* object = Platform::SceneObject::Create(Platform::Detail::ShortTypeName(typeid(T)) + " [created at runtime]");
        return object->AddComponent<T>();
    }
    // The same; the component argument is ignored.
    template <class T>
    static T* FindLazy(const Platform::Component* /*caller*/) {
        return FindLazy<T>();
    }
};

}  // namespace Tessel::Utilities
