// Hit points: damage, healing, death, effects, data mode, the health bar, and the kill routine through it.
#include "kit/health/Health.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/health/HealthBar.h"
#include "kit/utilities/HealthSugar.h"
#include "platform/engine/Errors.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "tests/host/TestHost.h"
#include "tests/kit/health/HealthFixture.h"

namespace HealthTests {
namespace {
using Platform::SceneObject;
using Platform::Testing::TestHost;
using Tessel::Gameplay::Health;

// Runs a Health component on a hosted unit and checks its points, the order of its events, its
// effects and the bar that shows it. HealthScene builds the unit and writes each event it raises
// into one list of names, so a test can clear the list, make a call and compare what came out.
// Calls take effect at once and raise their events before they return, while the destruction of a
// dead unit waits for a host step. A test that steps past a death therefore watches the unit
// through a Ref.
struct HealthScene {
    TestHost host;
    SceneObject* unit = host.CreateObject("Unit");
    Health* health = nullptr;
    std::vector<std::string> events;

    explicit HealthScene(float maxPoints = 10) {
        RegisterKitTypes();
        host.GetEngine().AddSystem<Platform::TweenManager>();
        // The unit is off while it is set up, because switching it on fills the points from the
        // maximum and raises PointsChanged. Both the maximum and the subscriptions have to be in
        // place by then.
        unit->SetActive(false);
        health = unit->AddComponent<Health>();
        health->_maxPoints = maxPoints;
        // The handlers capture this, so the scene has to stay where it was constructed and must
        // not be copied or moved.
        health->PointsChanged.Subscribe([this] { events.push_back("PointsChanged"); });
        health->Damaged.Subscribe([this] { events.push_back("Damaged"); });
        health->Died.Subscribe([this] { events.push_back("Died"); });
        unit->SetActive(true);
    }
};

TEST(Health, StartsFullThenDamageLeavesPointsAndDeathDestroysTheObjectOnce) {
    HealthScene s;
    EXPECT_EQ(s.health->CurrentPoints(), 10);
    // This one event comes from the activation in the constructor, which is why tests that compare
    // events clear the list first.
    EXPECT_EQ(s.events, std::vector<std::string>{"PointsChanged"});
    SceneObject* attacker = s.host.CreateObject("Attacker");
    Platform::Ref<SceneObject> unit = s.unit;
    s.events.clear();

    s.health->ApplyDamage(attacker, 4);
    EXPECT_EQ(s.health->CurrentPoints(), 6);
    EXPECT_EQ(s.health->LastAttacker(), attacker);
    EXPECT_EQ(s.events, (std::vector<std::string>{"PointsChanged", "Damaged"}));
    s.events.clear();

    // Exactly the 6 points left are taken, so reaching zero is already death. Died comes in place
    // of Damaged, and the null attacker replaces the one remembered from the first hit.
    s.health->ApplyDamage(nullptr, 6);
    EXPECT_EQ(s.events, (std::vector<std::string>{"PointsChanged", "Died"}));
    EXPECT_EQ(s.health->LastAttacker(), nullptr);
    s.events.clear();
    s.health->ApplyDamage(attacker, 3);  // after death, before the end of the frame
    EXPECT_TRUE(s.events.empty());
    EXPECT_EQ(s.health->CurrentPoints(), 0);
    // The dead unit stays readable until this step destroys it. After it only the Ref may be
    // asked, since s.unit and s.health point at a destroyed object.
    s.host.Step();
    EXPECT_FALSE(unit);
}

TEST(Health, HealingStopsAtTheMaximum) {
    HealthScene s;
    s.health->ApplyDamage(nullptr, 4);
    // 10 - 4 leaves 6, and 3 more make 9. The next 5 would make 14 and are cut to 10.
    s.health->Heal(3);
    EXPECT_EQ(s.health->CurrentPoints(), 9);
    s.health->Heal(5);
    EXPECT_EQ(s.health->CurrentPoints(), 10);
}

TEST(Health, PointsBelowOrAtZeroAreRefusedWithTheirMessageAndChangeNothing) {
    HealthScene s;
    s.events.clear();
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    // Each call is wrapped in a lambda so that it runs inside the try below and not while the
    // table is built.
    const Case cases[] = {
        {"Damage points should be positive!", [&] { s.health->ApplyDamage(nullptr, 0); }},
        {"Damage points should be positive!", [&] { s.health->ApplyDamage(nullptr, -2); }},
        {"Heal points should be positive!", [&] { s.health->Heal(0); }},
        {"Max points should be positive!", [&] { s.health->SetMaxPoints(-1, true); }},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only when the call did not throw. ADD_FAILURE does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const Platform::ArgumentOutOfRangeException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_TRUE(s.events.empty());
    EXPECT_EQ(s.health->CurrentPoints(), 10);
    EXPECT_EQ(s.health->MaxPoints(), 10);
}

TEST(Health, ANewMaximumRefillsOnlyWhenAsked) {
    HealthScene s;
    s.health->ApplyDamage(nullptr, 5);
    // Without a refill the 5 points stay as they are and are not scaled to the new maximum.
    s.health->SetMaxPoints(20, false);
    EXPECT_EQ(s.health->CurrentPoints(), 5);
    s.health->SetMaxPoints(30, true);
    EXPECT_EQ(s.health->CurrentPoints(), 30);
}

TEST(Health, DataModeTakesTheMaximumFromItsRecordAndFailsWithoutOne) {
    TestHost host;
    Tessel::HealthData data;
    data.maxPoints = 25;
    SceneObject* unit = host.CreateObject("Unit");
    unit->SetActive(false);
    auto* health = unit->AddComponent<Health>();
    health->isHealthDataMode = true;
    // The record has to be attached before the unit is switched on, as the starting 25 points are
    // taken from it then.
    health->_healthData = &data;
    unit->SetActive(true);
    EXPECT_EQ(health->CurrentPoints(), 25);

    // The maximum is looked up in the record on each call, so detaching it after a good start
    // still makes MaxPoints throw.
    health->_healthData = nullptr;
    try {
        health->MaxPoints();
        ADD_FAILURE() << "no error";
    } catch (const Platform::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "Health data is not attached!");
    }
}

TEST(Health, HitAndDeathEffectsAreCopiedAtTheObjectAtTheSceneRoot) {
    HealthScene s;
    SceneObject* parent = s.host.CreateObject("Parent");
    parent->GetTransform().SetPosition({1, 2, 3});
    // With false the unit keeps its local position, so it ends up at the parent's (1, 2, 3), where
    // the spark is expected.
    s.unit->GetTransform().SetParent(&parent->GetTransform(), false);
    s.health->_hitEffect = "Kit/HitSpark";
    s.health->_deathEffect = "Kit/Poof";
    s.health->ApplyDamage(nullptr, 1);
    SceneObject* spark = s.host.GetEngine().FindObject("HitSpark");
    ASSERT_NE(spark, nullptr);
    // The copy has no parent, so it does not go away with the unit that was hit.
    EXPECT_EQ(spark->GetTransform().Parent(), nullptr);
    EXPECT_EQ(spark->GetTransform().Position(), Platform::Vector3(1, 2, 3));
    EXPECT_EQ(s.host.GetEngine().FindObject("Poof"), nullptr);
    // 9 points are left, so 20 is lethal and brings the death effect that the first hit did not.
    s.health->ApplyDamage(nullptr, 20);
    EXPECT_NE(s.host.GetEngine().FindObject("Poof"), nullptr);
}

TEST(Health, AMissingEffectTemplateIsLoggedAndTheDeathStillHappens) {
    HealthScene s;
    s.health->_deathEffect = "Kit/NoSuchEffect";
    s.events.clear();
    s.health->ApplyDamage(nullptr, 10);
    EXPECT_EQ(s.events, (std::vector<std::string>{"PointsChanged", "Died"}));
    EXPECT_TRUE(s.host.Logs().Contains("Kit/NoSuchEffect"));
}

TEST(Health, TheKillRoutineDealsLethalDamageThroughIt) {
    HealthScene s;
    SceneObject* killer = s.host.CreateObject("Killer");
    Platform::Ref<SceneObject> unit = s.unit;
    s.events.clear();
    // One call gives the same two events as a direct lethal hit, and the killer is recorded as the
    // last attacker.
    Tessel::Utilities::HealthSugar::Kill(s.unit, killer);
    EXPECT_EQ(s.events, (std::vector<std::string>{"PointsChanged", "Died"}));
    EXPECT_EQ(s.health->LastAttacker(), killer);
    s.host.Step();
    EXPECT_FALSE(unit);
}

TEST(HealthBar, FollowsThePointsAndColoursItsFillByTheFractionLeft) {
    HealthScene s;
    s.host.GetEngine().AddSystem<Platform::UiSystem>();
    SceneObject* canvas = s.host.CreateObject("Canvas");
    canvas->AddComponent<Platform::Canvas>();
    SceneObject* barObject = s.host.CreateObject("Bar", &canvas->GetTransform());
    // The bar stays off until its slider, fill and target are in place, since it starts to follow
    // the target when it is switched on.
    barObject->SetActive(false);
    barObject->AddComponent<Platform::RectTransform>();
    auto* slider = barObject->AddComponent<Platform::Slider>();
    SceneObject* fillObject = s.host.CreateObject("Fill", &barObject->GetTransform());
    fillObject->AddComponent<Platform::RectTransform>();
    auto* fill = fillObject->AddComponent<Platform::Image>();
    auto* bar = barObject->AddComponent<Tessel::Gameplay::HealthBar>();
    bar->targetHealth = s.health;
    bar->fill = fill;
    // Red at 0 and green at 1 make the colour show the fraction: 5 of 10 points gives 0.5 red and
    // 0.5 green.
    bar->gradient.SetKeys({{Platform::Color::Red(), 0}, {Platform::Color::Green(), 1}}, {});
    barObject->SetActive(true);
    s.host.Step();
    EXPECT_EQ(slider->maxValue, 10);
    EXPECT_EQ(slider->Value(), 10);
    EXPECT_EQ(fill->color, Platform::Color::Green());

    s.health->ApplyDamage(nullptr, 5);
    // There is no step between the damage and this check, so the bar has to update from the event
    // and not once a frame.
    EXPECT_EQ(slider->Value(), 5);
    EXPECT_NEAR(fill->color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(fill->color.g, 0.5f, 1e-5f);
    s.health->SetMaxPoints(20, true);
    EXPECT_EQ(slider->maxValue, 20);
    EXPECT_EQ(slider->Value(), 20);

    barObject->SetActive(false);
    // 20 - 15 leaves 5 points, which the slider misses while the bar is off. The last hit takes
    // exactly those 5.
    s.health->ApplyDamage(nullptr, 15);
    EXPECT_EQ(slider->Value(), 20) << "switched off, the bar no longer listens";
    barObject->SetActive(true);
    s.health->ApplyDamage(nullptr, 5);  // lethal: the bar outlives the health it showed
    EXPECT_EQ(slider->Value(), 0);
    s.host.Step(2);
    // The unit is destroyed by now, so the bar is switched off with its target already gone.
    barObject->SetActive(false);
}

}  // namespace
}  // namespace HealthTests
