// Unit health, damage, death and respawn: the hit that kills, bosses, damage after death, the default
// death's timeline back into the pool, rag dolls that fall and stand up whole.
#include <gtest/gtest.h>

#include <vector>

#include "kit/pools/ZellPool.h"
#include "platform/engine/Errors.h"
#include "platform/physics/Physics.h"
#include "platform/render/Particles.h"
#include "tests/units/UnitsTestSupport.h"
#include "units/UnitAnimation.h"
#include "units/UnitDeath.h"
#include "units/UnitMovement.h"
#include "units/UnitRespawn.h"
#include "units/UnitSpawning.h"

namespace {
using namespace Development::Global::Code::Units::N1::Main;
using namespace Platform;
using UnitsTesting::UnitsFixture;

// Counts both ways a death reaches its module.
class CountingDeath : public UnitDeath {
public:
    // Goes up on each OnUnitDeath call, so one lethal hit that arrives by two paths leaves 2 here
    // while an OnDeath subscriber counts 1.
    int deaths = 0;
    void OnUnitDeath() override { ++deaths; }
};

class UnitLife : public UnitsFixture {
protected:
    void SetUp() override {
        UnitsFixture::SetUp();
        // Lets a template name "CountingDeath" as a component type, and the declared base lets
        // GetModule<UnitDeath>() find it. It has to be registered before a template that uses it
        // is spawned.
        TypeRegistry::Global().Component<CountingDeath>("CountingDeath").Base<UnitDeath>();
        WriteRecord("Units/Ten", R"({"type": "UnitConfig", "fields": {"health": 10, "damage": 1}})");
    }
    // A unit of 10 health with the given modules, spawned through the factory.
    Unit* Spawn(const std::string& name, const std::string& modules) {
        // The modules text is pasted between two components with the commas already in place, so
        // it must be one or more component objects separated by commas, with no comma at either
        // end. The name serves as both template key and object name.
        WriteTemplate(name, R"({"name": ")" + name + R"(", "components": [
            {"type": "EnemyUnit", "fields": {"unitConfig": "Units/Ten"}}, )" + modules + R"(,
            {"type": "ZellCacheInstallMachine"}]})");
        return factory.SpawnUnit(name, {0, 0, 0}, Kavo::Global::Pool::ZellPool::ZeroRotation(), nullptr);
    }
    Factory::UnitSpawnFactory factory;
};

// Walks one unit through a wound, an overkill, a hit on the corpse, a refused hit and a second
// life. The expected values build on one another, so the order of the steps matters.
TEST_F(UnitLife, ALethalHitDiesOnceAndReachesTheDeathModuleByBothPaths) {
    Unit* u = Spawn("Plain", R"({"type": "UnitHealth"}, {"type": "UnitDamageable"}, {"type": "CountingDeath"},
                               {"type": "UnitRespawn"})");
    auto* health = u->GetModule<UnitHealth>();
    auto* damageable = u->GetModule<UnitDamageable>();
    auto* death = dynamic_cast<CountingDeath*>(u->GetModule<UnitDeath>());
    ASSERT_TRUE(health && damageable && death);
    // The subscribers below write into these locals by reference, so the counts run on through the
    // whole test and are never reset.
    std::vector<int> changes, applied;
    int onDeath = 0;
    health->OnHealthChanged.Subscribe([&](int h) { changes.push_back(h); });
    damageable->OnDamageApplied.Subscribe([&](int d) { applied.push_back(d); });
    death->OnDeath.Subscribe([&] { ++onDeath; });
    EXPECT_EQ(health->Health(), 10);

    damageable->ApplyDamage(3);
    EXPECT_EQ(health->Health(), 7);
    EXPECT_EQ(changes, std::vector<int>{7});
    // 12 against the remaining 7 would give -5; health stops at 0 instead.
    damageable->ApplyDamage(12);
    EXPECT_EQ(health->Health(), 0);
    EXPECT_FALSE(health->IsAlive());
    EXPECT_EQ(onDeath, 1);
    EXPECT_EQ(death->deaths, 2);  // through OnDeath, then through the high-damage path

    // A dead unit hit again does not die again.
    damageable->ApplyDamage(4);
    EXPECT_EQ(onDeath, 1);
    EXPECT_EQ(death->deaths, 2);
    // OnDamageApplied reports the damage as dealt, not the health lost: 12 although only 7 was
    // left, and 4 although the unit was already dead.
    EXPECT_EQ(applied, (std::vector<int>{3, 12, 4}));

    // Caught by hand instead of with EXPECT_THROW because the name of the offending parameter is
    // checked too. The size check afterwards shows that the refused hit raised no OnDamageApplied.
    try {
        damageable->ApplyDamage(-1);
        ADD_FAILURE() << "negative damage was taken";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "damage");
    }
    EXPECT_EQ(applied.size(), 3u);

    // Back from the dead with full health; the next lethal hit is a death again.
    u->GetModule<UnitRespawn>()->RestoreUnit();
    EXPECT_EQ(health->Health(), 10);
    // Exactly the full 10 is lethal as well. onDeath going from 1 to 2 shows that restoring the
    // unit lets it die again, where the hit on the corpse did not count.
    damageable->ApplyDamage(10);
    EXPECT_EQ(onDeath, 2);
}

TEST_F(UnitLife, ABossLosesTheHitDividedByItsDivisor) {
    // The hit is divided as an integer, subtracted, and the result kept within 0 and the
    // configured 10. With divisor 2, 11 becomes 5 and 10 drops to 5. A negative divisor heals: 7 /
    // -3 is -2, so 5 rises to 7, and 8 + 4 stops at 10. Divisor 0 changes nothing. The last case
    // would pass the int limit if 5 + 2147483647 were summed in an int, yet must still end at 10.
    struct Case {
        int divisor, start, hit, expected;
    } cases[] = {
        {2, 10, 11, 5}, {2, 10, 3, 9}, {-1, 4, 4, 8}, {-1, 8, 4, 10}, {0, 10, 50, 10}, {-3, 5, 7, 7}, {-1, 5, 2147483647, 10},
    };
    Unit* u = Spawn("Boss", R"({"type": "UnitHealth"}, {"type": "UnitBossDamageable"})");
    auto* health = u->GetModule<UnitHealth>();
    auto* boss = dynamic_cast<UnitBossDamageable*>(u->GetModule<UnitDamageable>());
    ASSERT_TRUE(boss);
    // The template sets no divisor, so this is the component's default.
    EXPECT_EQ(boss->damageDivisor, 2);
    for (const Case& c : cases) {
        boss->damageDivisor = c.divisor;
        // One boss serves all the cases, so each sets its own starting health first. No case ends
        // at 0, so death never mixes in.
        health->SetHealth(c.start);
        boss->ApplyDamage(c.hit);
        EXPECT_EQ(health->Health(), c.expected) << "divisor " << c.divisor << ", hit " << c.hit;
    }
}

// Checks either side of two moments after the hit: the animator goes off at 1 s (on at 0.95, off
// at 1.05) and the unit leaves for the pool at 3 s (active at 2.95, inactive at 3.05).
TEST_F(UnitLife, TheDefaultDeathPlaysOutThenTheFactoryHandsTheUnitOutAgainRestored) {
    const std::string modules = R"({"type": "UnitHealth"}, {"type": "UnitDamageable"}, {"type": "UnitDefaultDeath"},
        {"type": "UnitRespawn"}, {"type": "Animator"}, {"type": "UnitAnimator"})";
    Unit* u = Spawn("Grunt", modules);
    SceneObject* object = u->GetSceneObject();
    auto* animator = object->GetComponent<Animator>();
    auto* death = dynamic_cast<UnitDefaultDeath*>(u->GetModule<UnitDeath>());
    u->GetModule<UnitDamageable>()->ApplyDamage(10);
    EXPECT_TRUE(death->inDeath);
    StepSeconds(0.95f);
    EXPECT_TRUE(animator->Enabled());
    StepSeconds(0.1f);
    EXPECT_FALSE(animator->Enabled());  // the death animation had its second
    EXPECT_TRUE(object->ActiveInHierarchy());
    StepSeconds(1.9f);
    EXPECT_TRUE(object->ActiveInHierarchy());
    StepSeconds(0.1f);
    EXPECT_FALSE(object->ActiveInHierarchy());  // back in the pool, 3 s after the hit
    EXPECT_FALSE(death->inDeath);

    // The pointer matches because the pool hands back the instance it holds. Health 10 and a
    // running animator show that the state left by the death was undone on the way out.
    Unit* again = factory.SpawnUnit("Grunt", {2, 0, 0}, Kavo::Global::Pool::ZellPool::ZeroRotation(), nullptr);
    EXPECT_EQ(again, u);  // the same instance, restored
    EXPECT_TRUE(object->ActiveInHierarchy());
    EXPECT_EQ(u->GetModule<UnitHealth>()->Health(), 10);
    EXPECT_TRUE(animator->Enabled());
}

// dontPlayParticle silences the effect but does not shorten the wait: in both runs movement is
// still off at 0.45 s and back on by 0.55 s, around the 0.5 s of particleEffectDuration.
TEST_F(UnitLife, ARespawnHoldsTheUnitStillWhileItsEffectPlays) {
    for (bool dontPlay : {false, true}) {
        // A separate name per run gives each its own template and pool, so the second run does not
        // receive the unit of the first.
        const std::string name = dontPlay ? "Quiet" : "Loud";
        // playOnAwake is off, so a playing effect can only have been started by the respawn. The
        // flag is spliced in as a bare JSON boolean, and the last two braces close the fields and
        // the component.
        const std::string modules = std::string(R"({"type": "UnitHealth"}, {"type": "UnitMovable"},
            {"type": "ParticleSystem", "id": "fx", "fields": {"playOnAwake": false, "looping": false, "duration": 0.5}},
            {"type": "UnitDefaultRespawn", "fields": {"particleSpawnEffect": "fx", "particleEffectDuration": 0.5,
                                                      "dontPlayParticle": )") + (dontPlay ? "true" : "false") + "}}";
        Unit* u = Spawn(name, modules);
        auto* movable = u->GetModule<UnitMovable>();
        auto* effect = u->GetSceneObject()->GetComponent<ParticleSystem>();
        EXPECT_FALSE(movable->allowMovement) << name;
        EXPECT_EQ(effect->IsPlaying(), !dontPlay) << name;
        StepSeconds(0.45f);
        EXPECT_FALSE(movable->allowMovement) << name;
        StepSeconds(0.1f);
        EXPECT_TRUE(movable->allowMovement) << name;
    }
}

class RagDoll : public UnitLife {
protected:
    void SetUp() override {
        UnitLife::SetUp();
        BakeFloor();
        // The container is pointed at the root by its id and picks up the bodies of Torso and Head
        // itself. Its isKinematic and useGravity values are the standing state that the bodies
        // take on, though neither child sets them.
        WriteTemplate("Doll", R"({"id": "doll", "name": "Doll", "components": [
            {"type": "EnemyUnit", "fields": {"unitConfig": "Units/Ten"}},
            {"type": "UnitHealth"}, {"type": "UnitDamageable"}, {"type": "UnitRespawn"},
            {"type": "RigidbodiesContainer", "id": "bodies", "fields": {"root": "doll", "autoDetectInRoot": true,
                                                                        "isKinematic": true, "useGravity": false}},
            {"type": "UnitRagDollDeath", "fields": {"rigidbodiesContainer": "bodies", "delayUntilDespawn": 3}},
            {"type": "Animator"}, {"type": "UnitAnimator"},
            {"type": "ZellCacheInstallMachine"}],
          "children": [
            {"name": "Torso", "position": [0, 1.2, 0], "components": [{"type": "Rigidbody"},
                {"type": "BoxCollider", "fields": {"size": [0.6, 0.8, 0.4]}}]},
            {"name": "Head", "position": [0, 1.9, 0], "components": [{"type": "Rigidbody"},
                {"type": "SphereCollider", "fields": {"radius": 0.25}}]}]})");
        doll = factory.SpawnUnit("Doll", {0, 0, 0}, Kavo::Global::Pool::ZellPool::ZeroRotation(), nullptr);
        torso = doll->GetTransform()->Find("Torso");
    }
    // Looks the body up again on each call; the name must be a child from the template, Torso or
    // Head.
    Rigidbody* Body(const char* name) { return doll->GetTransform()->Find(name)->GetSceneObject()->GetComponent<Rigidbody>(); }
    Unit* doll = nullptr;
    // Stays usable after the doll is despawned, because the pool keeps the instance and its
    // children.
    Transform* torso = nullptr;
};

TEST_F(RagDoll, FallsOnDeathAndStandsUpWholeWhenItRespawns) {
    EXPECT_TRUE(Body("Torso")->isKinematic);
    EXPECT_FALSE(Body("Head")->useGravity);
    StepSeconds(0.5f);
    EXPECT_NEAR(torso->Position().y, 1.2f, 1e-4f);  // kinematic: it stays where it is put

    doll->GetModule<UnitDamageable>()->ApplyDamage(10);
    EXPECT_FALSE(Body("Torso")->isKinematic);
    EXPECT_TRUE(Body("Head")->useGravity);
    EXPECT_FALSE(doll->GetSceneObject()->GetComponent<Animator>()->Enabled());
    // The torso box is 0.8 high, so resting upright on the floor its centre would be at 0.4, and
    // lower still when it lies down. Below 0.6 therefore means that it has come down from 1.2.
    StepSeconds(1);
    EXPECT_LT(torso->Position().y, 0.6f);  // on the floor
    // 3.05 s since the hit, just past delayUntilDespawn.
    StepSeconds(2.05f);
    EXPECT_FALSE(doll->GetSceneObject()->ActiveInHierarchy());

    // Spawning at x = 3 separates the two things to restore: the torso must return to its local
    // height of 1.2 and also follow the root, with nothing left of where it fell.
    Unit* again = factory.SpawnUnit("Doll", {3, 0, 0}, Kavo::Global::Pool::ZellPool::ZeroRotation(), nullptr);
    ASSERT_EQ(again, doll);
    EXPECT_TRUE(Body("Torso")->isKinematic);
    EXPECT_FALSE(Body("Torso")->useGravity);
    EXPECT_NEAR(torso->LocalPosition().y, 1.2f, 1e-5f);
    EXPECT_NEAR(torso->Position().x, 3, 1e-4f);
    EXPECT_TRUE(doll->GetSceneObject()->GetComponent<Animator>()->Enabled());
    // Another second of simulation shows that the bodies really hold still again, not just that
    // their flags read so.
    StepSeconds(1);
    EXPECT_NEAR(torso->Position().y, 1.2f, 1e-3f);
}

// The first hit lands at 0 s and the second at 1 s, and the doll is pooled at 3 s and spawned
// again at 3.1 s. A despawn timed from the second hit would fire at 4 s, inside the new life; the
// check at 5.1 s shows that it does not.
TEST_F(RagDoll, HitsOnTheFallenBodyDoNotReturnTheNextLifeToThePool) {
    auto* damageable = doll->GetModule<UnitDamageable>();
    damageable->ApplyDamage(10);
    StepSeconds(1);
    damageable->ApplyDamage(10);  // a second lethal hit on the corpse
    StepSeconds(2.1f);
    ASSERT_FALSE(doll->GetSceneObject()->ActiveInHierarchy());
    factory.SpawnUnit("Doll", {0, 0, 0}, Kavo::Global::Pool::ZellPool::ZeroRotation(), nullptr);
    StepSeconds(2);  // past 3 s after the second hit
    EXPECT_TRUE(doll->GetSceneObject()->ActiveInHierarchy());
    EXPECT_EQ(doll->GetModule<UnitHealth>()->Health(), 10);
}

}  // namespace
