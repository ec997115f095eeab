// Multicast events, including listeners changed while an event is raised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace {
using Platform::Event;

TEST(Event, RaisingWithNoListenerDoesNothing) {
    Event<int> e;
    e.Invoke(3);
    EXPECT_FALSE(e.HasSubscribers());
}

// A raise calls the listeners that were present when it began; additions wait for the next one.
TEST(Event, ListenerAddedDuringRaiseIsCalledFromTheNextRaise) {
    Event<> e;
    std::vector<std::string> calls;
    e.Subscribe([&] {
        calls.push_back("first");
        // The size is 1 only during the first raise, so "late" is subscribed once.
        if (calls.size() == 1) e.Subscribe([&] { calls.push_back("late"); });
    });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(Event, ListenerRemovedDuringRaiseIsNotCalledAgain) {
    Event<> e;
    int a = 0, b = 0;
    // Captured by reference, because the id is known only after the second Subscribe, while the
    // first listener has to run before it.
    Platform::SubscriptionId idB = 0;
    e.Subscribe([&] {
        ++a;
        e.Unsubscribe(idB);
    });
    idB = e.Subscribe([&] { ++b; });
    e.Invoke();
    // The first listener now unsubscribes an id that is already gone, which has no effect.
    e.Invoke();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
}

TEST(Event, ListenerRemovingItselfFinishesItsCall) {
    Event<int> e;
    std::string seen;
    Platform::SubscriptionId self = 0;
    // The string lives inside the closure, so reading it after Unsubscribe fails if removal
    // destroys the closure at once.
    self = e.Subscribe([&, text = std::string("captured")](int) {
        e.Unsubscribe(self);
        seen = text;  // the closure must still be alive here
    });
    e.Invoke(1);
    EXPECT_EQ(seen, "captured");
    EXPECT_FALSE(e.HasSubscribers());
}

// The two handlers pull in opposite directions, so the total shows which ran: 5 for OnHit alone,
// -5 for OnOther alone, 0 for both.
struct Listener {
    int hits = 0;
    void OnHit(int n) { hits += n; }
    void OnOther(int n) { hits -= n; }
};

TEST(Event, MemberSubscriptionsAreRemovedByObjectAndFunction) {
    Event<int> e;
    Listener l;
    e.Subscribe(&l, &Listener::OnHit);
    e.Subscribe(&l, &Listener::OnOther);
    e.Unsubscribe(&l, &Listener::OnOther);
    e.Invoke(5);
    EXPECT_EQ(l.hits, 5);
    e.UnsubscribeOwner(&l);
    e.Invoke(5);
    EXPECT_EQ(l.hits, 5);
}

}  // namespace
