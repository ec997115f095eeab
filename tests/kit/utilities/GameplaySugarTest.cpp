// Activation (now and after unscaled delays), layers, and lookups with their failure messages.
#include "kit/utilities/GameplaySugar.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "tests/host/TestHost.h"

namespace UtilitiesTests {

// Named outside the anonymous namespace so the messages carry a predictable type name.
struct SugarProbe : Platform::Component {
    // Adding a probe to an active object already counts one enable, so expected enable counts run
    // one ahead of the times a test switches the object on.
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};
// Stands for a component type that a lookup does not find. Its qualified name appears in the
// expected messages, so renaming it or moving it to another namespace breaks those string checks.
struct SugarMissing : Platform::Component {};

namespace {
using Platform::SceneObject;
using Platform::Testing::TestHost;
using Tessel::Utilities::GameplaySugar;
using Tessel::Utilities::SceneTarget;

TEST(GameplaySugar, OnAndOffSwitchTheObjectOfAComponentOrNode) {
    TestHost host;
    SceneObject* o = host.CreateObject("o");
    auto* probe = o->AddComponent<SugarProbe>();
    // The helpers accept a component, a transform or the object itself, and in each case act on
    // the scene object behind it.
    GameplaySugar::Off(probe);
    EXPECT_FALSE(o->ActiveSelf());
    GameplaySugar::On(&o->GetTransform());
    EXPECT_TRUE(o->ActiveSelf());
    GameplaySugar::SwitchActivity(o);
    EXPECT_FALSE(o->ActiveSelf());
    GameplaySugar::SwitchActivity(o);
    EXPECT_TRUE(o->ActiveSelf());
    // The three enables are the one from AddComponent, the one from On and the one from the second
    // SwitchActivity. The two disables come from Off and the first SwitchActivity.
    EXPECT_EQ(probe->enables, 3);
    EXPECT_EQ(probe->disables, 2);
}

TEST(GameplaySugar, ReactivateRunsDisableThenEnableAtOnce) {
    TestHost host;
    auto* probe = host.CreateObject("o")->AddComponent<SugarProbe>();
    // Without a delay both halves happen inside this call, so the counts are checked with no Step
    // in between.
    GameplaySugar::Reactivate(probe);
    EXPECT_EQ(probe->disables, 1);
    EXPECT_EQ(probe->enables, 2);
    EXPECT_TRUE(probe->GetSceneObject()->ActiveSelf());
}

TEST(GameplaySugar, MissingTargetsAreIgnoredUnlessRequired) {
    TestHost host;
    SceneObject* gone = host.CreateObject("gone");
    Platform::DestroyImmediate(gone);
    // The second argument says whether a missing target is tolerated: true gives a plain false,
    // while false turns it into an exception. The pointer itself is not null here, so the check
    // has to recognise a destroyed object as well as a null one.
    EXPECT_FALSE(GameplaySugar::IsObjectValid(gone, true));
    EXPECT_FALSE(GameplaySugar::IsObjectValid(nullptr, true));
    EXPECT_NO_THROW(GameplaySugar::On(gone));
    // A delay must not change the outcome for a null target: the call still returns quietly.
    EXPECT_NO_THROW(GameplaySugar::Off(static_cast<SceneObject*>(nullptr), 1.0f));
    try {
        GameplaySugar::On(gone, false);
        // Reached only if On returns normally. FAIL also leaves the test, so the lines after the
        // catch run only when the exception came.
        FAIL() << "expected an argument-missing error";
    } catch (const Platform::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "target");
    }
    EXPECT_THROW(GameplaySugar::SwitchActivity(nullptr, false), Platform::ArgumentNullException);
    EXPECT_TRUE(GameplaySugar::IsObjectValid(host.CreateObject("live"), false));
}

// At 75 frames per second 0.5 s is 37.5 frames.
TEST(GameplaySugar, DelayedActivationCountsUnscaledTimeEvenWhenTimeIsFrozen) {
    TestHost host;
    SceneObject* o = host.CreateObject("o");
    o->SetActive(false);
    // With a time scale of zero the game clock stands still, so only a delay measured in unscaled
    // time can ever end.
    Platform::Time::SetTimeScale(0);
    GameplaySugar::On(o, 0.5f);
    // 37 frames are about 0.493 s, just short of the delay. The two further frames make 39, or
    // 0.52 s, which is past it.
    host.Step(37);
    EXPECT_FALSE(o->ActiveSelf());
    host.Step(2);
    EXPECT_TRUE(o->ActiveSelf());
    // The game clock has not moved in all 39 frames, which proves the delay did not run on scaled
    // time.
    EXPECT_EQ(Platform::Time::TimeSeconds(), 0.0f);
}

TEST(GameplaySugar, DelayedOffAndDelayedReactivate) {
    TestHost host;
    SceneObject* a = host.CreateObject("a");
    SceneObject* b = host.CreateObject("b");
    GameplaySugar::Off(a, 0.2f);
    // Reactivate switches off at once and delays only the switching on, whereas a delayed Off
    // leaves the object active until the time is up. That is why a is still active and b is not
    // right after these calls.
    GameplaySugar::Reactivate(b, 0.2f);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    // A delay of 0.2 s is 15 frames at 75 per second: 10 frames fall short of it and 16 in total
    // go past it.
    host.Step(10);
    EXPECT_TRUE(a->ActiveSelf());
    host.Step(6);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
}

TEST(GameplaySugar, DelayedActivationOfAnObjectDestroyedMeanwhileDoesNothing) {
    TestHost host;
    SceneObject* o = host.CreateObject("o");
    o->SetActive(false);
    GameplaySugar::On(o, 0.1f);
    // Destroyed while the activation is still waiting. The delay of 0.1 s is 7.5 frames, so the 20
    // steps carry the test well past the moment it would have fired.
    Platform::Destroy(o);
    host.Step(20);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
    // The pending delay must also be gone from the tween manager, not just have ended without an
    // error.
    EXPECT_EQ(Platform::TweenManager::Current().ActiveCount(), 0);
}

TEST(GameplaySugar, OnAllAndOffAllSwitchEveryItem) {
    TestHost host;
    std::vector<Platform::Transform*> nodes;
    for (int i = 0; i < 3; ++i) nodes.push_back(&host.CreateObject("n" + std::to_string(i))->GetTransform());
    // A null entry in the collection must be skipped by both calls. The checking loops stop at
    // index 2 because they dereference each entry.
    nodes.push_back(nullptr);
    GameplaySugar::OffAll(nodes);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(nodes[static_cast<std::size_t>(i)]->GetSceneObject()->ActiveSelf());
    GameplaySugar::OnAll(nodes);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(nodes[static_cast<std::size_t>(i)]->GetSceneObject()->ActiveSelf());
}

TEST(GameplaySugar, DeattachOnMovesToTheRootKeepingTheWorldPositionAndSwitchesOn) {
    TestHost host;
    SceneObject* parent = host.CreateObject("parent");
    parent->GetTransform().SetPosition({1, 2, 3});
    SceneObject* child = host.CreateObject("child", &parent->GetTransform());
    // The parent has no rotation or scale set, so the world position is (1, 2, 3) + (1, 0, 0) =
    // (2, 2, 3). DeattachOn must keep that value, though the child's local position has to change
    // once it has no parent.
    child->GetTransform().SetLocalPosition({1, 0, 0});
    child->SetActive(false);
    GameplaySugar::DeattachOn(child);
    EXPECT_EQ(child->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(child->ActiveSelf());
    const Platform::Vector3 p = child->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
}

TEST(GameplaySugar, AfterCallRunsOnceAfterUnscaledDelayAndIgnoresAMissingAction) {
    TestHost host;
    int calls = 0;
    Platform::Time::SetTimeScale(0);
    // The returned handle is active while the call is pending. A null action yields an inactive
    // handle, so nothing is scheduled for it.
    EXPECT_TRUE(GameplaySugar::AfterCall(0.1f, [&] { ++calls; }).IsActive());
    EXPECT_FALSE(GameplaySugar::AfterCall(0.1f, nullptr).IsActive());
    // The delay of 0.1 s is 7.5 frames, so the action has not run after 7 frames and has run after
    // 9, even with the game clock frozen. The last 20 frames show that it does not repeat.
    host.Step(7);
    EXPECT_EQ(calls, 0);
    host.Step(2);
    EXPECT_EQ(calls, 1);
    host.Step(20);
    EXPECT_EQ(calls, 1);
}

TEST(GameplaySugar, AnAfterCallKilledThroughItsHandleNeverRuns) {
    TestHost host;
    int calls = 0;
    Platform::Tween call = GameplaySugar::AfterCall(0.05f, [&] { ++calls; });
    // Killed before any frame has run. The delay of 0.05 s is under 4 frames, so 20 steps would
    // have been ample for the action to fire.
    call.Kill();
    host.Step(20);
    EXPECT_EQ(calls, 0);
}

struct SecondsWaiter : Platform::Component {
    bool done = false;
    // A coroutine that suspends at the wait, so done turns true only when the host's frames have
    // carried the task past it.
    Platform::Task Run() {
        co_await GameplaySugar::Seconds(0.2f);
        done = true;
    }
};

TEST(GameplaySugar, SecondsWaitsScaledTimeInATask) {
    TestHost host;
    auto* w = host.CreateObject("w")->AddComponent<SecondsWaiter>();
    // The returned task is not kept. The run starts here and goes on as the host steps.
    w->Run();
    // At the normal time scale 0.2 s is 15 frames: still waiting after 14, finished after 16.
    host.Step(14);
    EXPECT_FALSE(w->done);
    host.Step(2);
    EXPECT_TRUE(w->done);
}

// One row of the layer table: a bit mask and the layer index expected from it, where -1 means that
// no bit is set.
struct LayerCase {
    std::uint32_t mask;
    int layer;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// LayerCase. The stream goes back to decimal before the layer is written, or layer 31 would read
// as 1f.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << "mask 0x" << std::hex << c.mask << std::dec << " is layer " << c.layer; }
class ToLayerTable : public ::testing::TestWithParam<LayerCase> {};
TEST_P(ToLayerTable, GivesTheHighestSetBit) { EXPECT_EQ(GameplaySugar::ToLayer(GetParam().mask), GetParam().layer); }
// Where several bits are set the highest one wins: 0b1010 has bits 1 and 3 and gives 3. The row
// with bit 31 checks that the top bit is not mistaken for a negative number, and the row with mask
// 0 gives -1 instead of a layer.
INSTANTIATE_TEST_SUITE_P(Masks, ToLayerTable,
                         ::testing::Values(LayerCase{1u << 8, 8}, LayerCase{0, -1}, LayerCase{1, 0},
                                           LayerCase{0b1010, 3}, LayerCase{0x80000000u, 31},
                                           LayerCase{0xFFFFFFFFu, 31}));

TEST(GameplaySugar, SetLayerRecursivelyReachesEveryDescendant) {
    TestHost host;
    SceneObject* root = host.CreateObject("root");
    SceneObject* child = host.CreateObject("child", &root->GetTransform());
    SceneObject* grandchild = host.CreateObject("grandchild", &child->GetTransform());
    // An inactive descendant must get the layer too, so the walk may not skip objects that are
    // switched off.
    grandchild->SetActive(false);
    GameplaySugar::SetLayerRecursively(root, 9);
    EXPECT_EQ(root->layer, 9);
    EXPECT_EQ(child->layer, 9);
    EXPECT_EQ(grandchild->layer, 9);
}

TEST(GameplaySugar, LookupsSearchTheirScopes) {
    TestHost host;
    SceneObject* root = host.CreateObject("root");
    SceneObject* child = host.CreateObject("child", &root->GetTransform());
    auto* onRoot = root->AddComponent<SugarProbe>();
    auto* onChild = child->AddComponent<SugarProbe>();
    EXPECT_EQ(GameplaySugar::Get<SugarProbe>(child), onChild);
    // The search below an object starts with the object itself, so the root's own probe comes
    // before the child's.
    EXPECT_EQ(GameplaySugar::ChildrenGet<SugarProbe>(root), onRoot);
    EXPECT_EQ(GameplaySugar::ChildrenGets<SugarProbe>(root), (std::vector<SugarProbe*>{onRoot, onChild}));
    // The search upwards also starts at the object itself and then climbs, which gives the reverse
    // order.
    EXPECT_EQ(GameplaySugar::ParentGets<SugarProbe>(onChild), (std::vector<SugarProbe*>{onChild, onRoot}));
    EXPECT_EQ(GameplaySugar::Gets<SugarProbe>(root).size(), 1u);
    // Find looks through the scene and not just around its argument: it returns the root's probe
    // although child carries one of its own.
    EXPECT_EQ(GameplaySugar::Find<SugarProbe>(child), onRoot);
    EXPECT_EQ(GameplaySugar::Finds<SugarProbe>(child).size(), 2u);
    EXPECT_EQ(GameplaySugar::Get<SugarMissing>(root), nullptr);
    EXPECT_EQ(GameplaySugar::Get<SugarProbe>(nullptr), nullptr);
    // Even with false as the second argument an array lookup that finds nothing on a live object
    // gives an empty array, unlike the single lookups, which throw.
    EXPECT_TRUE(GameplaySugar::Gets<SugarMissing>(root, false).empty());
    SceneObject* bare = host.CreateObject("bare", &child->GetTransform());
    // The object bare has no probe, so the climb goes on to the nearest ancestor that has one.
    EXPECT_EQ(GameplaySugar::ParentGet<SugarProbe>(bare), onChild);
}

TEST(GameplaySugar, RequiredSingleLookupFailsNamingTheTypeAndTheObject) {
    TestHost host;
    SceneObject* o = host.CreateObject("Garage");
    // Pairs a lookup with its name, so that a failure tells which of the four went wrong although
    // all of them expect the same message.
    struct Case {
        const char* what;
        std::function<void()> lookup;
    };
    const std::vector<Case> cases = {
        {"Get", [&] { GameplaySugar::Get<SugarMissing>(o, false); }},
        {"ChildrenGet", [&] { GameplaySugar::ChildrenGet<SugarMissing>(o, false); }},
        {"ParentGet", [&] { GameplaySugar::ParentGet<SugarMissing>(o, false); }},
        {"Find", [&] { GameplaySugar::Find<SugarMissing>(o, false); }},
    };
    for (const Case& c : cases) {
        try {
            c.lookup();
            // ADD_FAILURE records the failure and lets the loop go on to the other lookups, where
            // FAIL would end the test at the first one.
            ADD_FAILURE() << c.what << " did not fail";
        } catch (const Platform::NullReferenceException& e) {
            EXPECT_STREQ(e.what(), "Single NOT found UtilitiesTests::SugarMissing for Garage!") << c.what;
        }
    }
}

TEST(GameplaySugar, RequiredArrayLookupFailsOnlyForAMissingObject) {
    TestHost host;
    try {
        // For arrays it is the missing object that counts as the failure, not the missing
        // component. With no object to name, the message says null in its place.
        GameplaySugar::ChildrenGets<SugarProbe>(nullptr, false);
        FAIL() << "expected a failure";
    } catch (const Platform::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "Many NOT found UtilitiesTests::SugarProbe for null!");
    }
    EXPECT_TRUE(GameplaySugar::ChildrenGets<SugarProbe>(nullptr, true).empty());
}

TEST(GameplaySugar, ArrayLookupsWithAnActionCallItForEachAndReturnTheArray) {
    TestHost host;
    SceneObject* o = host.CreateObject("o");
    // Two components of one type on one object, so a lookup that stopped at the first match would
    // give 1 and not 2.
    o->AddComponent<SugarProbe>();
    o->AddComponent<SugarProbe>();
    int seen = 0;
    auto found = GameplaySugar::Gets<SugarProbe>(o, [&](SugarProbe* p) {
        EXPECT_NE(p, nullptr);
        ++seen;
    });
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(found.size(), 2u);
    // Reset so that the count below belongs to Finds alone. The scene holds just these two probes,
    // so the scene-wide search sees 2 as well.
    seen = 0;
    GameplaySugar::Finds<SugarProbe>(o, [&](SugarProbe*) { ++seen; });
    EXPECT_EQ(seen, 2);
}

TEST(GameplaySugar, IsAndIfCanHelpersActOnlyWhenFound) {
    TestHost host;
    SceneObject* with = host.CreateObject("with");
    SceneObject* without = host.CreateObject("without");
    auto* probe = with->AddComponent<SugarProbe>();
    auto* other = without->AddComponent<SugarMissing>();
    EXPECT_TRUE(GameplaySugar::Is<SugarProbe>(probe));
    EXPECT_FALSE(GameplaySugar::Is<SugarProbe>(without));
    EXPECT_FALSE(GameplaySugar::Is<SugarProbe>(nullptr));
    // Each callback stores what it was given. The variable is set back to null between steps where
    // an old value could make a later check pass by mistake.
    SugarProbe* got = nullptr;
    GameplaySugar::IfCanGet<SugarProbe>(probe, [&](SugarProbe* p) { got = p; });
    EXPECT_EQ(got, probe);
    got = nullptr;
    // The object of other has no probe, so the callback must not run and got stays null.
    GameplaySugar::IfCanGet<SugarProbe>(other, [&](SugarProbe* p) { got = p; });
    EXPECT_EQ(got, nullptr);
    GameplaySugar::IfCanChildrenGet<SugarProbe>(with, [&](SugarProbe* p) { got = p; });
    EXPECT_EQ(got, probe);
    got = nullptr;
    // The same starting component succeeds here, because Find searches the scene and reaches the
    // probe on the other object.
    GameplaySugar::IfCanFind<SugarProbe>(other, [&](SugarProbe* p) { got = p; });
    EXPECT_EQ(got, probe);
}

TEST(GameplaySugar, CollisionHelpersLookAtTheOtherObject) {
    TestHost host;
    SceneObject* other = host.CreateObject("other");
    auto* probe = other->AddComponent<SugarProbe>();
    // Filled in by hand, so no physics world has to run: the helpers need just the sceneObject
    // field.
    Platform::Collision collision;
    collision.sceneObject = other;
    EXPECT_EQ(GameplaySugar::Get<SugarProbe>(collision), probe);
    EXPECT_TRUE(GameplaySugar::Is<SugarProbe>(collision));
    EXPECT_FALSE(GameplaySugar::Is<SugarMissing>(collision));
    SugarProbe* got = nullptr;
    GameplaySugar::IfCanGet<SugarProbe>(collision, [&](SugarProbe* p) { got = p; });
    EXPECT_EQ(got, probe);
    // A collision with no object in it counts as not found and does not fail.
    Platform::Collision empty;
    EXPECT_FALSE(GameplaySugar::Is<SugarProbe>(empty));
}

TEST(GameplaySugar, IfNullAndIfNotNullSeeDestroyedObjectsAsMissing) {
    TestHost host;
    SceneObject* o = host.CreateObject("o");
    int nulls = 0, present = 0;
    GameplaySugar::IfNull(o, [&](SceneObject*) { ++nulls; });
    GameplaySugar::IfNotNull(o, [&](SceneObject*) { ++present; });
    // The pointer keeps its value after this, so the second pair of calls tests a destroyed object
    // and not a null pointer. Exactly one callback of each pair runs, which leaves both counters
    // at 1.
    Platform::DestroyImmediate(o);
    GameplaySugar::IfNull(o, [&](SceneObject*) { ++nulls; });
    GameplaySugar::IfNotNull(o, [&](SceneObject*) { ++present; });
    EXPECT_EQ(nulls, 1);
    EXPECT_EQ(present, 1);
}

TEST(GameplaySugar, NotNullLogsTheTypeAndTheObjectWhenMissing) {
    TestHost host;
    SceneObject* g = host.CreateObject("Finish");
    auto* probe = g->AddComponent<SugarProbe>();
    EXPECT_EQ(GameplaySugar::NotNull(probe, g), probe);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
    // The pointer is passed through even when it is null, and the problem is only logged. The cast
    // supplies the type that the message names.
    EXPECT_EQ(GameplaySugar::NotNull(static_cast<SugarProbe*>(nullptr), g), nullptr);
    // Without an object to name, the message ends right after "not found".
    EXPECT_EQ(GameplaySugar::Important(static_cast<SugarMissing*>(nullptr)), nullptr);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error, "UtilitiesTests::SugarProbe not found for Finish!"), 1);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error, "UtilitiesTests::SugarMissing not found!"), 1);
}

// Not a component on purpose of the check: PlayAll works on a plain type that has a Play method.
struct Playable {
    int plays = 0;
    void Play() { ++plays; }
};

TEST(GameplaySugar, PlayAllPlaysEachPresentItemInOrder) {
    Playable a, b;
    // The null is skipped, and a is listed twice and so plays twice: repeated items are not
    // merged.
    std::vector<Playable*> items{&a, nullptr, &b, &a};
    GameplaySugar::PlayAll(items);
    EXPECT_EQ(a.plays, 2);
    EXPECT_EQ(b.plays, 1);
}

TEST(GameplaySugar, FullTypeNameIsQualified) {
    // The name includes its namespaces, in the same form as the type names in the lookup messages.
    EXPECT_EQ(Tessel::Utilities::FullTypeName<Tessel::Utilities::GameplaySugar>(), "Tessel::Utilities::GameplaySugar");
    EXPECT_EQ(Tessel::Utilities::FullTypeName<int>(), "int");
}

}  // namespace
}  // namespace UtilitiesTests
