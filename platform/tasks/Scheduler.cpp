/*
 * Holds coroutine waits and delayed calls in two lists and runs the entries that have come due. A
 * co_await that must wait reaches Suspend, which stamps it with the engine's frame and clocks and
 * passes it to Add; TickTasks later tests the wait and resumes the coroutine, which may queue its
 * next one. The stop methods only mark a task's shared state, and a later tick destroys the
 * coroutine. Both ticks walk by index up to a size taken beforehand and erase spent entries last,
 * because the code they run can append to the same list.
 */
#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Methods.h"
#include "platform/tasks/Task.h"

namespace Platform {

namespace Detail {
void Suspend(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> handle, WaitRequest request) {
    Engine* e = Engine::Current();
    const TimeState& t = e->GetTime();
    e->GetScheduler().Add(state, handle, std::move(request), t.frameCount, t.time, t.unscaledTime);
}

// Treats InvalidOperationException as having no engine, so a task started then is bound without an
// owner instead of failing in its promise constructor.
Component* AmbientOwner() {
    try {
        return Engine::Current()->CurrentComponent();
    } catch (const InvalidOperationException&) {
        return nullptr;
    }
}

std::uint64_t AmbientScene() {
    try {
        const Scene* scene = Engine::Current()->ActiveScene();
        return scene ? scene->Serial() : 0;
    } catch (const InvalidOperationException&) {
        return 0;
    }
}

// Call it only while an exception is being handled: the bare throw below rethrows that exception
// to get at its message, and with none in flight it would terminate the program.
void ReportTaskException(const std::shared_ptr<TaskState>& state) {
    std::string where = "a task";
    if (Component* c = state->owner.Get())
        where = std::string(c->TypeName()) + " on '" + (c->GetSceneObject() ? c->GetSceneObject()->Path() : "?") + "'";
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Exception in task of {0}: {1}", where, e.what());
    } catch (...) {
        Log::Error("Exception in task of {0}: unknown exception", where);
    }
}

// Ids start at 1. The counter has no lock, so tasks must be created on one thread.
std::uint64_t NextTaskId() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace Detail

// A function-local static is built on first use, so entries can be added from other static
// initialisers whatever their order.
std::vector<ComponentMethods::Entry>& ComponentMethods::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

const ComponentMethods::Signature* ComponentMethods::FindSignature(const Component& component, std::string_view name) {
    for (const Entry& e : Entries())
        if (e.name == name && e.matches(component)) return &e.signature;
    return nullptr;
}

// The first entry that matches name and component decides: if it takes an argument the result is
// null, just as for an unknown name. Invoke calls FindSignature to tell the two apart.
const ComponentMethods::Method* ComponentMethods::Find(const Component& component, std::string_view name) {
    for (const Entry& e : Entries())
        if (e.name == name && e.matches(component)) return e.signature.argument == ArgumentKind::None ? &e.call : nullptr;
    return nullptr;
}

const char* ArgumentKindName(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::None: return "nothing";
        case ArgumentKind::Bool: return "bool";
        case ArgumentKind::Int: return "int";
        case ArgumentKind::Float: return "float";
        case ArgumentKind::String: return "string";
        case ArgumentKind::Object: return "object";
    }
    return "?";
}

Scheduler::~Scheduler() { Clear(); }

// Both copies of the handle are cleared before destroy(), since destructors in the coroutine frame
// may re-enter the scheduler and must not find a handle to a dying frame. Nothing touches w after
// destroy(), as an added wait could reallocate the list that holds it.
void Scheduler::Kill(Waiter& w) {
    if (w.handle) {
        auto h = w.handle;
        w.handle = {};
        if (w.state) {
            w.state->handle = {};
            w.state->stopped = true;
        }
        h.destroy();
    }
}

void Scheduler::Add(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> h, Detail::WaitRequest request,
                    long frame, double time, double unscaledTime) {
    // Only timed waits use the target: WaitSeconds of 1.5 begun at time 12 gives 13.5. Other kinds
    // leave it 0 and are judged by their request.
    double target = 0;
    if (request.kind == Detail::WaitKind::Seconds) target = time + request.value;
    else if (request.kind == Detail::WaitKind::Unscaled) target = unscaledTime + request.value;
    state->handle = h;
    waiters_.push_back({state, h, std::move(request), frame, target});
}

void Scheduler::TickTasks(long frame, double time, double unscaledTime) {
    // Waits added while ticking are appended beyond `n` and first checked next frame.
    const std::size_t n = waiters_.size();
    constexpr double kEps = 1e-6;
    for (std::size_t i = 0; i < n; ++i) {
        if (!waiters_[i].handle) continue;
        // Copying the shared pointer keeps the state alive while the coroutine runs, even if its
        // frame is freed or the list reallocates.
        auto state = waiters_[i].state;
        // Tested before the frame check, so a stopped or orphaned task is destroyed even if its
        // wait began this frame.
        if (state->stopped || (state->owned && !state->owner)) {
            Kill(waiters_[i]);
            continue;
        }
        if (waiters_[i].frame >= frame) continue;
        bool ready = false;
        try {
            const auto& req = waiters_[i].request;
            switch (req.kind) {
                case Detail::WaitKind::Frame: ready = true; break;
                // The tolerance absorbs rounding in summed frame times: with target 2.5, a clock
                // at 2.4999995 already counts as due.
                case Detail::WaitKind::Seconds: ready = time + kEps >= waiters_[i].target; break;
                case Detail::WaitKind::Unscaled: ready = unscaledTime + kEps >= waiters_[i].target; break;
                case Detail::WaitKind::Until: ready = req.condition(); break;
                case Detail::WaitKind::While: ready = !req.condition(); break;
                case Detail::WaitKind::TaskDone: ready = !req.other || req.other->done || req.other->stopped; break;
            }
        } catch (...) {
            // A condition that throws ends its own task; the remaining waits are still checked.
            Detail::ReportTaskException(state);
            Kill(waiters_[i]);
            continue;
        }
        if (!ready) continue;
        auto h = waiters_[i].handle;
        // Cleared before resuming, because the coroutine may finish and free its frame, or suspend
        // again and append a new waiter. This entry is then spent either way and is erased below.
        waiters_[i].handle = {};
        state->handle = {};
        Engine* engine = Engine::Current();
        engine->SafeCall(state->owner.Get(), "task", [h] { h.resume(); });
    }
    std::erase_if(waiters_, [](const Waiter& w) { return !w.handle; });
}

void Scheduler::EndTasksOfScene(std::uint64_t sceneSerial) {
    // Serial 0 marks tasks that outlive scenes, so it must not match here.
    if (sceneSerial == 0) return;
    for (auto& w : waiters_)
        if (w.handle && !w.state->owned && w.state->scene == sceneSerial) w.state->stopped = true;
}

RoutineHandle Scheduler::AdoptRoutine(const Task& task) {
    // A task that finished without waiting has nothing left to stop, so it gets an empty handle.
    if (!task.State() || task.IsDone()) return {};
    task.State()->routine = true;
    return {task.State()->id};
}

void Scheduler::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& w : waiters_)
        if (w.handle && w.state->id == handle.id) w.state->stopped = true;
}

void Scheduler::StopRoutinesOf(const Component* owner) {
    if (!owner) return;
    for (auto& w : waiters_)
        if (w.handle && w.state->routine && w.state->owner.Get() == owner) w.state->stopped = true;
}

std::uint64_t Scheduler::DelayedCall(float seconds, std::function<void()> fn, bool unscaled, Component* owner) {
    Engine* e = Engine::Current();
    const TimeState& t = e->GetTime();
    double target = (unscaled ? t.unscaledTime : t.time) + seconds;
    std::uint64_t id = ++nextCallId_;
    calls_.push_back({id, target, unscaled, t.frameCount, owner != nullptr, Ref<Component>(owner), std::move(fn)});
    return id;
}

void Scheduler::CancelDelayedCall(std::uint64_t id) {
    // Emptying fn instead of erasing keeps indices valid when a delayed call cancels another
    // during TickDelayedCalls, which skips and later removes the entry.
    for (auto& c : calls_)
        if (c.id == id) c.fn = nullptr;
}

void Scheduler::CancelDelayedCallsOf(const Component* owner) {
    // The owned flag keeps calls made without an owner from matching a null owner.
    for (auto& c : calls_)
        if (c.owned && c.owner.Get() == owner) c.fn = nullptr;
}

void Scheduler::TickDelayedCalls(long frame, double time, double unscaledTime) {
    const std::size_t n = calls_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!calls_[i].fn) continue;
        if (calls_[i].owned && !calls_[i].owner) {
            calls_[i].fn = nullptr;
            continue;
        }
        if (calls_[i].frame >= frame) continue;
        double now = calls_[i].unscaled ? unscaledTime : time;
        if (now + 1e-6 < calls_[i].target) continue;
        // Moved out before the call, so the function survives a reallocation of calls_ if it
        // schedules another call, and its entry is already spent.
        auto fn = std::move(calls_[i].fn);
        calls_[i].fn = nullptr;
        Component* owner = calls_[i].owner.Get();
        Engine::Current()->SafeCall(owner, "delayed call", fn);
    }
    std::erase_if(calls_, [](const Call& c) { return !c.fn; });
}

void Scheduler::Clear() {
    // Destroying a coroutine may run destructors that add waits; loop until empty.
    while (!waiters_.empty()) {
        std::vector<Waiter> all;
        all.swap(waiters_);
        for (auto& w : all) Kill(w);
    }
    // Done last, so delayed calls queued by destructors above are dropped too.
    calls_.clear();
}

// ---- Component routines ----

RoutineHandle Component::StartRoutine(Task task) {
    return Engine::Current()->GetScheduler().AdoptRoutine(task);
}
void Component::StopRoutine(RoutineHandle handle) { Engine::Current()->GetScheduler().StopRoutine(handle); }
void Component::StopAllRoutines() { Engine::Current()->GetScheduler().StopRoutinesOf(this); }

void Component::Invoke(std::string_view method, float seconds) {
    const ComponentMethods::Method* m = ComponentMethods::Find(*this, method);
    if (!m) {
        if (ComponentMethods::FindSignature(*this, method))
            Log::Error("Invoke: {0}.{1} takes an argument; Invoke calls parameterless methods", TypeName(), method);
        else
            Log::Error("Invoke: {0} has no method '{1}'", TypeName(), method);
        return;
    }
    // The lambda holds a Ref and its own copy of the method, so it relies neither on a raw this
    // nor on the entry list staying in place.
    Ref<Component> self(this);
    ComponentMethods::Method call = *m;
    Engine::Current()->GetScheduler().DelayedCall(
        seconds,
        [self, call] {
            if (Component* c = self.Get()) call(*c);
        },
        false, this);
}

void Component::CancelInvoke() { Engine::Current()->GetScheduler().CancelDelayedCallsOf(this); }

}  // namespace Platform
