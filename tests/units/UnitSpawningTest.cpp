// Unit spawning, counting and view models: the danger zone's timing, counters that clear once, the
// player's trigger, points inside a box, and models worn through the pool.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/pools/ZellPool.h"
#include "platform/engine/Errors.h"
#include "platform/physics/Physics.h"
#include "tests/units/UnitsTestSupport.h"
#include "units/UnitAnimation.h"
#include "units/UnitDeath.h"
#include "units/UnitSpawning.h"
#include "units/UnitViews.h"

namespace {
using namespace Development::Global::Code::Units::N1::Main;
using namespace Platform;
using Kavo::Global::Pool::ZellPool;
using UnitsTesting::UnitsFixture;

// Drives the spawners, counters, triggers and view models with a plain 10-health unit and checks
// who is alive, where and how often. Units come out of a pool named after their template, so the
// tests count the active children of that pool's parent instead of keeping lists. Zone builds a
// spawner around a box; a test either calls Spawn on it or leaves that to a trigger the player
// walks into. Some state is shared beyond a single object, such as the pools and the static signal
// and list in UnitCounter, so tests that use it clean up after themselves.
class UnitSpawning : public UnitsFixture {
protected:
    void SetUp() override {
        UnitsFixture::SetUp();
        WriteRecord("Units/Ten", R"({"type": "UnitConfig", "fields": {"health": 10}})");
        WriteTemplate("Dummy", R"({"name": "Dummy", "components": [
            {"type": "EnemyUnit", "fields": {"unitConfig": "Units/Ten"}},
            {"type": "UnitHealth"}, {"type": "UnitDamageable"}, {"type": "UnitDeathEmpty"}, {"type": "UnitRespawn"},
            {"type": "ZellCacheInstallMachine"}]})");
    }
    // Live units spawned from "Dummy" (active instances under its pool parent).
    int Alive() const {
        // Despawned units stay under the parent but inactive, so each active child adds 1 and the
        // rest add 0. Before the first spawn there is no parent and the answer is 0.
        int n = 0;
        if (auto* pool = ZellPool::GetPoolParent("Dummy"))
            for (Transform* child : pool->GetTransform().Children()) n += child->GetSceneObject()->ActiveSelf();
        return n;
    }
    UnitDangerZoneSpawner* Zone(int amount, float delay, std::vector<std::string> templates, UnitCounter* counter) {
        SceneObject* o = Host().CreateObject("zone");
        // Together with the size below, the box spans x 3 to 7, y -1 to 1 and z 2 to 8, the limits
        // that the position checks use.
        o->GetTransform().SetPosition({5, 0, 5});
        auto* box = o->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {4, 2, 6};
        auto* spawner = o->AddComponent<UnitDangerZoneSpawner>();
        spawner->spawnColliderZone = box;
        spawner->unitAmount = amount;
        spawner->dangerZoneSpawnDelay = delay;
        spawner->unitTemplates = std::move(templates);
        // May be null, in which case the units are spawned without being counted by a zone.
        spawner->unitCounter = counter;
        return spawner;
    }
};

TEST_F(UnitSpawning, AZoneSpawnsOneUnitPerDelayAndItsCounterClearsOnceWhenAllAreKilled) {
    auto* counter = Host().CreateObject("counter")->AddComponent<UnitCounter>();
    int cleared = 0, allKilled = 0;
    counter->OnZoneCleared.Subscribe([&] { ++cleared; });
    // This signal is static and outlives the test, while the handler writes to a local. The id is
    // kept so that it can be unsubscribed at the end.
    const SubscriptionId all = UnitCounter::OnAllUnitsKilled().Subscribe([&] { ++allKilled; });
    UnitDangerZoneSpawner* spawner = Zone(3, 1, {"Dummy"}, counter);
    spawner->Spawn();
    EXPECT_EQ(Alive(), 1);  // at once
    StepSeconds(0.95f);
    EXPECT_EQ(Alive(), 1);
    StepSeconds(0.1f);
    EXPECT_EQ(Alive(), 2);  // 1 s
    StepSeconds(1);
    EXPECT_EQ(Alive(), 3);  // 2 s
    // At 4.05 s two more delays have passed, and the amount of 3 still caps the spawns.
    StepSeconds(2);
    EXPECT_EQ(Alive(), 3);
    ASSERT_EQ(counter->spawnedUnits.size(), 3u);
    EXPECT_EQ(UnitCounter::AllSpawnedUnits().size(), 3u);
    // Every one inside the zone's box.
    for (const auto& u : counter->spawnedUnits) {
        const Vector3 p = u->GetTransform()->Position();
        EXPECT_LE(std::fabs(p.x - 5), 2.0f);
        EXPECT_LE(std::fabs(p.y), 1.0f);
        EXPECT_LE(std::fabs(p.z - 5), 3.0f);
    }

    // The kills run over a separate copy, so the loop does not depend on the counter's own list
    // staying the same while units die.
    std::vector<Unit*> units;
    for (const auto& u : counter->spawnedUnits) units.push_back(u.Get());
    for (Unit* u : units) {
        // Checked before each kill, so clearing after the first or second death would fail here.
        EXPECT_EQ(cleared, 0);
        u->GetModule<UnitDamageable>()->ApplyDamage(10);
        u->GetModule<UnitDamageable>()->ApplyDamage(10);  // dead already: not counted twice
    }
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(allKilled, 1);
    EXPECT_TRUE(UnitCounter::AllSpawnedUnits().empty());
    // The counter's object is gone after this step, so the counter pointer must not be used from
    // here on.
    Step();
    EXPECT_EQ(Host().GetEngine().FindObject("counter"), nullptr);  // the cleared zone's counter is gone
    UnitCounter::OnAllUnitsKilled().Unsubscribe(all);
}

TEST_F(UnitSpawning, BadTemplatesStopTheSpawnWithClearErrors) {
    // An empty template list is logged once and spawns nothing; Spawn does not throw, although two
    // units were asked for.
    Zone(2, 0.5f, {}, nullptr)->Spawn();
    EXPECT_EQ(Host().Logs().Count(LogLevel::Error, "unitTemplates"), 1);
    EXPECT_EQ(Alive(), 0);

    // A template without a Unit component: the instance can be created, but the factory then finds
    // no unit on it and throws.
    WriteTemplate("Rock", R"({"name": "Rock"})");
    Factory::UnitSpawnFactory factory;
    EXPECT_THROW(factory.SpawnUnit("Rock", {0, 0, 0}, ZellPool::ZeroRotation(), nullptr), NullReferenceException);
    // The instance was taken from the pool and stays out.
    SceneObject* rocks = ZellPool::GetPoolParent("Rock");
    ASSERT_EQ(rocks->GetTransform().ChildCount(), 1);
    EXPECT_TRUE(rocks->GetTransform().GetChild(0)->GetSceneObject()->ActiveSelf());
    // Here there is no template at all, so the failure is a DataError from loading instead of a
    // null reference.
    EXPECT_THROW(factory.SpawnUnit("Missing", {0, 0, 0}, ZellPool::ZeroRotation(), nullptr), DataError);
}

TEST_F(UnitSpawning, RandomPointsLieInsideTheBoxAndOnItsBottomWhenIgnoringHeight) {
    SceneObject* o = Host().CreateObject("box");
    // The offset, turn, stretch and shifted centre make world and local coordinates differ, so a
    // point picked without the full transform would fall outside the limits.
    o->GetTransform().SetPosition({3, 1, -2});
    o->GetTransform().SetEulerAngles({0, 30, 0});
    o->GetTransform().SetLocalScale({2, 1, 1});
    auto* box = o->AddComponent<BoxCollider>();
    box->size = {2, 4, 6};
    box->center = {0, 1, 0};
    for (bool ignoreHeight : {false, true}) {
        // Starts inside out, so the first sample sets both bounds.
        Vector3 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < 300; ++i) {
            // Taken back into the box's own space and measured from its centre, a point must lie
            // within half the size: 1 in x, 2 in y and 3 in z, whatever the turn and scale.
            const Vector3 local = o->GetTransform().InverseTransformPoint(ColliderExt::GetRandomPointInsideCollider(box, ignoreHeight)) - box->center;
            lo = glm::min(lo, local);
            hi = glm::max(hi, local);
            if (ignoreHeight) {
                // The bottom face is half the height of 4 below the centre.
                ASSERT_NEAR(local.y, -2, 1e-4f);
            }
        }
        EXPECT_GE(lo.x, -1 - 1e-4f);
        EXPECT_LE(hi.x, 1 + 1e-4f);
        EXPECT_GE(lo.z, -3 - 1e-4f);
        EXPECT_LE(hi.z, 3 + 1e-4f);
        // If the points are spread evenly, a tenth of them fall below -0.8, so the chance that 300
        // samples all miss it is negligible.
        EXPECT_LT(lo.x, -0.8f);  // and they spread over it
        EXPECT_GT(hi.z, 2.5f);
        if (!ignoreHeight) {
            EXPECT_GE(lo.y, -2 - 1e-4f);
            EXPECT_LE(hi.y, 2 + 1e-4f);
        }
    }
    // A null collider gives the origin instead of failing.
    const Vector3 none = ColliderExt::GetRandomPointInsideCollider(nullptr);
    EXPECT_EQ(none, Vector3(0, 0, 0));
}

TEST_F(UnitSpawning, ATriggerSpawnsOnceWhenThePlayerWalksInAndIgnoresOthers) {
    for (bool destroy : {false, true}) {
        // Clears the unit that the first run left alive, so Alive() starts from 0 in both.
        ZellPool::DespawnAll();
        Step();
        SceneObject* zone = Host().CreateObject(destroy ? "trigger-destroy" : "trigger-keep");
        zone->GetTransform().SetPosition({0, 1, 0});
        zone->AddComponent<BoxCollider>()->size = {2, 2, 2};
        auto* trigger = zone->AddComponent<InvokeUnitSpawnerTrigger>();
        trigger->destroy = destroy;
        trigger->unitSpawner = Zone(1, 0, {"Dummy"}, nullptr);
        // The test never sets this flag on the box; adding the trigger component turned it on.
        EXPECT_TRUE(zone->GetComponent<BoxCollider>()->isTrigger);

        // Somebody else walks through first: nothing happens.
        SceneObject* stranger = Host().CreateObject("stranger");
        stranger->GetTransform().SetPosition({-4, 1, 0});
        auto* strangerBody = stranger->AddComponent<CharacterController>();
        SceneObject* player = Host().CreateObject("player");
        // Waits at z = 3, outside the zone's reach of 1, while the stranger crosses.
        player->GetTransform().SetPosition({-4, 1, 3});
        auto* body = player->AddComponent<CharacterController>();
        player->AddComponent<Development::Global::Code::Units::N2::Types::PlayerUnit>();
        // 40 moves of 0.2 cover 8 units, from x = -4 to 4, right through the zone between -1 and
        // 1.
        for (int i = 0; i < 40; ++i) {
            strangerBody->Move({0.2f, 0, 0});
            Step();
        }
        EXPECT_EQ(Alive(), 0);
        // The player crosses the zone twice.
        for (int pass = 0; pass < 2; ++pass) {
            // Back to the near side, so that the second pass enters the zone again and would spawn
            // a second unit if the trigger were still live.
            player->GetTransform().SetPosition({-4, 1, 0});
            for (int i = 0; i < 40; ++i) {
                body->Move({0.2f, 0, 0});
                Step();
            }
        }
        EXPECT_EQ(Alive(), 1) << (destroy ? "destroy" : "keep");
        // With destroy set the zone object no longer exists, so it is looked up by name and the
        // zone pointer is left alone. Otherwise the object stays and just its collider is off.
        if (destroy) {
            EXPECT_EQ(Host().GetEngine().FindObject("trigger-destroy"), nullptr);
        } else {
            EXPECT_FALSE(zone->GetComponent<BoxCollider>()->Enabled());
        }
        // Removes the walkers so that the next run starts with one player.
        DestroyImmediate(player);
        DestroyImmediate(stranger);
    }
}

TEST_F(UnitSpawning, AUnitWearsItsModelFromThePoolAndChangesIt) {
    for (const char* model : {"RedModel", "BlueModel"})
        WriteTemplate(model, std::string(R"({"components": [{"type": "UnitViewModel"}, {"type": "Animator"}],
                                              "children": [{"name": ")") + model + R"(Body"}]})");
    // The soldier has a UnitAnimator but no Animator of its own, so the animator has to come from
    // the model it wears.
    WriteTemplate("Soldier", R"({"name": "Soldier", "components": [
        {"type": "EnemyUnit", "fields": {"unitConfig": "Units/Ten"}}, {"type": "UnitSelectableView"},
        {"type": "UnitAnimator"}, {"type": "ZellCacheInstallMachine"},
        {"type": "UnitInstallViewModel", "fields": {"viewModelTemplate": "RedModel"}}]})");
    Factory::UnitSpawnFactory factory;
    Unit* soldier = factory.SpawnUnit("Soldier", {1, 0, 1}, ZellPool::ZeroRotation(), nullptr);
    auto* view = soldier->GetModule<UnitSelectableView>();
    UnitViewModel* red = view->CurrentViewModel();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->GetSceneObject()->Name(), "RedModel");
    EXPECT_TRUE(red->GetTransform()->IsChildOf(soldier->GetTransform()));
    EXPECT_EQ(red->cachedTransform.Get(), red->GetSceneObject());
    auto* animator = soldier->GetModule<UnitAnimator>();
    // Follows the worn model: it must point to the new Animator after the change, or the unit
    // would go on animating a model that is back in its pool.
    EXPECT_EQ(animator->AnimatorComponent(), red->GetSceneObject()->GetComponent<Animator>());

    view->ChangeViewModel("BlueModel");
    UnitViewModel* blue = view->CurrentViewModel();
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->GetSceneObject()->Name(), "BlueModel");
    // The old pointer can still be read because the model was pooled and not destroyed.
    EXPECT_FALSE(red->GetSceneObject()->ActiveSelf());  // back in its pool
    EXPECT_FALSE(red->GetTransform()->IsChildOf(soldier->GetTransform()));
    EXPECT_EQ(animator->AnimatorComponent(), blue->GetSceneObject()->GetComponent<Animator>());
    view->DisposeCurrentViewModel();
    EXPECT_EQ(view->CurrentViewModel(), nullptr);
}

}  // namespace
