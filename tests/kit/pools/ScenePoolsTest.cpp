// The scene pools: a hub making pools on demand, members hiding after their lifetime, growth of an
// empty queue, bad pool types, and the fixed ring.
#include <gtest/gtest.h>

#include "kit/pools/ScenePools.h"
#include "platform/render/DevOverlay.h"
#include "tests/kit/pools/PoolsTestSupport.h"

namespace PoolsTesting {
namespace {

using Platform::SceneObject;
using Platform::Vector3;
using Tessel::Pool;
using Tessel::PoolHub;
using Tessel::PoolMember;
using Tessel::PoolType;

// Supplies one good pool type of two members living one second. Tests change its fields before
// they pass it to Init().
class ScenePoolsTest : public PoolsFixture {
protected:
    void SetUp() override {
        // Must come first: it creates the directory that WriteTemplate writes to.
        PoolsFixture::SetUp();
        WriteTemplate("Confetti", R"({"name": "Confetti", "components": [{"type": "PoolMember"}]})");
        // Has no PoolMember on its root, which a Pool refuses but an ObjectPool accepts.
        WriteTemplate("Plain", R"({"name": "Plain"})");
        type_.SetName("Pools/Confetti");
        type_.poolName = "ConfettiPool";
        type_.template_ = "Confetti";
        type_.size = 2;
        type_.lifetime = 1;
    }
    // Pools are given the address of this record. It outlives them because TearDown drops the host
    // before the fixture's members are destroyed.
    PoolType type_;
};

TEST_F(ScenePoolsTest, AHubMakesAMissingPoolUnderItselfFilledBeforeHandingOneOut) {
    SceneObject* hubObject = Host().CreateObject("Hub");
    // The hub stands away from the origin so that the check on the pool's position means
    // something: the pool is a child of the hub, yet its world position is (0, 0, 0).
    hubObject->GetTransform().SetPosition({10, 0, 0});
    auto* hub = hubObject->AddComponent<PoolHub>();
    SceneObject* member = hub->Spawn(&type_, Vector3{1, 2, 3});

    Pool* pool = hub->PoolOf(&type_);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetSceneObject()->Name(), "ConfettiPool");
    EXPECT_EQ(pool->GetTransform()->Parent(), &hubObject->GetTransform());
    EXPECT_EQ(pool->GetTransform()->Position(), Vector3(0, 0, 0));
    EXPECT_EQ(pool->GetTransform()->ChildCount(), 2) << "size members made before the first one was handed out";
    // Two members were made and one was handed out, which leaves one waiting.
    EXPECT_EQ(pool->QueuedCount(), 1u);
    EXPECT_TRUE(member->ActiveSelf());
    EXPECT_EQ(member->GetTransform().Position(), Vector3(1, 2, 3));
    // The hub adds a type it did not know to its own list.
    EXPECT_EQ(hub->_poolTypes.size(), 1u);
}

TEST_F(ScenePoolsTest, AMemberHidesAfterTheLifetimeAndAnEmptyQueueGrowsByOnePerSpawn) {
    auto* pool = Host().CreateObject("Pool")->AddComponent<Pool>();
    // With size 0 nothing is made up front, so each of the two spawns finds an empty queue and
    // adds one member, giving two children.
    type_.size = 0;
    pool->Init(&type_);
    SceneObject* first = pool->Spawn({});
    SceneObject* second = pool->Spawn({});
    EXPECT_NE(first, second);
    EXPECT_EQ(pool->GetTransform()->ChildCount(), 2);
    // The lifetime is 1 second: at 0.9 the member is still shown, and at 0.9 + 0.2 = 1.1 it is
    // hidden and back in the queue.
    Host().StepSeconds(0.9f);
    EXPECT_TRUE(first->ActiveSelf());
    Host().StepSeconds(0.2f);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(pool->QueuedCount(), 2u);
    EXPECT_EQ(pool->Spawn({}), first) << "taken back in the order they hid";

    // Switched off by someone else: the wait stops and the member is not taken back.
    first->SetActive(false);
    // Waits well past the lifetime of 1 second. The queue held two, the last spawn took one, and
    // it stays at one because only the member's own hide returns it to the pool.
    Host().StepSeconds(1.5f);
    EXPECT_EQ(pool->QueuedCount(), 1u);
}

TEST_F(ScenePoolsTest, ADebugPoolWatchesTheMembersWaitingInItsQueue) {
    auto* pool = Host().CreateObject("Pool")->AddComponent<Pool>();
    pool->debug = true;
    pool->Init(&type_);
    pool->Spawn({});
    Host().Step();
    // Of the two members made by Init(), one was spawned and one still waits.
    EXPECT_EQ(Platform::DevOverlay::WatchedText("Pool objects affected"), "1 / 2");
    // The watch is removed by name so that it cannot carry over into a later test.
    Platform::DevOverlay::Unwatch("Pool objects affected");
}

TEST_F(ScenePoolsTest, ASpawnAgainRestartsTheHideWait) {
    auto* pool = Host().CreateObject("Pool")->AddComponent<Pool>();
    type_.size = 1;
    pool->Init(&type_);
    SceneObject* member = pool->Spawn({});
    Host().StepSeconds(0.6f);
    // Called 0.6 seconds into the first wait, which would have ended at 1.0. The new wait ends at
    // 1.6, so the member is shown at 1.2 and hidden at 1.7.
    member->GetComponent<PoolMember>()->HideAfter(pool, 1.0f);
    Host().StepSeconds(0.6f);
    EXPECT_TRUE(member->ActiveSelf());
    Host().StepSeconds(0.5f);
    EXPECT_FALSE(member->ActiveSelf());
}

// Each row gives a faulty record, the errors that setting up a pool logs, and the number of
// problems the record reports on its own. The two can differ: a missing PoolMember is logged by
// the pool, but Problems() does not count it.
TEST_F(ScenePoolsTest, BadPoolTypesAreLoggedByRecordAndFieldAndSpawnGivesNothing) {
    struct Case {
        const char* what;
        std::string templateName;
        int size;
        int lifetime;
        std::vector<std::string> errors;
        std::size_t recordProblems;  // found by reading the record alone
    };
    const std::vector<Case> cases = {
        {"missing template", "Gone", 1, 1, {"field 'template': there is no template 'Gone'"}, 1},
        {"no PoolMember", "Plain", 1, 1, {"field 'template': the template 'Plain' has no PoolMember on its root"}, 0},
        {"negative size and lifetime", "Confetti", -3, -2, {"field 'size': -3 is negative", "field 'lifetime': -2 is negative"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PoolType type;
        type.SetName("Pools/Bad");
        type.poolName = "Bad";
        type.template_ = c.templateName;
        type.size = c.size;
        type.lifetime = c.lifetime;
        // A new capture for each row keeps the counts of one case out of the next.
        Platform::LogCapture logs;
        auto* pool = Host().CreateObject("Pool")->AddComponent<Pool>();
        pool->Init(&type);
        SceneObject* spawned = pool->Spawn({});
        for (const std::string& error : c.errors)
            EXPECT_EQ(logs.Count(Platform::LogLevel::Error, "Pools/Bad: component 'PoolType', " + error), 1) << error;
        // Negative numbers are reported and then treated as 0. Size -3 makes no members in
        // advance, but the spawn grows the queue by one; lifetime -2 hides that member by the next
        // frame. Template errors instead leave the pool with nothing to spawn.
        if (c.templateName == "Confetti") {
            ASSERT_NE(spawned, nullptr) << "clamped to zero, the pool still works";
            Host().Step();
            EXPECT_FALSE(spawned->ActiveSelf()) << "a negative lifetime hides at once";
        } else {
            EXPECT_EQ(spawned, nullptr);
        }
        EXPECT_EQ(type.Problems().size(), c.recordProblems);
    }
}

TEST_F(ScenePoolsTest, AHubRefusesATypeSetUpTwice) {
    SceneObject* hubObject = Host().CreateObject("Hub");
    // The hub is kept inactive while its lists are filled, because the check for duplicates runs
    // when it is switched on.
    hubObject->SetActive(false);
    auto* hub = hubObject->AddComponent<PoolHub>();
    auto* manual = Host().CreateObject("Manual")->AddComponent<Pool>();
    manual->_poolType = &type_;
    // The same type now reaches the hub by two routes, from its own list and through the pool set
    // up by hand.
    hub->_poolTypes.push_back(&type_);
    hub->_manualSetupPools.emplace_back(manual);
    Platform::LogCapture logs;
    hubObject->SetActive(true);
    EXPECT_EQ(logs.Count(Platform::LogLevel::Error, "the pool type 'Pools/Confetti' is set up twice"), 1);
}

TEST_F(ScenePoolsTest, AnObjectPoolHandsOutItsRingInTurnAndRefusesBeforeInit) {
    auto* ring = Host().CreateObject("Ring")->AddComponent<Tessel::Gameplay::ObjectPool>();
    try {
        ring->Spawn();
        // Reached only if Spawn() does not throw, which would otherwise let the test pass
        // unnoticed.
        FAIL();
    } catch (const Platform::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Object pool isn't initialized!");
    }
    // A ring of two hands out a, b and then a again. It never grows and does not check whether an
    // object is still active, so a caller may get back one that is in use.
    ring->Init("Plain", 2);
    SceneObject* a = ring->Spawn();
    SceneObject* b = ring->Spawn();
    EXPECT_NE(a, b);
    EXPECT_EQ(ring->Spawn(), a) << "in turn, although the first is still in use";
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(a->GetTransform().Parent(), ring->GetTransform());
}

}  // namespace
}  // namespace PoolsTesting
