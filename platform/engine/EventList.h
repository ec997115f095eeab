#pragma once
// Editor event lists: calls wired in data (target object, component type, method name) plus
// parameterless handlers added by code at run time. Buttons and trigger components expose them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"  // Required for: Component and Ref<Component> targets

namespace Platform {

class EventList {
public:
    // A call set in data; `method` is a name registered with ComponentMethods for the target's type.
    struct Call {
        Ref<Component> target;
        std::string method;
    };
    using Handle = std::uint64_t;

    // Appends a data call (the data loader uses it; code may too).
    void AddCall(Component* target, std::string method) { calls_.push_back({Ref<Component>(target), std::move(method)}); }
    const std::vector<Call>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    // Adds a run-time handler; the handle removes it. Handlers live as long as the list.
    Handle AddListener(std::function<void()> handler);
    // Removes one run-time handler; unknown handles are ignored.
    void RemoveListener(Handle handle);
    // Removes every run-time handler; the data calls stay.
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    // Calls the data calls in order (targets gone or methods unknown are skipped, an error is logged
    // for the latter), then the run-time handlers in the order added. Exceptions are logged, and the
    // remaining calls still run. Handlers added or removed while invoking take effect next time.
    void Invoke() const;

private:
    struct Listener {
        Handle handle;
        std::function<void()> handler;
    };
    std::vector<Call> calls_;
    std::vector<Listener> listeners_;
    Handle next_ = 0;
};

}  // namespace Platform
