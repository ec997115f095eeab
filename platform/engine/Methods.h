#pragma once
// Parameterless component methods callable by name: Invoke by name and editor event lists use them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace Platform {

class ComponentMethods {
public:
    using Method = std::function<void(Component&)>;

    // Makes `name` callable on every component of type T (and types derived from it).
    template <class T>
    static void Register(std::string name, void (T::*fn)()) {
        Entries().push_back({std::move(name), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                             [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
    }
    // The method of that name for this component's type, or nullptr.
    static const Method* Find(const Component& component, std::string_view name);

private:
    struct Entry {
        std::string name;
        bool (*matches)(const Component&);
        Method call;
    };
    static std::vector<Entry>& Entries();
};

}  // namespace Platform
