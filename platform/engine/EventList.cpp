#include "platform/engine/EventList.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Methods.h"
#include "platform/engine/SceneObject.h"

namespace Platform {

namespace {
std::string PathOf(const Component* c) {
    return c && c->GetSceneObject() ? c->GetSceneObject()->Path() : std::string("?");
}
}  // namespace

const std::vector<EventList::ObjectMethod>& EventList::ObjectMethods() {
    static const std::vector<ObjectMethod> methods = {{"SetActive", ArgumentKind::Bool}};
    return methods;
}

const EventList::ObjectMethod* EventList::FindObjectMethod(std::string_view name) {
    for (const ObjectMethod& m : ObjectMethods())
        if (name == m.name) return &m;
    return nullptr;
}

void EventList::AddObjectCall(SceneObject* object, std::string method, EventArgument argument) {
    calls_.push_back({{}, Ref<SceneObject>(object), std::move(method), std::move(argument)});
}

EventList::Handle EventList::AddListener(std::function<void()> handler) {
    Handle h = ++next_;
    Component* owner = nullptr;
    if (Engine* engine = Engine::CurrentOrNull()) owner = engine->CurrentComponent();
    listeners_.push_back({h, std::move(handler), owner != nullptr, Ref<Component>(owner)});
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
        if (SceneObject* object = call.object.Get()) {
            const ObjectMethod* m = FindObjectMethod(call.method);
            if (!m || m->argument != call.argument.kind) {
                Log::Error("Event list: '{0}' has no object method {1}({2})", object->Path(), call.method,
                           ArgumentKindName(call.argument.kind));
                continue;
            }
            // The only object method today; a table of them would start here.
            object->SetActive(call.argument.boolValue);
            continue;
        }
        Component* target = call.target.Get();
        if (!target) continue;
        const ComponentMethods::Signature* method = ComponentMethods::FindSignature(*target, call.method);
        if (!method) {
            Log::Error("Event list: {0} on '{1}' has no method '{2}'", target->TypeName(), PathOf(target), call.method);
            continue;
        }
        if (method->argument != call.argument.kind) {
            Log::Error("Event list: {0}.{1} on '{2}' takes {3}, the call passes {4}", target->TypeName(), call.method,
                       PathOf(target), ArgumentKindName(method->argument), ArgumentKindName(call.argument.kind));
            continue;
        }
        ComponentMethods::MethodWithArgument fn = method->call;
        const EventArgument& argument = call.argument;
        engine->SafeCall(target, call.method.c_str(), [&] { fn(*target, argument); });
    }
    for (const Listener& l : listeners) {
        Component* owner = l.owner.Get();
        if (l.owned && !owner) continue;  // its component is gone: the handler may use it
        // Run as the handler's own component (or as none), not as whoever raised the list: a task it
        // starts must not end with the button that was pressed.
        engine->SafeCall(owner, "event list handler", [&l] { l.handler(); });
    }
}

}  // namespace Platform
