#pragma once
// Synchronous multicast event. Raising walks a snapshot of the listeners: one added during a raise
// is first called by the next raise, one removed during a raise is not called again.
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace Platform {

// Identifies one subscription of one event; 0 is "none".
using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Adds a listener; the returned id removes it again.
    SubscriptionId Subscribe(Handler handler, const void* owner = nullptr) {
        SubscriptionId id = ++nextId_;
        slots_.push_back({id, owner, nullptr, std::move(handler)});
        return id;
    }

    // Adds a member function of `obj`; Unsubscribe(obj, fn) removes exactly this pairing.
    template <class T, class R>
    SubscriptionId Subscribe(T* obj, R (T::*fn)(Args...)) {
        SubscriptionId id = Subscribe([obj, fn](Args... a) { (obj->*fn)(std::forward<Args>(a)...); }, obj);
        slots_.back().method = MethodKey(fn);
        return id;
    }

    void Unsubscribe(SubscriptionId id) {
        for (auto& s : slots_)
            if (s.id == id) Kill(s);
        Compact();
    }

    // Removes the first subscription of this member function on this object, like `-=`.
    template <class T, class R>
    void Unsubscribe(T* obj, R (T::*fn)(Args...)) {
        const void* key = MethodKey(fn);
        for (auto& s : slots_)
            if (s.id != 0 && s.owner == obj && s.method == key) {
                Kill(s);
                break;
            }
        Compact();
    }

    // Removes every subscription made with this owner.
    void UnsubscribeOwner(const void* owner) {
        for (auto& s : slots_)
            if (s.owner == owner) Kill(s);
        Compact();
    }

    void Clear() {
        for (auto& s : slots_) Kill(s);
        Compact();
    }

    bool HasSubscribers() const {
        for (const auto& s : slots_)
            if (s.id != 0) return true;
        return false;
    }

    int SubscriberCount() const {
        int n = 0;
        for (const auto& s : slots_) n += s.id != 0;
        return n;
    }

    // Calls every listener present when the raise began, in subscription order. Allocates nothing.
    void Invoke(Args... args) {
        std::size_t n = slots_.size();
        ++depth_;
        struct Guard {
            Event* e;
            ~Guard() {
                if (--e->depth_ == 0) e->Compact();
            }
        } guard{this};
        for (std::size_t i = 0; i < n; ++i) {
            // A deque keeps the running handler in place when a listener subscribes mid-raise.
            if (slots_[i].id != 0) slots_[i].handler(args...);
        }
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

private:
    struct Slot {
        SubscriptionId id;
        const void* owner;
        const void* method;
        Handler handler;
    };

    template <class F>
    static const void* MethodKey(F fn) {
        // Member-function pointers have no order or hash; give each distinct value a stable address.
        static std::deque<std::pair<F, int>> table;
        for (auto& entry : table)
            if (entry.first == fn) return &entry.second;
        table.push_back({fn, 0});
        return &table.back().second;
    }

    // Marks a slot dead; its handler is freed at the next compaction, never while it may be running.
    static void Kill(Slot& s) { s.id = 0; }
    void Compact() {
        if (depth_ != 0) return;
        std::erase_if(slots_, [](const Slot& s) { return s.id == 0; });
    }

    std::deque<Slot> slots_;
    SubscriptionId nextId_ = 0;
    int depth_ = 0;
};

}  // namespace Platform

