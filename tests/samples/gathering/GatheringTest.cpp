// The resource-gathering demonstration on a small baked floor: a worker's whole cycle, fleeing the
// beast, shared and unreachable piles, and the pieces around them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "platform/animation/Animation.h"
#include "platform/data/Data.h"
#include "platform/engine/Random.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/WorldText.h"
#include "platform/ui/UI.h"
#include "samples/gathering/Beast.h"
#include "samples/gathering/EnemyDetector.h"
#include "samples/gathering/GatherableResource.h"
#include "samples/gathering/Gatherer.h"
#include "samples/gathering/GatheringStates.h"
#include "samples/gathering/StockPile.h"
#include "samples/gathering/TreeScatter.h"
#include "samples/gathering/WoodDropper.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;

const Quaternion kUpright(1, 0, 0, 0);

// A 24 x 24 floor with its top at y = 0, a wood dropper, and builders for the demonstration's pieces.
class Gathering : public ::testing::Test {
protected:
    void SetUp() override {
        App::RegisterGameTypes();
        // Fixes the random sequence, so that every run of a test plays out the same way.
        Random::InitState(5);
        host.GetEngine().AddSystem<PhysicsWorld>();
        // The position is the centre of the box: at -0.5 with a height of 1, its top lies at y =
        // 0, where the tests place their pieces.
        Floor({0, -0.5f, 0}, {24, 1, 24});
        host.CreateObject("Navigation")->AddComponent<NavMeshSurface>()->agentRadius = 0.35f;
        dropper = host.CreateObject("WoodDropper")->AddComponent<WoodDropper>();
        dropper->_resourceTemplate = "Gathering/WoodPile";
    }
    void Floor(const Vector3& at, const Vector3& size) {
        SceneObject* o = host.CreateObject("Floor");
        o->GetTransform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
    }
    // The real worker template, its carrying limit set as data would.
    Gatherer* Worker(const Vector3& at, int maxCarried = 20) {
        auto* worker = Instantiate("Gathering/Worker", nullptr, at, kUpright)->GetComponent<Gatherer>();
        // Set before the first step after creation, so the worker has its limit before it harvests
        // anything.
        worker->_maxCarried = maxCarried;
        return worker;
    }
    GatherableResource* Pile(const Vector3& at, int total) {
        // The total is filled in between BeginConstruction and EndConstruction, so the pile is
        // complete by the time its construction ends. Setting it afterwards would be too late for
        // anything the pile derives from it at that point.
        host.GetEngine().BeginConstruction();
        SceneObject* o = host.CreateObject("Pile");
        o->GetTransform().SetPosition(at);
        auto* pile = o->AddComponent<GatherableResource>();
        pile->_totalAvailable = total;
        host.GetEngine().EndConstruction();
        return pile;
    }
    StockPile* Stock(const Vector3& at) {
        SceneObject* o = Instantiate("Gathering/Stockpile", nullptr, at, kUpright);
        return o->GetComponent<StockPile>();
    }
    Beast* BeastAt(const Vector3& at) {
        SceneObject* o = host.CreateObject("Beast");
        o->GetTransform().SetPosition(at);
        auto* body = o->AddComponent<Rigidbody>();
        // Kinematic and without gravity, the body is moved by neither forces nor falling, so the
        // beast stays where a test puts it and can be relocated with SetPosition.
        body->isKinematic = true;
        body->useGravity = false;
        o->AddComponent<SphereCollider>()->radius = 0.8f;
        return o->AddComponent<Beast>();
    }
    // Steps until `done` holds or `seconds` of game time pass; true when it held.
    template <class F>
    bool StepUntil(float seconds, F&& done) {
        // The deadline is in game time, not real time. The predicate runs once after each step and
        // never before the first, so tests also use it to record what happens; one that always
        // returns false simply runs for the whole duration.
        const double end = host.GetEngine().GetTime().time + seconds;
        while (host.GetEngine().GetTime().time < end) {
            host.Step();
            if (done()) return true;
        }
        return false;
    }
    // The worker's states as they change, each change once.
    struct StateTrail {
        std::vector<std::string> names;
        // Must be called once per step to be complete: a state entered and left between two calls
        // is not seen. Only neighbouring repeats are dropped, so coming back to an earlier state
        // is listed again.
        void Note(const Gatherer& g) {
            const std::string now = g.StateName();
            if (names.empty() || names.back() != now) names.push_back(now);
        }
    };

    Testing::TestHost host;
    WoodDropper* dropper = nullptr;
};

TEST_F(Gathering, AWorkerHarvestsCarriesToTheStockpileUnloadsAndSearchesAgainWhenThePileRunsOut) {
    // Five units against a limit of three: the first trip fills the worker, and the second finds
    // only two before the pile is empty.
    GatherableResource* pile = Pile({6, 0, 3}, 5);
    StockPile* stock = Stock({-5, 0, -2});
    Gatherer* worker = Worker({0, 0, 0}, 3);
    auto* count = worker->GetSceneObject()->GetTransform().Find("Count")->GetSceneObject()->GetComponent<WorldText>();
    StateTrail trail;
    trail.Note(*worker);
    int lowest = pile->Available();
    const bool done = StepUntil(40, [&] {
        trail.Note(*worker);
        // Sampled on every step, because a count that dipped below zero and recovered would not
        // show at the end.
        lowest = std::min(lowest, pile->Available());
        return stock->Gathered() == 3 && worker->Gathered() == 2 && worker->StateName() == "SearchForResource";
    });
    ASSERT_TRUE(done) << ::testing::PrintToString(trail.names);
    // The second round ends without a trip to the stockpile. With two of three units the worker is
    // not full, so it goes looking for another pile instead.
    EXPECT_EQ(trail.names, (std::vector<std::string>{"SearchForResource", "MoveToSelectedResource", "HarvestResource",
                                                     "ReturnToStockpile", "PlaceResourcesInStockpile", "SearchForResource",
                                                     "MoveToSelectedResource", "HarvestResource", "SearchForResource"}));
    EXPECT_EQ(lowest, 0);
    EXPECT_TRUE(pile->IsDepleted());
    EXPECT_FALSE(pile->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(worker->Target(), nullptr);
    EXPECT_EQ(count->text, "2");
    EXPECT_EQ(stock->_stockpileText.Get(), nullptr);  // the template leaves the label to the scene
    // Nothing left to take: it stays searching and keeps its load.
    host.StepSeconds(2);
    EXPECT_EQ(worker->StateName(), "SearchForResource");
    EXPECT_EQ(worker->Gathered(), 2);
}

TEST_F(Gathering, ABeastInRangeMakesTheWorkerDropItsLoadAndRunUntilThreeSecondsAfterTheBeastLeft) {
    GatherableResource* pile = Pile({0, 0, 0}, 20);
    Gatherer* worker = Worker({0.3f, 0, 0});
    // Stops at exactly four units, which fixes the numbers checked below: four in the dropped pile
    // and 16 left of the original 20.
    ASSERT_TRUE(StepUntil(5, [&] { return worker->Gathered() == 4; }));
    auto* agent = worker->GetComponent<NavMeshAgent>();
    // Read before the beast appears, because fleeing changes the agent's speed and the test must
    // know what to expect back.
    const float walkSpeed = agent->speed;
    const Vector3 stoodAt = worker->GetTransform()->Position();

    Beast* beast = BeastAt({-2, 0, 0});
    ASSERT_TRUE(StepUntil(0.2f, [&] { return worker->StateName() == "Flee"; }));
    EXPECT_EQ(worker->Gathered(), 0);
    EXPECT_EQ(agent->speed, Flee::FLEE_SPEED);
    EXPECT_EQ(worker->Detector()->DetectedBeast(), beast);
    // The load lies where the worker stood, as one pile of its size.
    GatherableResource* dropped = nullptr;
    // With one pile placed by the test, any other enabled pile can only be the dropped load.
    for (GatherableResource* p : GatherableResource::Enabled())
        if (p != pile) dropped = p;
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->Available(), 4);
    EXPECT_LT(Vec::Distance(dropped->GetTransform()->Position(), stoodAt), 0.05f);
    EXPECT_EQ(pile->Available(), 16);

    const float startGap = Vec::Distance(worker->GetTransform()->Position(), beast->GetTransform()->Position());
    host.StepSeconds(0.3f);
    EXPECT_GT(Vec::Distance(worker->GetTransform()->Position(), beast->GetTransform()->Position()), startGap + 0.3f);

    // Out of range: still fleeing for three seconds, then back to work at its own pace.
    beast->GetTransform()->SetPosition({-11, 0, -11});
    // 2.7 seconds fall just short of the three, so the worker must still be fleeing. The wait of
    // up to 0.6 that follows reaches 3.3 and must see it stop.
    host.StepSeconds(2.7f);
    EXPECT_EQ(worker->StateName(), "Flee");
    ASSERT_TRUE(StepUntil(0.6f, [&] { return worker->StateName() != "Flee"; }));
    EXPECT_EQ(agent->speed, walkSpeed);
}

TEST_F(Gathering, ABeastThatLeavesAndComesBackIsForgottenWhenTheFirstThreeSecondsRunOut) {
    Gatherer* worker = Worker({0, 0, 0});
    EnemyDetector* detector = worker->Detector();
    Beast* beast = BeastAt({2, 0, 0});
    host.StepSeconds(0.1f);
    ASSERT_TRUE(detector->EnemyInRange());
    // The countdown starts about here. The beast is away for one second and back for another, so
    // at two seconds it is still remembered; 1.1 more make 3.1. Coming back does not restart the
    // countdown.
    beast->GetTransform()->SetPosition({11, 0, 11});
    host.StepSeconds(1);
    // Placed relative to the worker, which may have moved since the beast first appeared.
    beast->GetTransform()->SetPosition(worker->GetTransform()->Position() + Vector3(2, 0, 0));
    host.StepSeconds(1);
    EXPECT_TRUE(detector->EnemyInRange());
    host.StepSeconds(1.1f);
    EXPECT_FALSE(detector->EnemyInRange());
}

TEST_F(Gathering, TwoWorkersEmptyOnePileTogetherWithoutTakingItBelowZero) {
    // Seven units are well below what either worker can carry, so the pile running out is what
    // ends the harvest, not a full load.
    GatherableResource* pile = Pile({0, 0, 0}, 7);
    Gatherer* a = Worker({0.5f, 0, 0});
    Gatherer* b = Worker({-0.5f, 0, 0.2f});
    int lowest = pile->Available();
    ASSERT_TRUE(StepUntil(5, [&] {
        lowest = std::min(lowest, pile->Available());
        return pile->IsDepleted() && a->StateName() == "SearchForResource" && b->StateName() == "SearchForResource";
    }));
    // Leaves time for a late harvest to show up before the totals are compared.
    host.StepSeconds(0.5f);
    // Each unit must end with exactly one worker: a larger sum would mean a unit was handed out
    // twice, a smaller one that it was lost.
    EXPECT_EQ(a->Gathered() + b->Gathered(), 7);
    EXPECT_GT(a->Gathered(), 0);
    EXPECT_GT(b->Gathered(), 0);
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(pile->Available(), 0);
    EXPECT_FALSE(pile->Take());
}

TEST_F(Gathering, AWorkerGivesUpAPileItCannotReachAndTurnsToOneItCan) {
    // The main floor ends at x = 12 and this one starts at x = 37, so no path joins them.
    Floor({40, -0.5f, 0}, {6, 1, 6});  // an island of its own
    GatherableResource* island = Pile({40, 0, 0}, 20);
    Gatherer* worker = Worker({8, 0, 0});
    int walks = 0;
    std::string last = worker->StateName();
    // Counts entries into the walking state, not steps spent in it. Returning false keeps
    // StepUntil going for its full time, so a second attempt would be counted too.
    auto countWalks = [&] {
        const std::string now = worker->StateName();
        if (now != last && now == "MoveToSelectedResource") ++walks;
        last = now;
        return false;
    };
    // One try, given up on within a few seconds, then not tried again while it is remembered.
    StepUntil(6, countWalks);
    EXPECT_EQ(walks, 1);
    EXPECT_EQ(worker->StateName(), "SearchForResource");
    EXPECT_TRUE(worker->IsRememberedUnreachable(island));
    EXPECT_EQ(island->Available(), 20);

    GatherableResource* near = Pile({5, 0, 4}, 20);
    ASSERT_TRUE(StepUntil(8, [&] { return near->Available() < 20; }));
    EXPECT_EQ(worker->Target(), near);
}

TEST_F(Gathering, PilesShrinkWithWhatIsLeftAndSwitchOffWhenEmpty) {
    struct Case {
        int total, taken;
        float scale;
        bool active;
    };
    // The scale is what is left over the total: 10 of 20 gives 0.5, and 3 of 4 gives 0.75. An
    // empty pile would come to 0 but is held at 0.05 and switched off.
    for (const Case& c : {Case{20, 10, 0.5f, true}, Case{20, 5, 0.75f, true}, Case{20, 20, 0.05f, false}, Case{4, 1, 0.75f, true}}) {
        GatherableResource* pile = Pile({0, 0, 0}, c.total);
        for (int i = 0; i < c.taken; ++i) {
            ASSERT_TRUE(pile->Take());
            pile->UpdateSize();
        }
        EXPECT_FLOAT_EQ(pile->GetTransform()->LocalScale().x, c.scale) << c.total << " " << c.taken;
        EXPECT_EQ(pile->GetSceneObject()->ActiveSelf(), c.active) << c.total << " " << c.taken;
    }
    // A drop larger than the template's total shows full size until it falls below it; a pile of no
    // total never divides by it; a negative amount is none.
    GatherableResource* big = Pile({0, 0, 0}, 20);
    // After one unit is taken, 29 of 20 would give a scale of 1.45; it is capped at 1.
    big->SetAvailable(30);
    big->Take();
    big->UpdateSize();
    EXPECT_FLOAT_EQ(big->GetTransform()->LocalScale().x, 1.0f);
    GatherableResource* none = Pile({0, 0, 0}, 0);
    EXPECT_TRUE(none->IsDepleted());
    none->SetAvailable(3);
    none->Take();
    none->UpdateSize();
    EXPECT_FLOAT_EQ(none->GetTransform()->LocalScale().x, 1.0f);
    none->SetAvailable(-3);
    EXPECT_EQ(none->Available(), 0);

    // Snapping puts a pile on the mesh below it; one too far from the mesh stays.
    GatherableResource* floating = Pile({3, 2, 3}, 20);
    floating->Snap();
    // The height gets a wider tolerance than x because the mesh need not lie exactly on the floor,
    // while snapping must not shift the pile sideways.
    EXPECT_NEAR(floating->GetTransform()->Position().y, 0, 0.2f);
    EXPECT_NEAR(floating->GetTransform()->Position().x, 3, 1e-3f);
    GatherableResource* lost = Pile({3, 9, 3}, 20);
    lost->Snap();
    EXPECT_EQ(lost->GetTransform()->Position(), Vector3(3, 9, 3));
}

TEST_F(Gathering, TheStockpileCountsFromZeroShowsHeldOverMaxAndTellsItsAnimatorTheShare) {
    SceneObject* canvas = host.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* labelObject = host.CreateObject("Label", &canvas->GetTransform());
    labelObject->AddComponent<RectTransform>();
    auto* label = labelObject->AddComponent<Text>();
    StockPile* stock = Stock({0, 0, 0});
    // Wired by hand, since the template comes without a label.
    stock->_stockpileText = label;
    auto* animator = stock->GetComponentInChildren<Animator>();
    ASSERT_NE(animator, nullptr);
    for (int i = 0; i < 3; ++i) stock->Add();
    EXPECT_EQ(stock->Gathered(), 3);
    // The 2000 is the template's own maximum, which the test has not changed yet.
    EXPECT_EQ(label->text, "3/2000");
    EXPECT_FLOAT_EQ(animator->GetFloat("Pct"), 3.0f / 2000.0f);
    // Lowers the maximum below what is already held. The next unit is still accepted and the label
    // shows the true 4/2, but the animator's share stops at 1 instead of reaching 2.
    stock->_maxHeld = 2;
    stock->Add();
    EXPECT_EQ(label->text, "4/2");
    EXPECT_FLOAT_EQ(animator->GetFloat("Pct"), 1.0f);
}

TEST_F(Gathering, AHarvestRateThatIsNotPositiveIsLoggedAndTheDefaultUsed) {
    Gatherer* worker = Worker({0, 0, 0});
    // NaN is included because every ordered comparison with it is false, so a check written as
    // "rate <= 0" would let it through.
    for (float rate : {0.0f, -2.0f, std::nanf("")}) {
        HarvestResource harvest(*worker, nullptr, rate);
        EXPECT_EQ(harvest.ResourcesPerSecond(), HarvestResource::kDefaultResourcesPerSecond);
    }
    // One message for each of the three rates, so none was replaced silently.
    EXPECT_EQ(host.Logs().Count(LogLevel::Error, "is not a positive number of units per second"), 3);
    EXPECT_EQ(HarvestResource(*worker, nullptr, 5).ResourcesPerSecond(), 5);
}

TEST_F(Gathering, WithoutAPileToDropIntoTheWorkerKeepsItsLoad) {
    Pile({0, 0, 0}, 20);
    Gatherer* worker = Worker({0.3f, 0, 0});
    ASSERT_TRUE(StepUntil(5, [&] { return worker->Gathered() == 2; }));
    // Points the dropper at a template that cannot be made, so the first drop fails with a dropper
    // present. The second drop fails because there is none. In both cases the load must not be
    // lost.
    dropper->_resourceTemplate = "Gathering/NoSuchPile";
    worker->DropAllResources();
    EXPECT_EQ(worker->Gathered(), 2);
    EXPECT_EQ(host.Logs().Count(LogLevel::Error, "cannot drop 2 units"), 1);
    // Takes effect at once, so the next call already finds no dropper. The fixture's pointer must
    // not be used after this.
    DestroyImmediate(dropper->GetSceneObject());
    worker->DropAllResources();
    EXPECT_EQ(worker->Gathered(), 2);
    EXPECT_EQ(host.Logs().Count(LogLevel::Error, "no WoodDropper in the scene"), 1);
}

TEST_F(Gathering, TheBeastWalksItsWaypointsFromTheSecondRoundAndBack) {
    std::vector<SceneObject*> points;
    for (const Vector3& p : {Vector3(-6, 0, -6), Vector3(6, 0, -6), Vector3(6, 0, 6)}) {
        points.push_back(host.CreateObject("Waypoint"));
        points.back()->GetTransform().SetPosition(p);
    }
    SceneObject* o = Instantiate("Gathering/Beast", nullptr, {-6, 0, -6}, kUpright);
    Beast* beast = o->GetComponent<Beast>();
    // Filled in before the first step, so the beast has its route when it starts to walk.
    for (SceneObject* p : points) beast->_destinations.emplace_back(p);
    auto* agent = o->GetComponent<NavMeshAgent>();
    std::vector<int> visited;
    StepUntil(30, [&] {
        // Records the index only when it changes. The first reading comes after a step, when the
        // beast is already heading for its second waypoint, so the list starts with 1 and wraps
        // from 2 to 0.
        if (visited.empty() || visited.back() != beast->Index()) visited.push_back(beast->Index());
        return visited.size() >= 4;
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_LT(Vec::Distance(agent->Destination(), points[1]->GetTransform().Position()), 0.2f);

    // No waypoints: it stands where it is.
    SceneObject* idle = Instantiate("Gathering/Beast", nullptr, {0, 0, 4}, kUpright);
    host.StepSeconds(0.5f);
    EXPECT_EQ(idle->GetComponent<Beast>()->Index(), 0);
    const Vector3 stands = idle->GetTransform().Position();
    // Only the horizontal distance counts here, so a small change in height does not matter.
    EXPECT_LT(std::hypot(stands.x, stands.z - 4), 0.05f);
}

TEST_F(Gathering, TreesArePlantedTheSameWayForASeedAndLeaveTheClearingsFree) {
    SceneObject* keep = host.CreateObject("Clearing");
    keep->GetTransform().SetPosition({1, 0, 1});
    // Each call adds another wood to the same scene and leaves the earlier ones standing. Equal
    // results for seed 3 therefore also show that trees already there do not affect the planting.
    auto plant = [&](int seed) {
        host.GetEngine().BeginConstruction();
        SceneObject* o = host.CreateObject("Woods");
        auto* trees = o->AddComponent<TreeScatter>();
        trees->_templates = {"Gathering/Pine", "Gathering/Oak"};
        trees->_count = 12;
        trees->_size = {10, 10};
        trees->_seed = seed;
        trees->_minSpacing = 1.5f;
        trees->_clearRadius = 2.5f;
        trees->_keepClear = {keep};
        host.GetEngine().EndConstruction();
        std::vector<Vector3> at;
        // Read without a step in between, so planting must be finished by the time EndConstruction
        // returns.
        for (Transform* t : o->GetTransform().Children()) at.push_back(t->Position());
        EXPECT_EQ(trees->Planted(), static_cast<int>(at.size()));
        return at;
    };
    const std::vector<Vector3> first = plant(3), again = plant(3), other = plant(4);
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_GE(Vec::Distance(first[i], {1, 0, 1}), 2.5f);
        // Starting j below i compares each pair once and never a tree with itself.
        for (std::size_t j = 0; j < i; ++j) EXPECT_GE(Vec::Distance(first[i], first[j]), 1.5f);
    }
}

}  // namespace
