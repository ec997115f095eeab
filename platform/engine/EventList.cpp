#include "platform/engine/EventList.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Methods.h"

namespace Platform {

EventList::Handle EventList::AddListener(std::function<void()> handler) {
    Handle h = ++next_;
    listeners_.push_back({h, std::move(handler)});
    return h;
}

void EventList::RemoveListener(Handle handle) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [handle](const Listener& l) { return l.handle == handle; }),
                     listeners_.end());
}

void EventList::Invoke() const {
    // Snapshots: a call may add or remove handlers, or destroy the object owning this list.
    std::vector<Call> calls = calls_;
    std::vector<Listener> listeners = listeners_;
    Engine* engine = Engine::Current();  // calls run as callbacks of their targets
    for (const Call& call : calls) {
        Component* target = call.target.Get();
        if (!target) continue;
        const ComponentMethods::Method* method = ComponentMethods::Find(*target, call.method);
        if (!method) {
            Log::Error("Event list: {0} on '{1}' has no method '{2}'", target->TypeName(),
                       target->GetSceneObject() ? target->GetSceneObject()->Path() : std::string("?"), call.method);
            continue;
        }
        ComponentMethods::Method fn = *method;
        engine->SafeCall(target, call.method.c_str(), [&] { fn(*target); });
    }
    for (const Listener& l : listeners) {
        try {
            l.handler();
        } catch (const std::exception& e) {
            Log::Error("Exception in an event list handler: {0}", e.what());
        } catch (...) {
            Log::Error("Exception in an event list handler: unknown exception");
        }
    }
}

}  // namespace Platform
