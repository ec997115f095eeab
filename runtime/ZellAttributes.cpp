/*
 * Fills marked members when the scene starts: the entry walks the components it finds, looks up
 * each one's registered type and points every lazy member at an instance of its target type.
 * Components whose type is not registered are skipped.
 */
#include "runtime/ZellAttributes.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Development::Global::Code::ZellAttributes {

using Platform::Component;
using Platform::TypeInfo;
using Platform::TypeRegistry;

void ZellAttributesExt::CheckForZellAttributes(Component& component) {
    if (const TypeInfo* type = TypeRegistry::Global().TypeOf(component)) LazeFindAttribute(component, *type);
}

void ZellAttributesExt::LazeFindAttribute(Component& component, const TypeInfo& type) {
    LazyFindFields(component, type);
}

void ZellAttributesExt::LazyFindFields(Component& component, const TypeInfo& type) {
    const TypeRegistry& registry = TypeRegistry::Global();
    for (const TypeInfo::LazyRef& lazy : type.AllLazyMembers()) {
        // The member may be declared by a base type, so the setter needs the pointer that type
        // yields for this component.
        void* self = lazy.declaring->Self(component);
        if (!self) continue;
        const TypeInfo* target = registry.FindType(lazy.member->targetType);
        if (!target || target->Category() != Platform::TypeCategory::Component) {
            Platform::Log::Error("Lazy member '{0}' of '{1}' points to a type that is not a registered component",
                                 lazy.member->name, lazy.declaring->Name());
            // Cleared so that the member does not keep an earlier value.
            lazy.member->set(self, nullptr);
            continue;
        }
        lazy.member->set(self, GetLazy(*target));
    }
}

Component* ZellAttributesExt::GetLazy(const TypeInfo& type) {
    // Inactive instances count too, so one of them is enough to prevent a new object.
    std::vector<Component*> found = TypeRegistry::Global().FindObjectsOfType(type, true);
    if (found.empty()) {
        auto* object = Platform::SceneObject::Create("[LazyFind] " + type.Name());
        return type.AddTo(*object);
    }
    // Destroys the surplus components, not their scene objects: with three found, indexes 1 and 2
    // go.
    for (std::size_t i = 1; i < found.size(); ++i) Platform::Destroy(found[i]);
    return found.front();
}

void ZellAttributesEntry::Awake() {
    // A snapshot: filling may create objects, which need no filling of their own here.
    std::vector<Component*> all;
    Platform::FindObjectsOfType(all, false);
    // Filling can destroy duplicates that are still in this list, so it holds Refs, which read as
    // null once their component is gone.
    std::vector<Platform::Ref<Component>> live(all.begin(), all.end());
    for (auto& ref : live)
        if (Component* c = ref.Get()) ZellAttributesExt::CheckForZellAttributes(*c);
}

}  // namespace Development::Global::Code::ZellAttributes
