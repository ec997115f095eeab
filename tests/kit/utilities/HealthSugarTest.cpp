// The kill routine: lethal damage through a health component, else destruction.
#include "kit/utilities/HealthSugar.h"

#include <gtest/gtest.h>

#include "tests/host/TestHost.h"

namespace UtilitiesTests {
namespace {
using Platform::SceneObject;
using Platform::Testing::TestHost;
using Tessel::Utilities::HealthSugar;

// A health component as the kit defines it: it dies when damage reaches its points.
struct TestHealth : Platform::Component, Tessel::Utilities::IDamageable {
    // The maximum and the current points are separate fields: a kill deals damage equal to what
    // MaxPoints returns, whatever points holds.
    float maxPoints = 10;
    float points = 10;
    SceneObject* lastAttacker = nullptr;
    int hits = 0;
    // Outlive the component, which a lethal hit destroys at the end of that frame.
    static inline int lethalHits = 0;
    static inline SceneObject* lethalAttacker = nullptr;
    float MaxPoints() override { return maxPoints; }
    void ApplyDamage(SceneObject* attacker, float damagePoints) override {
        ++hits;
        // Decided before the subtraction. With 10 points, a hit of 10 leaves 0 and counts as
        // lethal, while a hit of 9 would leave 1 and not count.
        if (points - damagePoints <= 0) {
            ++lethalHits;
            lethalAttacker = attacker;
        }
        points -= damagePoints;
        lastAttacker = attacker;
        // Destroy takes effect at the end of the frame, so a test that does not step can still
        // read the fields after a lethal hit.
        if (points <= 0) Platform::Destroy(GetSceneObject());
    }
};

TEST(HealthSugar, AnObjectWithoutHealthIsDestroyedAfterTheDelayInGameTime) {
    TestHost host;
    SceneObject* o = host.CreateObject("crate");
    // The reference turns false once the object is destroyed, so the test can check it without
    // touching the object.
    Platform::Ref<SceneObject> ref = o;
    HealthSugar::KillSelf(o, 0.2f);
    // The delay of 0.2 s is 15 frames at 75 per second: 14 are too few and 16 are enough.
    host.Step(14);
    EXPECT_TRUE(ref);
    host.Step(2);
    EXPECT_FALSE(ref);
}

TEST(HealthSugar, AnObjectWithHealthTakesDamageEqualToItsMaximumFromTheKiller) {
    TestHost host;
    SceneObject* unit = host.CreateObject("unit");
    SceneObject* killer = host.CreateObject("killer");
    auto* health = unit->AddComponent<TestHealth>();
    // With no delay the damage lands inside this call. It equals the maximum of 10, so the points
    // end at exactly 0.
    HealthSugar::Kill(unit, killer);
    EXPECT_EQ(health->hits, 1);
    EXPECT_EQ(health->points, 0.0f);
    EXPECT_EQ(health->lastAttacker, killer);
}

TEST(HealthSugar, DelayedLethalDamageCountsUnscaledTime) {
    TestHost host;
    SceneObject* unit = host.CreateObject("unit");
    auto* health = unit->AddComponent<TestHealth>();
    // Static members keep their values from test to test, so they must be cleared before the
    // lethal hits are counted.
    TestHealth::lethalHits = 0;
    TestHealth::lethalAttacker = nullptr;
    Platform::Time::SetTimeScale(0);
    HealthSugar::KillSelf(unit, 0.1f);
    host.Step(7);
    EXPECT_EQ(health->hits, 0);
    host.Step(2);
    // Read from the statics because the component may already be destroyed after this step.
    // KillSelf passes the unit itself as the attacker.
    EXPECT_EQ(TestHealth::lethalHits, 1);
    EXPECT_EQ(TestHealth::lethalAttacker, unit);
}

TEST(HealthSugar, HierarchySearchLooksBelowThenAbove) {
    TestHost host;
    SceneObject* root = host.CreateObject("root");
    SceneObject* middle = host.CreateObject("middle", &root->GetTransform());
    SceneObject* leaf = host.CreateObject("leaf", &middle->GetTransform());
    auto* above = root->AddComponent<TestHealth>();
    auto* below = leaf->AddComponent<TestHealth>();
    // The object middle has no health of its own, and with false the search does not leave that
    // object.
    EXPECT_EQ(HealthSugar::FindDamageable(middle, false), nullptr);
    EXPECT_EQ(HealthSugar::FindDamageable(middle, true), below);
    // With the health below gone, the same search falls back to the one above.
    Platform::DestroyImmediate(leaf);
    EXPECT_EQ(HealthSugar::FindDamageable(middle, true), above);
}

TEST(HealthSugar, WithoutHierarchySearchANeighbourHealthIsIgnoredAndTheObjectDestroyed) {
    TestHost host;
    SceneObject* root = host.CreateObject("root");
    SceneObject* part = host.CreateObject("part", &root->GetTransform());
    auto* health = root->AddComponent<TestHealth>();
    Platform::Ref<SceneObject> partRef = part;
    // By default the parent's health is not consulted, so the part is destroyed directly and the
    // root takes no hit. The step after it lets the destruction happen.
    HealthSugar::KillSelf(part);
    host.Step();
    EXPECT_FALSE(partRef);
    EXPECT_EQ(health->hits, 0);
}

TEST(HealthSugar, AHealthGoneBeforeTheDelayEndsIsLeftAlone) {
    TestHost host;
    SceneObject* unit = host.CreateObject("unit");
    unit->AddComponent<TestHealth>();
    HealthSugar::KillSelf(unit, 0.1f);
    // The unit goes while the delayed damage is pending. The 20 steps pass the 7.5 frames of the
    // delay, and no error may be logged.
    Platform::DestroyImmediate(unit);
    host.Step(20);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
    EXPECT_NO_THROW(HealthSugar::KillSelf(nullptr));
}

}  // namespace
}  // namespace UtilitiesTests
