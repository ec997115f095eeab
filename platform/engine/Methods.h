#pragma once
// Component methods callable by name: Invoke by name (parameterless ones) and editor event lists
// (parameterless ones, or ones taking one argument set in data: bool, int, float, string, or a
// reference to an engine object).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform {

class SceneObject;

// The argument a method takes, as data give it.
enum class ArgumentKind : std::uint8_t { None, Bool, Int, Float, String, Object };

// The one value an event-list call passes. `objectValue` may be null (data may say `null`).
struct EventArgument {
    ArgumentKind kind = ArgumentKind::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    Ref<Object> objectValue;

    static EventArgument Of(bool v) {
        EventArgument a;
        a.kind = ArgumentKind::Bool;
        a.boolValue = v;
        return a;
    }
    static EventArgument Of(int v) {
        EventArgument a;
        a.kind = ArgumentKind::Int;
        a.intValue = v;
        return a;
    }
    static EventArgument Of(float v) {
        EventArgument a;
        a.kind = ArgumentKind::Float;
        a.floatValue = v;
        return a;
    }
    static EventArgument Of(std::string v) {
        EventArgument a;
        a.kind = ArgumentKind::String;
        a.stringValue = std::move(v);
        return a;
    }
    static EventArgument Of(const char* v) { return Of(std::string(v)); }
    static EventArgument Of(Object* v) {
        EventArgument a;
        a.kind = ArgumentKind::Object;
        a.objectValue.Reset(v);
        return a;
    }
};

// Name of an argument kind for messages ("bool", "int", "float", "string", "object").
const char* ArgumentKindName(ArgumentKind kind);

namespace Detail {
template <class A>
struct MethodArgument {
    using Plain = std::remove_cvref_t<A>;
    static constexpr ArgumentKind kKind = std::is_same_v<Plain, bool>          ? ArgumentKind::Bool
                                          : std::is_same_v<Plain, int>         ? ArgumentKind::Int
                                          : std::is_same_v<Plain, float>       ? ArgumentKind::Float
                                          : std::is_same_v<Plain, std::string> ? ArgumentKind::String
                                          : (std::is_pointer_v<Plain> &&
                                             std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<Plain>>>)
                                              ? ArgumentKind::Object
                                              : ArgumentKind::None;
    static_assert(kKind != ArgumentKind::None,
                  "a method callable by name takes nothing, or one bool, int, float, std::string or pointer to an "
                  "engine object (SceneObject, a component or a settings record type)");
};
}  // namespace Detail

class ComponentMethods {
public:
    using Method = std::function<void(Component&)>;
    using MethodWithArgument = std::function<void(Component&, const EventArgument&)>;

    // A method of some component type as event lists see it.
    struct Signature {
        ArgumentKind argument = ArgumentKind::None;
        // For ArgumentKind::Object: the pointee type (SceneObject, a component or a record type).
        std::type_index objectType = typeid(void);
        MethodWithArgument call;
    };

    // Makes `name` callable on every component of type T (and types derived from it).
    // Registering the same name for the same type again replaces the method (registration runs per test).
    template <class T>
    static void Register(std::string name, void (T::*fn)()) {
        Signature s;
        s.call = [fn](Component& c, const EventArgument&) { (static_cast<T&>(c).*fn)(); };
        Add<T>(std::move(name), std::move(s), [fn](Component& c) { (static_cast<T&>(c).*fn)(); });
    }
    // The same for a method taking one argument; event lists pass the value set in data.
    template <class T, class A>
    static void Register(std::string name, void (T::*fn)(A)) {
        using Arg = Detail::MethodArgument<A>;
        using Plain = typename Arg::Plain;
        Signature s;
        s.argument = Arg::kKind;
        if constexpr (Arg::kKind == ArgumentKind::Object) {
            using Target = std::remove_cv_t<std::remove_pointer_t<Plain>>;
            s.objectType = typeid(Target);
            s.call = [fn](Component& c, const EventArgument& a) {
                (static_cast<T&>(c).*fn)(dynamic_cast<Target*>(a.objectValue.Get()));
            };
        } else if constexpr (Arg::kKind == ArgumentKind::Bool) {
            s.call = [fn](Component& c, const EventArgument& a) { (static_cast<T&>(c).*fn)(a.boolValue); };
        } else if constexpr (Arg::kKind == ArgumentKind::Int) {
            s.call = [fn](Component& c, const EventArgument& a) { (static_cast<T&>(c).*fn)(a.intValue); };
        } else if constexpr (Arg::kKind == ArgumentKind::Float) {
            s.call = [fn](Component& c, const EventArgument& a) { (static_cast<T&>(c).*fn)(a.floatValue); };
        } else {
            s.call = [fn](Component& c, const EventArgument& a) { (static_cast<T&>(c).*fn)(a.stringValue); };
        }
        Add<T>(std::move(name), std::move(s), nullptr);
    }

    // The parameterless method of that name for this component's type, or nullptr (also when the
    // method of that name takes an argument).
    static const Method* Find(const Component& component, std::string_view name);
    // The method of that name for this component's type, with or without an argument; nullptr when none.
    static const Signature* FindSignature(const Component& component, std::string_view name);

private:
    struct Entry {
        std::string name;
        bool (*matches)(const Component&);
        Signature signature;
        Method call;  // parameterless methods only
    };
    template <class T>
    static void Add(std::string name, Signature s, Method call) {
        auto matches = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        for (Entry& e : Entries())
            if (e.name == name && e.matches == +matches) {
                e.signature = std::move(s);
                e.call = std::move(call);
                return;
            }
        Entries().push_back({std::move(name), +matches, std::move(s), std::move(call)});
    }
    static std::vector<Entry>& Entries();
};

}  // namespace Platform
