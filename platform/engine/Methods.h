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
    // Registering the same name for the same type again replaces the method (registration runs per test).
    template <class T>
    static void Register(std::string name, void (T::*fn)()) {
        auto matches = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        Method call = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        for (Entry& e : Entries())
            if (e.name == name && e.matches == +matches) {
                e.call = std::move(call);
                return;
            }
        Entries().push_back({std::move(name), +matches, std::move(call)});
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
