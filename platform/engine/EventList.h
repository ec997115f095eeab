#pragma once
// Editor event lists: calls wired in data (a target component and a method name, or a target object
// and one of its own methods), each passing nothing or one argument set in data, plus parameterless
// handlers added by code at run time. Buttons and trigger components expose them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"  // Required for: Component and Ref<Component> targets
#include "platform/engine/Methods.h"    // Required for: EventArgument

namespace Platform {

class SceneObject;

class EventList {
public:
    // A call set in data. Either `target` is a component and `method` a name registered with
    // ComponentMethods for its type, or `object` is a scene object and `method` one of ObjectMethods().
    // `argument` is what the method takes (kind None for a parameterless one).
    struct Call {
        Ref<Component> target;
        Ref<SceneObject> object;
        std::string method;
        EventArgument argument;
    };
    using Handle = std::uint64_t;

    // The methods a call can name on a scene object itself: "SetActive" (bool).
    struct ObjectMethod {
        const char* name;
        ArgumentKind argument;
    };
    static const std::vector<ObjectMethod>& ObjectMethods();
    static const ObjectMethod* FindObjectMethod(std::string_view name);

    // Appends a data call (the data loader uses it; code may too).
    void AddCall(Component* target, std::string method, EventArgument argument = {}) {
        calls_.push_back({Ref<Component>(target), {}, std::move(method), std::move(argument)});
    }
    void AddObjectCall(SceneObject* object, std::string method, EventArgument argument = {});
    const std::vector<Call>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    // Adds a run-time handler; the handle removes it. Handlers live as long as the list. A handler
    // added inside a component's callback belongs to that component: it runs as the component's
    // callback (tasks it starts are the component's, its exceptions are logged with it), and no longer
    // runs once that component is destroyed. One added elsewhere runs as no component's.
    Handle AddListener(std::function<void()> handler);
    // Removes one run-time handler; unknown handles are ignored.
    void RemoveListener(Handle handle);
    // Removes every run-time handler; the data calls stay.
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    // Calls the data calls in order (targets gone are skipped; a method unknown or taking another
    // argument than the call holds is skipped with an error), then the run-time handlers in the order
    // added. Exceptions are logged, and the remaining calls still run. Handlers added or removed while
    // invoking take effect next time.
    void Invoke() const;

private:
    struct Listener {
        Handle handle;
        std::function<void()> handler;
        bool owned = false;
        Ref<Component> owner;
    };
    std::vector<Call> calls_;
    std::vector<Listener> listeners_;
    Handle next_ = 0;
};

}  // namespace Platform
