#pragma once
// Coroutine tasks resumed by the frame loop. A task runs eagerly until its first wait. A task has an
// owner component: a member coroutine of a component is owned by it, a coroutine whose first
// parameter is a component is owned by that one, any other is owned by the component whose callback
// started it. After each wait the scheduler resumes a task only while its owner exists; otherwise it
// destroys the coroutine silently. A task started outside any component's callback has no owner and
// belongs to the scene active when it started: it ends with that scene unless KeepAcrossScenes().
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/BlockPool.h"  // Required for: frames and states from recycled memory
#include "platform/engine/Component.h"

namespace Platform {

struct TaskState {
    std::uint64_t id = 0;
    bool done = false;
    bool stopped = false;
    bool routine = false;  // also stops when the owner's object is deactivated
    bool owned = false;
    Ref<Component> owner;
    // A task without an owner belongs to the scene it was started in and ends when that scene unloads;
    // 0 when it outlives scenes (Task::KeepAcrossScenes, or started with no engine running).
    std::uint64_t scene = 0;
    std::coroutine_handle<> handle;  // set while suspended in the scheduler
};

// Awaitables.
struct NextFrame {};
struct WaitSeconds {
    float seconds;
};  // scaled game time
struct WaitSecondsUnscaled {
    float seconds;
};  // real time, unaffected by the time scale
struct WaitUntil {
    std::function<bool()> condition;
};  // resumes once condition() is true; true already: no wait
struct WaitWhile {
    std::function<bool()> condition;
};  // resumes once condition() is false; false already: no wait

class Task;

namespace Detail {
enum class WaitKind { Frame, Seconds, Unscaled, Until, While, TaskDone };
struct WaitRequest {
    WaitKind kind = WaitKind::Frame;
    double value = 0;
    std::function<bool()> condition;
    std::shared_ptr<TaskState> other;
};
// Registers the suspended coroutine with the current engine's scheduler.
void Suspend(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> handle, WaitRequest request);
// The component whose callback is running now, if any.
Component* AmbientOwner();
// The serial of the current engine's active scene; 0 without an engine.
std::uint64_t AmbientScene();
void ReportTaskException(const std::shared_ptr<TaskState>& state);
std::uint64_t NextTaskId();
}  // namespace Detail

class Task {
public:
    struct promise_type {
        // Coroutine frames and their shared states come from the block pool: tasks started at every
        // shift or turbo cost no heap call once the pool has grown.
        static void* operator new(std::size_t size) { return Detail::PoolAllocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { Detail::PoolFree(frame, size); }

        std::shared_ptr<TaskState> state = std::allocate_shared<TaskState>(Detail::PoolAllocator<TaskState>());

        promise_type() { Bind(Detail::AmbientOwner()); }
        template <class Self, class... A>
            requires std::is_base_of_v<Component, std::remove_cvref_t<Self>>
        explicit promise_type(Self& self, A&&...) {
            Bind(&self);
        }

        Task get_return_object() { return Task(state); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept {
            state->done = true;
            state->handle = {};
            return {};
        }
        void return_void() {}
        void unhandled_exception() { Detail::ReportTaskException(state); }

        template <class W>
        struct Awaiter {
            promise_type* promise;
            Detail::WaitRequest request;
            bool await_ready() {
                switch (request.kind) {
                    case Detail::WaitKind::Until: return request.condition();
                    case Detail::WaitKind::While: return !request.condition();
                    case Detail::WaitKind::TaskDone: return !request.other || request.other->done || request.other->stopped;
                    default: return false;
                }
            }
            void await_suspend(std::coroutine_handle<> h) {
                Detail::Suspend(promise->state, h, std::move(request));
            }
            void await_resume() const noexcept {}
        };

        Awaiter<NextFrame> await_transform(NextFrame) { return {this, Request(Detail::WaitKind::Frame)}; }
        Awaiter<WaitSeconds> await_transform(WaitSeconds w) {
            return {this, Request(Detail::WaitKind::Seconds, w.seconds)};
        }
        Awaiter<WaitSecondsUnscaled> await_transform(WaitSecondsUnscaled w) {
            return {this, Request(Detail::WaitKind::Unscaled, w.seconds)};
        }
        Awaiter<WaitUntil> await_transform(WaitUntil w) {
            return {this, Request(Detail::WaitKind::Until, 0, std::move(w.condition))};
        }
        Awaiter<WaitWhile> await_transform(WaitWhile w) {
            return {this, Request(Detail::WaitKind::While, 0, std::move(w.condition))};
        }
        Awaiter<Task> await_transform(const Task& t) {
            return {this, Request(Detail::WaitKind::TaskDone, 0, {}, t.state_)};
        }

    private:
        static Detail::WaitRequest Request(Detail::WaitKind kind, double value = 0, std::function<bool()> condition = {},
                                           std::shared_ptr<TaskState> other = {}) {
            Detail::WaitRequest r;
            r.kind = kind;
            r.value = value;
            r.condition = std::move(condition);
            r.other = std::move(other);
            return r;
        }
        void Bind(Component* owner) {
            state->id = Detail::NextTaskId();
            if (owner) {
                state->owned = true;
                state->owner = owner;
            } else {
                state->scene = Detail::AmbientScene();
            }
        }
    };

    Task() = default;
    // True once the coroutine returned (or threw).
    bool IsDone() const { return !state_ || state_->done; }
    bool IsRunning() const { return state_ && !state_->done && !state_->stopped; }
    // Ends the task at its current wait without resuming it again.
    void Stop() {
        if (state_) state_->stopped = true;
    }
    // A task without an owner ends with the scene it was started in; this one goes on across scene
    // loads (until it returns or is stopped). No effect on an owned task, which lives as its owner.
    Task& KeepAcrossScenes() {
        if (state_) state_->scene = 0;
        return *this;
    }
    const std::shared_ptr<TaskState>& State() const { return state_; }

private:
    explicit Task(std::shared_ptr<TaskState> s) : state_(std::move(s)) {}
    std::shared_ptr<TaskState> state_;
};

// Scheduler of the engine: waits, routines and delayed calls. Main thread only.
class Scheduler {
public:
    // Room for the usual waits at once, so starting a task mid-race does not grow the list.
    Scheduler() {
        waiters_.reserve(64);
        calls_.reserve(64);
    }
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Resumes tasks whose wait is over (frame phase 5). A wait never ends in the frame it began.
    void TickTasks(long frame, double time, double unscaledTime);
    // Ends, silently, the waiting tasks without an owner that were started in the scene of that serial
    // (the engine calls it when the scene unloads).
    void EndTasksOfScene(std::uint64_t sceneSerial);
    // Runs delayed calls that are due (frame phase 6).
    void TickDelayedCalls(long frame, double time, double unscaledTime);

    void Add(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> h, Detail::WaitRequest request,
             long frame, double time, double unscaledTime);

    // Marks the task a routine of its owner; returns its handle.
    RoutineHandle AdoptRoutine(const Task& task);
    void StopRoutine(RoutineHandle handle);
    // Stops routines (not plain tasks) owned by `owner`; called when its object is deactivated.
    void StopRoutinesOf(const Component* owner);
    void StopAllRoutinesOf(const Component* owner) { StopRoutinesOf(owner); }

    // Calls `fn` after `seconds`; with an owner it is dropped when the owner is gone. Returns an id.
    std::uint64_t DelayedCall(float seconds, std::function<void()> fn, bool unscaled = false,
                              Component* owner = nullptr);
    void CancelDelayedCall(std::uint64_t id);
    void CancelDelayedCallsOf(const Component* owner);

    // Destroys every suspended coroutine and drops every delayed call.
    void Clear();
    std::size_t PendingTaskCount() const { return waiters_.size(); }
    std::size_t PendingCallCount() const { return calls_.size(); }

private:
    struct Waiter {
        std::shared_ptr<TaskState> state;
        std::coroutine_handle<> handle;
        Detail::WaitRequest request;
        long frame;
        double target;
    };
    struct Call {
        std::uint64_t id;
        double target;
        bool unscaled;
        long frame;
        bool owned;
        Ref<Component> owner;
        std::function<void()> fn;
    };
    static void Kill(Waiter& w);
    std::vector<Waiter> waiters_;
    std::vector<Call> calls_;
    std::uint64_t nextCallId_ = 0;
};

}  // namespace Platform
