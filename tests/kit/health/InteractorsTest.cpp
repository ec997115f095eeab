// Once-only interactors, the kit's finish zone, player zones, the enemy list and the facade's player.
#include "kit/health/Interactors.h"

#include <gtest/gtest.h>

#include "flow/GameStateMachine.h"
#include "kit/health/UnitHasher.h"
#include "kit/utilities/MathSugar.h"
#include "runtime/Facades.h"
#include "tests/kit/health/HealthFixture.h"

namespace HealthTests {
namespace {
using Platform::SceneObject;
using Platform::Vector3;
using Tessel::InteractionType;

// Counts its interactions and who they were with.
class CountingInteractor : public Tessel::OnceMultiObjectInteractor {
public:
    // A test sets this before the first contact to choose which kind of contact counts. Left at
    // Both, it lets triggers and collisions through.
    InteractionType type = InteractionType::Both;
    int interactions = 0;
    SceneObject* with = nullptr;
    InteractionType GetInteractionType() const override { return type; }
    // The refusal goes by name, so a test can turn an ordinary player into a refused object by
    // renaming it.
    bool CanInteract(SceneObject* other) override { return other->Name() != "Ghost"; }
    void OnInteract(SceneObject* other) override {
        // A count shows a repeated interaction as 2, which a flag would hide.
        ++interactions;
        with = other;
    }
};

// Adds real collisions to the trigger helpers of the base fixture: a solid box and a ball that
// falls onto it. Trigger entries are made by teleporting a player into a zone, while a collision
// needs simulated time for the ball to land.
class Interactors : public KitSceneTest {
protected:
    // A dynamic ball above a static solid box: it falls and touches it.
    SceneObject* DropBallOnto(SceneObject* box) {
        SceneObject* ball = host.CreateObject("Ball");
        ball->GetTransform().SetPosition(box->GetTransform().Position() + Vector3(0, 1.2f, 0));
        ball->AddComponent<Platform::Rigidbody>();
        ball->AddComponent<Platform::SphereCollider>()->radius = 0.25f;
        // The tests read their counters as soon as this returns, so the simulated second has to be
        // long enough for the ball to fall and touch the box.
        host.StepSeconds(1);
        return ball;
    }
    SceneObject* MakeSolid(const std::string& name, Vector3 position) {
        SceneObject* o = host.CreateObject(name);
        o->GetTransform().SetPosition(position);
        // The box has no Rigidbody and is not a trigger, so it stays in place and the ball's
        // contact is reported as a collision.
        o->AddComponent<Platform::BoxCollider>();
        return o;
    }
};

TEST_F(Interactors, ATriggerInteractorIgnoresCollisionsAndReactsOnlyOnce) {
    SceneObject* solid = MakeSolid("Solid", {0, 0, 0});
    auto* onSolid = solid->AddComponent<CountingInteractor>();
    onSolid->type = InteractionType::Trigger;
    DropBallOnto(solid);
    // The same drop counts 1 in the collision test below, so the 0 here comes from the type and
    // not from a ball that missed.
    EXPECT_EQ(onSolid->interactions, 0);

    SceneObject* zone = MakeZone("Zone", {10, 0, 0});
    auto* inZone = zone->AddComponent<CountingInteractor>();
    inZone->type = InteractionType::Trigger;
    // Both players start 5 units from the zone. The two radii add up to 1, so neither touches it
    // until it is moved.
    SceneObject* first = MakePlayer({10, 0, -5});
    SceneObject* second = MakePlayer({10, 0, -5});
    MoveTo(first, {10, 0, 0});
    MoveTo(second, {10, 0, 0});
    // Going out and back in makes a fresh trigger entry for the same player, which must not count
    // again either.
    MoveTo(first, {10, 0, -5});
    MoveTo(first, {10, 0, 0});
    EXPECT_EQ(inZone->interactions, 1);
    EXPECT_EQ(inZone->with, first);
    EXPECT_TRUE(inZone->isObjectInside);
}

TEST_F(Interactors, CollisionInteractorsReactToTouchesAndNotToTriggers) {
    SceneObject* solid = MakeSolid("Solid", {0, 0, 0});
    auto* onSolid = solid->AddComponent<CountingInteractor>();
    onSolid->type = InteractionType::Collision;
    SceneObject* ball = DropBallOnto(solid);
    EXPECT_EQ(onSolid->interactions, 1);
    EXPECT_EQ(onSolid->with, ball);

    SceneObject* zone = MakeZone("Zone", {10, 0, 0});
    auto* inZone = zone->AddComponent<CountingInteractor>();
    inZone->type = InteractionType::Collision;
    // The player enters just as in the trigger test, but a Collision interactor has to leave that
    // entry alone.
    MoveTo(MakePlayer({10, 0, -5}), {10, 0, 0});
    EXPECT_EQ(inZone->interactions, 0);
}

TEST_F(Interactors, AnObjectThatCannotInteractDoesNotUseUpTheOnlyInteraction) {
    auto* zone = MakeZone("Zone", {0, 0, 0})->AddComponent<CountingInteractor>();
    SceneObject* ghost = MakePlayer({0, 0, -5});
    ghost->SetName("Ghost");
    MoveTo(ghost, {0, 0, 0});
    // The ghost has entered and was refused. It stays in the zone, and the one interaction is
    // still there for the player who comes next.
    EXPECT_EQ(zone->interactions, 0);
    SceneObject* player = MakePlayer({0, 0, -5});
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(zone->interactions, 1);
}

TEST_F(Interactors, TheFinishZonePushesAWinOnceAndShowsItsObjectWhenThePlayerArrives) {
    SceneObject* systems = host.CreateObject("Systems");
    auto* machine = systems->AddComponent<Tessel::Core::GameStateMachine>();
    machine->_startState = Tessel::Core::CommonGameState::Running;
    SceneObject* finishObject = MakeZone("Finish", {0, 0, 0});
    auto* finish = finishObject->AddComponent<Tessel::Finish>();
    SceneObject* banner = host.CreateObject("You win");
    // The banner starts switched off, so finding it active at the end shows that the finish zone
    // did it.
    banner->SetActive(false);
    finish->_activateOnWin = banner;
    // Gives the state machine and the zone a frame to start before anything reaches the finish.
    host.Step();
    // A body without the Player marker does not finish.
    SceneObject* crate = MakeZone("Crate", {0, 0, -5});
    // With this body the crate has the same kinematic body and trigger sphere as a player, so only
    // the missing Player component sets it apart.
    crate->AddComponent<Platform::Rigidbody>()->isKinematic = true;
    MoveTo(crate, {0, 0, 0});
    EXPECT_FALSE(machine->IsGameFinished);

    SceneObject* player = MakePlayer({0, 0, -5});
    MoveTo(player, {0, 0, 0});
    EXPECT_TRUE(machine->IsGameFinished);
    EXPECT_EQ(machine->Count<Tessel::Core::WinState>(), 1);
    EXPECT_TRUE(banner->ActiveSelf());
    // The player leaves and arrives a second time, and the number of wins has to stay at 1.
    MoveTo(player, {0, 0, -5});
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(machine->Count<Tessel::Core::WinState>(), 1);
}

TEST_F(Interactors, PlayerZonesActOnThePlayerOnlyAndOnceWhenAsked) {
    SceneObject* player = MakePlayer({0, 0, -5});
    // The once-only behaviour is the default here: _once is not set for this zone, and only the
    // next one switches it off.
    auto* once = MakeZone("Once", {0, 0, 0})->AddComponent<Tessel::DoActionOnPlayerEnter>();
    int onceCalls = 0;
    once->_action.AddListener([&] { ++onceCalls; });
    auto* always = MakeZone("Always", {0, 0, 0})->AddComponent<Tessel::DoActionOnPlayerEnter>();
    always->_once = false;
    int alwaysCalls = 0;
    always->_action.AddListener([&] { ++alwaysCalls; });
    SceneObject* door = host.CreateObject("Door");
    // All three zones lie at the same spot, so a single move of the crate or the player enters
    // them together.
    auto* opener = MakeZone("Opener", {0, 0, 0})->AddComponent<Tessel::SetActivityOnPlayerEnter>();
    opener->_target = door;
    opener->_activityStateOnPlayerEnter = false;
    SceneObject* crate = MakeZone("Crate", {0, 0, -5});
    crate->AddComponent<Platform::Rigidbody>()->isKinematic = true;

    MoveTo(crate, {0, 0, 0});
    // Neither counter ever goes down, so a sum of 0 means that both are 0.
    EXPECT_EQ(onceCalls + alwaysCalls, 0);
    EXPECT_TRUE(door->ActiveSelf());
    // Each round ends outside the zones, because only a new entry can raise the action again.
    // Three rounds give the repeating zone 3 calls.
    for (int i = 0; i < 3; ++i) {
        MoveTo(player, {0, 0, 0});
        MoveTo(player, {0, 0, -5});
    }
    EXPECT_EQ(onceCalls, 1);
    // The zone's own count stops at 1 as well, although the player came in three times.
    EXPECT_EQ(once->_playerEntersCount, 1);
    EXPECT_EQ(alwaysCalls, 3);
    EXPECT_FALSE(door->ActiveSelf());
}

TEST_F(Interactors, AColliderOnAChildOfThePlayerCountsAsThePlayer) {
    SceneObject* player = MakePlayer({0, 0, -5});
    // With the player's own sphere off, only the child's sphere can set off the zone.
    player->GetComponent<Platform::SphereCollider>()->SetEnabled(false);
    // The child has neither a Player nor a Rigidbody of its own, so the zone has to find the
    // player from the collider of an object below it.
    SceneObject* feet = host.CreateObject("Feet", &player->GetTransform());
    auto* sphere = feet->AddComponent<Platform::SphereCollider>();
    sphere->isTrigger = true;
    auto* zone = MakeZone("Zone", {0, 0, 0})->AddComponent<Tessel::DoActionOnPlayerEnter>();
    int calls = 0;
    zone->_action.AddListener([&] { ++calls; });
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(calls, 1);
}

TEST_F(Interactors, TheEnemyListFollowsEnemiesSwitchedOnOffAndDestroyedWithoutAScan) {
    auto* hasher = host.CreateObject("Units")->AddComponent<Tessel::UnitHasher>();
    SceneObject* a = host.CreateObject("A");
    auto* enemyA = a->AddComponent<Tessel::Enemy>();
    SceneObject* b = host.CreateObject("B");
    auto* enemyB = b->AddComponent<Tessel::Enemy>();
    host.Step();
    // The comparison includes the order, with the enemy that was added first at the front.
    EXPECT_EQ(hasher->Enemies(), (std::vector<Tessel::Enemy*>{enemyA, enemyB}));
    b->SetActive(false);
    host.Step();
    EXPECT_EQ(hasher->Enemies(), std::vector<Tessel::Enemy*>{enemyA});
    // One enemy returns and the other is destroyed before the same step, so the list has to take
    // in both changes at once.
    b->SetActive(true);
    Platform::Destroy(a);
    host.Step();
    EXPECT_EQ(hasher->Enemies(), std::vector<Tessel::Enemy*>{enemyB});
}

TEST_F(Interactors, TheFacadeFindsThePlayerAndMeasuresDistancesToIt) {
    SceneObject* thing = host.CreateObject("Thing");
    thing->GetTransform().SetPosition({3, 0, 4});
    // Without a player the facade gives null and the distance is infinite, so a check for being
    // near enough fails without a special case.
    EXPECT_EQ(Tessel::Utilities::CommonGameplayFacade::_player(), nullptr);
    EXPECT_EQ(Tessel::Utilities::MathSugar::DistanceToPlayer(thing->GetTransform()),
              std::numeric_limits<float>::infinity());
    SceneObject* player = MakePlayer({0, 0, 0});
    EXPECT_EQ(Tessel::Utilities::CommonGameplayFacade::_player(), player->GetComponent<Tessel::Player>());
    // The offset is (3, 0, 4), which gives a distance of 5.
    EXPECT_FLOAT_EQ(Tessel::Utilities::MathSugar::DistanceToPlayer(thing->GetTransform()), 5);
    Platform::Destroy(player);
    // Destruction is finished by the step, so the old player is gone before the new one is made.
    host.Step();
    MakePlayer({3, 0, 0});
    // The new player shares x = 3 with the thing, which leaves 4 along z. A facade that held on to
    // the first player could not give this.
    EXPECT_FLOAT_EQ(Tessel::Utilities::MathSugar::DistanceToPlayer(thing->GetTransform()), 4);
}

}  // namespace
}  // namespace HealthTests
