// Unit movement, attack and animation: a melee chase with its pauses and hits, the first-person and
// character-controller movers at rest, the animator following the modules, unimplemented kinds.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/pools/ZellPool.h"
#include "platform/animation/Animation.h"
#include "platform/data/Resources.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "tests/units/UnitsTestSupport.h"
#include "units/UnitAnimation.h"
#include "units/UnitAttack.h"
#include "units/UnitDeath.h"
#include "units/UnitMovement.h"
#include "units/UnitRespawn.h"
#include "units/UnitSpawning.h"

namespace {
using namespace Development::Global::Code::Units::N1::Main;
using namespace Development::Global::Code::Units::N3::Movables;
using Development::Global::Code::Units::N2::Types::PlayerUnit;
using namespace Platform;
using Kavo::Global::Pool::ZellPool;
using UnitsTesting::kBlueLayer;
using UnitsTesting::kRedLayer;
using UnitsTesting::UnitsFixture;

// Runs units over a baked floor in fixed steps of 1/75 s and checks where they stand, when they
// strike and what their animator shows. The melee tests put a blue target in front of a red
// fighter built by the shared Fighter helper, let the chase run until an event reports the attack,
// then compare times, health and positions. The other movers are driven directly by a key press or
// a set direction. Templates and records must be written before the spawn or load that names them.
class UnitMovement : public UnitsFixture {
protected:
    void SetUp() override {
        UnitsFixture::SetUp();
        BakeFloor();
        WriteRecord("Units/Player", R"({"type": "UnitConfig", "fields": {"health": 100, "speed": 4}})");
    }
    // A blue unit standing at `at` that takes hits (health 100).
    Unit* Target(const char* name, Vector3 at, bool player) {
        // The layer is the one the fighters are told to strike. The player flag swaps only the
        // unit type: a PlayerUnit is what the chase looks for, while an EnemyUnit on the same
        // layer can be hit without being chased.
        WriteTemplate(name, std::string(R"({"layer": 9, "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true}},
            {"type": "BoxCollider", "fields": {"size": [0.8, 2, 0.8], "center": [0, 1, 0]}},
            {"type": ")") + (player ? "PlayerUnit" : "EnemyUnit") + R"(", "fields": {"unitConfig": "Units/Player"}},
            {"type": "UnitHealth"}, {"type": "UnitDamageable"}, {"type": "ZellCacheInstallMachine"}]})");
        return factory.SpawnUnit(name, at, ZellPool::ZeroRotation(), nullptr);
    }
    Factory::UnitSpawnFactory factory;
};

TEST_F(UnitMovement, AMeleeUnitStopsWithinRangePausesHitsEveryoneInReachAndChasesAgain) {
    Unit* player = Target("Hero", {0, 0, 0}, true);
    // Stands about 1.6 from the hero, close enough to be caught by the same blow.
    Unit* friendly = Target("Squire", {1, 0, 1.2f}, false);
    // Health 30 and damage 7, which is where the 93 left of 100 below comes from.
    WriteTemplate("Brute", Fighter(kRedLayer, kBlueLayer, 30, 7));
    Unit* brute = factory.SpawnUnit("Brute", {12, 0, 0}, ZellPool::ZeroRotation(), nullptr);
    auto* mover = dynamic_cast<UnitMovableNavMeshAgentAttached*>(brute->GetModule<UnitMovable>());
    auto* attack = brute->GetModule<UnitAttack>();
    ASSERT_TRUE(mover && attack);
    // -1 means not yet happened. The subscribers keep just the first attack and the first hit, so
    // later blows do not shift the measured times.
    double started = -1, hit = -1, resumed = -1;
    float distanceAtStart = 0;
    attack->OnMeleeAttackStarted.Subscribe([&] {
        if (started < 0) {
            started = Time::TimeExact();
            distanceAtStart = mover->DistanceToTarget();
        }
    });
    player->GetModule<UnitDamageable>()->OnDamageApplied.Subscribe([&](int) {
        if (hit < 0) hit = Time::TimeExact();
    });
    Vector3 heldAt;
    // Gives up after 900 steps, which is 12 s, so a brute that never arrives fails the ASSERT
    // below instead of hanging the test.
    for (int i = 0; i < 75 * 12 && resumed < 0; ++i) {
        Step();
        // Follows the brute through the wind-up and stops at the hit, so heldAt is where it stood
        // when the blow landed. The distance check further down then covers the recovery.
        if (started >= 0 && hit < 0) heldAt = brute->GetTransform()->Position();
        if (hit >= 0 && mover->allowMovement) resumed = Time::TimeExact();
    }
    ASSERT_GE(started, 0) << "the brute never reached the hero";
    EXPECT_LE(distanceAtStart, 2.0f);
    // The tolerance of 0.03 s is a little over two steps of 1/75 s, since events can only be seen
    // on step boundaries.
    EXPECT_NEAR(hit - started, 0.5, 0.03);      // the wind-up
    EXPECT_NEAR(resumed - hit, 1.0, 0.03);      // the recovery
    EXPECT_EQ(player->GetModule<UnitHealth>()->Health(), 93);
    EXPECT_EQ(friendly->GetModule<UnitHealth>()->Health(), 93);  // in reach too
    EXPECT_EQ(brute->GetModule<UnitHealth>()->Health(), 30);     // never itself
    EXPECT_LT(Vec::Distance(brute->GetTransform()->Position(), heldAt), 0.3f);

    // The hero walks away: the brute follows.
    player->GetTransform()->SetPosition({-10, 0, 0});
    StepSeconds(1.5f);
    EXPECT_LT(brute->GetTransform()->Position().x, heldAt.x - 2);
}

TEST_F(UnitMovement, ADeadAttackerLandsNoBlowAndADeadUnitStandsStill) {
    Unit* player = Target("Hero", {0, 0, 0}, true);
    WriteTemplate("Brute", Fighter(kRedLayer, kBlueLayer, 30, 7));
    Unit* brute = factory.SpawnUnit("Brute", {3, 0, 0}, ZellPool::ZeroRotation(), nullptr);
    auto* attack = brute->GetModule<UnitAttack>();
    bool started = false;
    attack->OnMeleeAttackStarted.Subscribe([&] { started = true; });
    // 150 steps are 2 s, enough to cover the short way from x = 3.
    for (int i = 0; i < 150 && !started; ++i) Step();
    ASSERT_TRUE(started);
    brute->GetModule<UnitDamageable>()->ApplyDamage(30);  // killed during the wind-up
    // Runs well past the 0.5 s wind-up, so a blow still pending would have landed by now.
    StepSeconds(1.5f);
    EXPECT_EQ(player->GetModule<UnitHealth>()->Health(), 100);
    const Vector3 at = brute->GetTransform()->Position();
    // A living brute would go after the hero here; this one must stay where it died.
    player->GetTransform()->SetPosition({-8, 0, 0});
    StepSeconds(1);
    EXPECT_LT(Vec::Distance(brute->GetTransform()->Position(), at), 0.05f);
}

TEST_F(UnitMovement, TheKeyboardAndDirectionMoversStayPutWithoutInput) {
    WriteTemplate("Walker", R"({"layer": 9, "components": [
        {"type": "CharacterController", "fields": {"radius": 0.4, "height": 2, "center": [0, 1, 0]}},
        {"type": "PlayerUnit", "fields": {"unitConfig": "Units/Player"}},
        {"type": "UnitFirstPersonMovable", "fields": {"groundCheck": {"groundMask": {"value": 1}, "groundDistance": 0.3}}},
        {"type": "ZellCacheInstallMachine"}]})");
    Unit* walker = factory.SpawnUnit("Walker", {0, 0.01f, 0}, ZellPool::ZeroRotation(), nullptr);
    auto* fp = dynamic_cast<UnitFirstPersonMovable*>(walker->GetModule<UnitMovable>());
    ASSERT_TRUE(fp);
    int grounded = 0, jumps = 0;
    fp->OnGround.Subscribe([&] { ++grounded; });
    fp->OnJumpPerformed.Subscribe([&] { ++jumps; });
    const Vector3 start = walker->GetTransform()->Position();
    Step(60);
    EXPECT_TRUE(fp->cachedGroundedStatus);
    // OnGround is raised on each step spent on the ground, not just on landing.
    EXPECT_EQ(grounded, 60);
    // Gravity does not pile up while the walker stands: the fall speed is held at -2, otherwise 60
    // steps at 27 would have built up more than 20.
    EXPECT_FLOAT_EQ(fp->velocity.y, -2);
    EXPECT_LT(Vec::Distance(walker->GetTransform()->Position(), start), 0.02f);
    Host().PressKey(KeyCode::Space);
    Step();
    EXPECT_EQ(jumps, 1);
    // The take-off speed for a height of 1.8 under gravity 27 is sqrt(1.8 * 2 * 27), about 9.86.
    // The same step already takes off 27 / 75 = 0.36, leaving about 9.50.
    EXPECT_NEAR(fp->velocity.y, std::sqrt(1.8f * 2 * 27) - 27.0f / 75, 0.01f);
    Step(5);
    EXPECT_GT(walker->GetTransform()->Position().y, start.y + 0.3f);

    WriteTemplate("Pusher", R"({"components": [
        {"type": "CharacterController", "fields": {"radius": 0.4, "height": 2, "center": [0, 1, 0]}},
        {"type": "EnemyUnit", "fields": {"unitConfig": "Units/Player"}},
        {"type": "UnitMovableCharacterControllerAttached", "fields": {"applyGravity": true, "gravityPower": 10}},
        {"type": "ZellCacheInstallMachine"}]})");
    Unit* pusher = factory.SpawnUnit("Pusher", {5, 3, 5}, ZellPool::ZeroRotation(), nullptr);
    auto* cc = pusher->GetModule<UnitMovable>();
    Step(30);
    EXPECT_NEAR(pusher->GetTransform()->Position().y, 3, 1e-4f);  // no direction: not even gravity
    cc->SetDirection({1, 0, 0});
    Step(15);
    // The 15 steps last 0.2 s, in which free fall at 10 would cover just 0.2. Dropping the full 3
    // shows that gravityPower is not built up like an acceleration.
    EXPECT_NEAR(pusher->GetTransform()->Position().y, 0, 0.05f);  // down to the floor at once
    // Speed 4 for 0.2 s gives 0.8, so x ends near 5.8.
    EXPECT_NEAR(pusher->GetTransform()->Position().x, 5 + 4 * 15.0f / 75, 0.05f);
}

TEST_F(UnitMovement, TheAnimatorFollowsDeathSpawnMovementAndAttacks) {
    WriteRecord("Units/Anim", R"({"type": "AnimatorController", "fields": {
        "parameters": [{"name": "Movement", "type": "Float"}],
        "layers": [{"name": "Base", "states": [{"name": "Stand"}]},
                   {"name": "Actions", "states": [{"name": "Idle"}, {"name": "MeleeAttack", "clip": {"length": 0.8}},
                                                  {"name": "Death"}, {"name": "ProjectileAttack"}]}]}})");
    // Not read again, but the brute needs a player to chase and attack.
    Unit* player = Target("Hero", {0, 0, 0}, true);
    (void)player;
    // The extra components are appended to the fighter's list, hence the leading comma.
    WriteTemplate("Brute", Fighter(kRedLayer, kBlueLayer, 30, 7,
        R"(, {"type": "Animator", "fields": {"controller": "Units/Anim"}}, {"type": "UnitAnimator"})"));
    Unit* brute = factory.SpawnUnit("Brute", {8, 0, 0}, ZellPool::ZeroRotation(), nullptr);
    Animator* animator = brute->GetModule<UnitAnimator>()->AnimatorComponent();
    ASSERT_NE(animator, nullptr);
    // Layer 1 is "Actions", which holds the attack, death and idle states; "Base" is layer 0.
    auto in = [&](int state) { return animator->GetCurrentAnimatorStateInfo(1).nameHash == state; };
    StepSeconds(1.2f);  // 0.5 s of spawn effect, then the first step of the chase
    EXPECT_GT(animator->GetFloat("Movement"), 1.0f);  // walking toward the hero
    bool attacked = false;
    for (int i = 0; i < 300 && !attacked; ++i) {
        Step();
        attacked = in(UnitAnimator::MeleeAttack);
    }
    EXPECT_TRUE(attacked);
    // Killed as the attack state begins, so Death has to take over from an attack that is still
    // playing.
    brute->GetModule<UnitDamageable>()->ApplyDamage(30);
    Step();
    EXPECT_TRUE(in(UnitAnimator::Death));
    StepSeconds(1.1f);
    EXPECT_FALSE(animator->Enabled());
    // Restored in place, without going through the pool. The next step is what brings the state
    // back to Idle.
    brute->GetModule<UnitRespawn>()->RestoreUnit();
    EXPECT_TRUE(animator->Enabled());
    Step();
    EXPECT_TRUE(in(UnitAnimator::Idle));
}

TEST_F(UnitMovement, UnimplementedTargetsAndStatesFailWithANullReference) {
    WriteRecord("Units/Nearby", R"({"type": "NearbyEnemyTarget"})");
    WriteRecord("Units/Mixed", R"({"type": "UnitMeleeProjectileMovement"})");
    auto* nearby = Resources::Load<UnitMovableTarget>("Units/Nearby");
    auto* mixed = Resources::Load<UnitMovableState>("Units/Mixed");
    ASSERT_TRUE(nearby && mixed);
    EXPECT_THROW(nearby->GetTargetPosition(), NullReferenceException);
    // No Target is created in this test, so the brute has no player to find; it is spawned to
    // supply the mover that Execute needs.
    WriteTemplate("Brute", Fighter(kRedLayer, kBlueLayer, 30, 7));
    Unit* brute = factory.SpawnUnit("Brute", {8, 0, 0}, ZellPool::ZeroRotation(), nullptr);
    auto* mover = dynamic_cast<UnitMovableNavMeshAgentAttached*>(brute->GetModule<UnitMovable>());
    EXPECT_THROW(mixed->Execute(*mover), NullReferenceException);
    // Without a player the chase target is the unit itself; asking PlayerTarget without one fails.
    EXPECT_THROW(mover->unitMovableTarget->GetTargetPosition(), NullReferenceException);
    // DistanceToTarget copes with the missing player where GetTargetPosition throws, and measures
    // 0 to the unit itself.
    EXPECT_NEAR(mover->DistanceToTarget(), 0, 1e-4f);
}

}  // namespace
