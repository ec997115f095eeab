#pragma once
// Lazy members: component members filled when the scene starts with the scene's instance of the
// member's type, created when there is none. C++ has no attributes to read at run time, so a member is
// marked by registering it with LazyFindAttribute::Mark (TypeBuilder::Lazy underneath).
#include <string>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace Development::Global::Code::ZellAttributes {

// The marking: LazyFindAttribute::Mark(reg.Component<GameStartup>("GameStartup"), "testLazy",
// &GameStartup::testLazy). The member is a Ref<X> or X* to a registered component type X.
struct LazyFindAttribute {
    template <class T, class M, class C>
    static Platform::TypeBuilder<T>& Mark(Platform::TypeBuilder<T>& type, std::string name, M C::*member) {
        return type.Lazy(std::move(name), member);
    }
    template <class T, class M, class C>
    static Platform::TypeBuilder<T>& Mark(Platform::TypeBuilder<T>&& type, std::string name, M C::*member) {
        return Mark(type, std::move(name), member);
    }
};

class ZellAttributesExt {
public:
    ZellAttributesExt() = delete;
    // Fills every lazy member of the component's registered type (own and inherited).
    static void CheckForZellAttributes(Platform::Component& component);
    // The same, reading the members of `type` (the component's type or one of its bases).
    static void LazeFindAttribute(Platform::Component& component, const Platform::TypeInfo& type);
    // Sets each marked member of `type` on the component to GetLazy(member type). Registered members
    // are data members, so this covers what fields and properties are elsewhere.
    static void LazyFindFields(Platform::Component& component, const Platform::TypeInfo& type);
    // The first instance of `type` in the loaded scenes, inactive ones included (others destroyed at
    // the end of the frame); else one on a new object "[LazyFind] <type>".
    static Platform::Component* GetLazy(const Platform::TypeInfo& type);
};

// On creation, fills the lazy members of every component on the loaded scenes' active objects.
class ZellAttributesEntry : public Platform::Component {
public:
    void Awake() override;
};

}  // namespace Development::Global::Code::ZellAttributes
