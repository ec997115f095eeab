// The process-wide pool: first spawns, reuse in creation order, growth, parents, despawns at once and
// later, hooks (also when a hook despawns), objects no pool holds, presets and the despawner.
#include <gtest/gtest.h>

#include "kit/pools/PoolPreset.h"
#include "kit/pools/ScenePools.h"
#include "platform/data/Resources.h"
#include "kit/pools/ZellPool.h"
#include "kit/pools/ZellPoolDespawner.h"
#include "platform/data/Data.h"
#include "platform/engine/Scene.h"
#include "runtime/ZellCacheCore.h"
#include "tests/kit/pools/PoolsTestSupport.h"

namespace PoolsTesting {
namespace {

using Kavo::Global::Pool::PoolItem;
using Kavo::Global::Pool::PoolPreset;
using Kavo::Global::Pool::ZellPool;
using Kavo::Global::Pool::ZellPoolEntry;
using Platform::SceneObject;
using Platform::Vector3;

// The root is called PuffRoot, unlike the template, so a test can tell that the pool renames its
// instances. A probe on the root and one on the child show the order and the reach of the hooks.
constexpr const char* kPuff = R"({"name": "PuffRoot", "components": [{"type": "PoolProbe", "fields": {"label": "root"}}],
  "children": [{"name": "Spark", "components": [{"type": "PoolProbe", "fields": {"label": "spark"}}]}]})";

class ZellPoolTest : public PoolsFixture {
protected:
    void SetUp() override {
        PoolsFixture::SetUp();
        WriteTemplate("Effects/Puff", kPuff);
    }
    // Gives 0 for a pool that does not exist as well as for an empty one. Tests that must tell the
    // two apart look at PoolDictionary() directly.
    static std::size_t QueueSize(const std::string& name) {
        auto it = ZellPool::PoolDictionary().find(name);
        return it == ZellPool::PoolDictionary().end() ? 0 : it->second.Count();
    }
    // The record name set here is the prefix that the logged errors carry.
    static std::unique_ptr<PoolPreset> Preset(std::vector<PoolItem> items) {
        auto preset = std::make_unique<PoolPreset>();
        preset->SetName("Pools/Test");
        preset->poolItems = std::move(items);
        return preset;
    }
    static PoolItem Item(std::string name, int size) {
        PoolItem item(std::move(name));
        item.size = size;
        return item;
    }
};

TEST_F(ZellPoolTest, TheFirstSpawnMakesTheParentAndAQueueOfOneNamedLikeTheTemplate) {
    int raised = 0;
    // The callback refers to a local variable. That holds because the Reset() in TearDown drops
    // all subscribers before another test can spawn.
    ZellPool::OnObjectSpawned().Subscribe([&](SceneObject*) { ++raised; });
    SceneObject* puff = ZellPool::Spawn("Effects/Puff", Vector3{1, 2, 3}, ZellPool::ZeroRotation(), true);

    EXPECT_EQ(puff->Name(), "Effects/Puff");
    EXPECT_TRUE(puff->ActiveInHierarchy());
    EXPECT_EQ(puff->GetTransform().Position(), Vector3(1, 2, 3));
    // The identity rotation, with w as the first component.
    EXPECT_EQ(puff->GetTransform().Rotation(), Platform::Quaternion(1, 0, 0, 0));
    SceneObject* parent = puff->GetTransform().Parent()->GetSceneObject();
    EXPECT_EQ(parent->Name(), "[ZellPool] Effects/Puff");
    // The pool's parent object sits at the top of the scene, not below another object.
    EXPECT_EQ(parent->GetTransform().Parent(), nullptr);
    EXPECT_EQ(QueueSize("Effects/Puff"), 1u);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(HookLog().empty()) << "a fresh instance gets no OnSpawn, whatever checkForEvents says";
}

TEST_F(ZellPoolTest, FreeInstancesAreHandedOutInCreationOrderAndTheQueueGrowsWhenNoneIsFree) {
    // The preset is a temporary that dies at the end of this statement, while the instances made
    // from it stay in the pool.
    ZellPool::InstallPoolItems(*Preset({Item("Effects/Puff", 3)}));
    ASSERT_EQ(QueueSize("Effects/Puff"), 3u);
    const auto& entries = ZellPool::PoolDictionary().find("Effects/Puff")->second.Entries();
    SceneObject* a = entries[0].Get();
    SceneObject* b = entries[1].Get();
    SceneObject* c = entries[2].Get();
    for (SceneObject* o : {a, b, c}) EXPECT_FALSE(o->ActiveSelf());

    EXPECT_EQ(ZellPool::Spawn("Effects/Puff"), a);
    EXPECT_EQ(ZellPool::Spawn("Effects/Puff"), b);
    // After this a is free again and c has never been used. The next spawn returns a, so the
    // search runs in creation order and does not favour the one idle longest.
    ZellPool::Despawn(a);
    EXPECT_EQ(ZellPool::Spawn("Effects/Puff"), a);
    EXPECT_EQ(ZellPool::Spawn("Effects/Puff"), c);
    // By now a, b and c are all out, so the fifth spawn has to make a fourth instance.
    SceneObject* d = ZellPool::Spawn("Effects/Puff");
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);
    EXPECT_NE(d, c);
    EXPECT_EQ(QueueSize("Effects/Puff"), 4u);
    EXPECT_EQ(d->Name(), "Effects/Puff");
}

TEST_F(ZellPoolTest, AnInstanceUnderASwitchedOffNodeCountsAsFree) {
    SceneObject* hidden = Host().CreateObject("Hidden");
    SceneObject* puff = ZellPool::Spawn("Effects/Puff", &hidden->GetTransform());
    // The instance keeps its own active flag and is only hidden through its parent. Being free is
    // judged by activity in the whole hierarchy, so switching off a holder releases the pooled
    // objects below it, and the next spawn may take them away.
    hidden->SetActive(false);
    EXPECT_TRUE(puff->ActiveSelf());
    EXPECT_EQ(ZellPool::Spawn("Effects/Puff"), puff);
    EXPECT_EQ(QueueSize("Effects/Puff"), 1u);
}

TEST_F(ZellPoolTest, SpawnUnderAParentLandsOnTheParentAndWithoutOneAtTheOrigin) {
    SceneObject* holder = Host().CreateObject("Holder");
    holder->GetTransform().SetPosition({5, 0, -2});
    SceneObject* puff = ZellPool::Spawn("Effects/Puff", &holder->GetTransform());
    EXPECT_EQ(puff->GetTransform().Parent(), &holder->GetTransform());
    EXPECT_EQ(puff->GetTransform().Position(), Vector3(5, 0, -2));
    // Going back to the pool moves the instance from the holder to the pool's own parent object.
    // Otherwise it would stay below the holder and share its fate.
    ZellPool::Despawn(puff);
    EXPECT_EQ(puff->GetTransform().Parent()->GetSceneObject()->Name(), "[ZellPool] Effects/Puff");
    EXPECT_EQ(puff->GetTransform().Position(), Vector3(5, 0, -2)) << "parked keeping its world position";
    // The cast selects the overload that takes a parent. With a null parent the instance is put at
    // the origin instead of staying at (5, 0, -2), where it was parked.
    SceneObject* again = ZellPool::Spawn("Effects/Puff", static_cast<Platform::Transform*>(nullptr));
    EXPECT_EQ(again, puff);
    EXPECT_EQ(again->GetTransform().Position(), Vector3(0, 0, 0));
}

TEST_F(ZellPoolTest, ASpawnedAndReturnedObjectComesBackClean) {
    SceneObject* holder = Host().CreateObject("Holder");
    holder->GetTransform().SetPosition({0, 4, 0});
    // A position and a rotation far from the defaults make sure that the second spawn has
    // something to overwrite.
    SceneObject* puff = ZellPool::Spawn("Effects/Puff", Vector3{7, 7, 7}, Platform::Quat::Euler({0, 90, 0}), true);
    auto* probe = puff->GetComponent<PoolProbe>();
    probe->dirty = true;
    puff->GetTransform().SetLocalScale({3, 3, 3});

    // The second argument asks for the despawn hooks. The probe clears its own dirty flag in
    // OnDespawn, so returning an object without hooks would keep that state for the next user.
    ZellPool::Despawn(puff, true);
    EXPECT_FALSE(puff->ActiveSelf());
    EXPECT_FALSE(probe->dirty);
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"root.OnDespawn", "spark.OnDespawn"}))
        << "despawn hooks reach switched-off descendants";

    // Drops the despawn entries so that the next comparison sees only the hooks of the second
    // spawn.
    HookLog().clear();
    SceneObject* again = ZellPool::Spawn("Effects/Puff", &holder->GetTransform(), ZellPool::ZeroRotation(), false, true);
    ASSERT_EQ(again, puff);
    EXPECT_EQ(again->GetTransform().Parent(), &holder->GetTransform());
    EXPECT_EQ(again->GetTransform().Position(), Vector3(0, 4, 0));
    EXPECT_EQ(again->GetTransform().Rotation(), Platform::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"root.OnSpawn", "spark.OnSpawn"}));
    // Both spawns asked for hooks, but the first made a new instance and so called none. Setup
    // that every life needs cannot rest on OnSpawn alone.
    EXPECT_EQ(probe->spawns, 1);
}

TEST_F(ZellPoolTest, ADespawnDuringASpawnEventKeepsTheOuterHooksAndTheSharedBufferIntact) {
    // The root's OnSpawn despawns the object with hooks, which collects hooks into the same buffer.
    struct SelfDespawning : Platform::Component, Kavo::Global::Pool::IPoolItem {
        int spawns = 0;
        void OnSpawn() override {
            ++spawns;
            // Runs while the outer spawn is still going through its hooks, and needs a hook list
            // of its own for the despawn.
            ZellPool::Despawn(GetSceneObject(), true);
        }
        void OnDespawn() override { HookLog().push_back("self.OnDespawn"); }
    };
    SceneObject* puff = ZellPool::Spawn("Effects/Puff");
    auto* self = puff->AddComponent<SelfDespawning>();
    // A fresh instance gets no OnSpawn, so the object must go back to the pool once before the
    // spawn under test. No hooks are requested here, and the log is cleared as well.
    ZellPool::Despawn(puff);
    HookLog().clear();
    int despawnedEvents = 0;
    ZellPool::OnObjectDespawned().Subscribe([&](SceneObject*) { ++despawnedEvents; });

    // This spawn reuses the object and calls its hooks; the one in SelfDespawning returns the
    // object to the pool halfway through. The outer spawn still finishes and returns the instance,
    // now inactive, so a caller cannot take an active object for granted when hooks run.
    SceneObject* again = ZellPool::Spawn("Effects/Puff", Vector3{}, ZellPool::ZeroRotation(), true);
    EXPECT_EQ(again, puff);
    EXPECT_EQ(self->spawns, 1);
    EXPECT_FALSE(puff->ActiveSelf()) << "the hook took it back";
    EXPECT_EQ(despawnedEvents, 1);
    // Each hook of the spawn ran once; the nested despawn's hooks ran once each.
    EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "root.OnSpawn"), 1);
    EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "root.OnDespawn"), 1);
    EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "self.OnDespawn"), 1);
    // The shared buffer must be empty after the nested calls, or a later spawn could meet hooks of
    // this object.
    EXPECT_TRUE(ZellPool::ItemEventComponents().empty());
    EXPECT_EQ(ZellPool::Spawn("Effects/Puff"), puff) << "free again, so handed out again";
}

TEST_F(ZellPoolTest, AnObjectThePoolOfItsNameDoesNotHoldIsRefusedWithAClearError) {
    SceneObject* pooled = ZellPool::Spawn("Effects/Puff");
    // Made outside the pool under a pooled name, and a pooled instance renamed to that name.
    SceneObject* stranger = Host().CreateObject("Effects/Puff");
    WriteTemplate("Other", R"({"name": "Other"})");
    // This instance belongs to the pool "Other". Despawn looks up the pool by the object's current
    // name, so the rename sends it to a pool that does not hold it.
    SceneObject* renamed = ZellPool::Spawn("Other");
    renamed->SetName("Effects/Puff");
    for (SceneObject* o : {stranger, renamed}) {
        try {
            ZellPool::Despawn(o);
            // Reached only if the despawn was accepted. FAIL leaves the test at once, so the
            // second object would not be tried.
            FAIL() << "despawn of an object the pool does not hold";
        } catch (const Platform::InvalidOperationException& e) {
            EXPECT_NE(std::string(e.what()).find("Effects/Puff' is not an instance of the pool 'Effects/Puff'"),
                      std::string::npos)
                << e.what();
        }
        // The refusal comes before any change: the object is not switched off, and the size check
        // after the loop shows that it was not added to the queue either.
        EXPECT_TRUE(o->ActiveSelf()) << "nothing changes";
    }
    EXPECT_EQ(QueueSize("Effects/Puff"), 1u);
    EXPECT_TRUE(pooled->ActiveSelf());

    // The cast makes clear which overload is meant, since a bare null could fit other pointer
    // types.
    EXPECT_THROW(ZellPool::Despawn(static_cast<SceneObject*>(nullptr)), Platform::NullReferenceException);
    Platform::DestroyImmediate(stranger);
    // An object that was destroyed is refused in the same way as null.
    EXPECT_THROW(ZellPool::Despawn(stranger), Platform::NullReferenceException);
}

// This is the counterpart of the refusal: if the name has a pool, the object must be in it, but if
// the name has none, Despawn founds a pool with this object as its first entry. A mistyped name
// therefore gives a new pool instead of an error.
TEST_F(ZellPoolTest, AnObjectWhoseNameHasNoPoolFoundsOneThatLaterSpawnsReuse) {
    SceneObject* loose = Host().CreateObject("Effects/Puff");
    ZellPool::Despawn(loose);
    EXPECT_FALSE(loose->ActiveSelf());
    EXPECT_EQ(QueueSize("Effects/Puff"), 1u);
    EXPECT_EQ(ZellPool::Spawn("Effects/Puff"), loose);

    // A renamed instance goes to the pool of its new name, founding it.
    loose->SetName("Renamed");
    ZellPool::Despawn(loose);
    EXPECT_EQ(QueueSize("Renamed"), 1u);
    EXPECT_EQ(loose->GetTransform().Parent()->GetSceneObject()->Name(), "[ZellPool] Renamed");
}

TEST_F(ZellPoolTest, ADelayedDespawnWaitsScaledTimeAndSkipsAnObjectDestroyedMeanwhile) {
    SceneObject* now = ZellPool::Spawn("Effects/Puff");
    SceneObject* later = ZellPool::Spawn("Effects/Puff");
    SceneObject* doomed = ZellPool::Spawn("Effects/Puff");
    // A negative delay does not wait for a frame, so the check can follow without a step.
    ZellPool::Despawn(now, -1.0f);
    EXPECT_FALSE(now->ActiveSelf()) << "a delay of 0 or less acts inside the call";
    ZellPool::Despawn(later, 2.0f);
    ZellPool::Despawn(doomed, 2.0f);
    // The delay is 2 seconds: at 1.9 the object must still be active, and at 1.9 + 0.2 = 2.1 it
    // must be gone.
    Host().StepSeconds(1.9f);
    EXPECT_TRUE(later->ActiveSelf());
    // Destroyed while its despawn is pending. When the delay ends the object must be skipped, and
    // the error count of 0 shows that nothing was logged about it.
    Platform::Destroy(doomed);
    Host().StepSeconds(0.2f);
    EXPECT_FALSE(later->ActiveSelf());
    EXPECT_EQ(Host().Logs().Count(Platform::LogLevel::Error), 0);
}

TEST_F(ZellPoolTest, ADelayedDespawnPendingAcrossASceneLoadTouchesNothingOfTheNextScene) {
    // Two scenes built in code, each with a ZellPoolEntry. Loading the second destroys the entry
    // of the first, which resets the pool tables.
    auto scenes = std::make_shared<Platform::CodeSceneSource>();
    for (const char* name : {"First", "Second"})
        scenes->Add(name, [] { SceneObject::Create("Pools")->AddComponent<ZellPoolEntry>(); });
    Host().GetEngine().SetSceneSource(scenes);
    ASSERT_TRUE(Host().GetEngine().LoadSceneNow(0));
    SceneObject* puff = ZellPool::Spawn("Effects/Puff");
    // The Ref can tell that its object is gone; the raw pointer cannot be asked that after the
    // load.
    Platform::Ref<SceneObject> ref(puff);
    ZellPool::Despawn(puff, 1.0f);
    ASSERT_TRUE(Host().GetEngine().LoadSceneNow(1));
    EXPECT_FALSE(ref) << "the instance went with its scene";
    EXPECT_TRUE(ZellPool::PoolDictionary().empty()) << "the entry's destruction reset the tables";
    // Runs past the 1-second delay that was pending at the load. A despawn that still went through
    // would found a pool and a parent object under the old name in the new scene, which is what
    // the next two checks look for.
    Host().StepSeconds(1.5f);
    EXPECT_TRUE(ZellPool::PoolDictionary().empty());
    EXPECT_EQ(Host().GetEngine().FindObject("[ZellPool] Effects/Puff"), nullptr);
    EXPECT_EQ(Host().Logs().Count(Platform::LogLevel::Error), 0);
    SceneObject* fresh = ZellPool::Spawn("Effects/Puff");
    // The pool builds a new parent in the current scene and does not cling to the one that was
    // unloaded.
    EXPECT_EQ(fresh->GetTransform().Parent()->GetSceneObject()->GetScene(), Host().GetEngine().ActiveScene());
}

TEST_F(ZellPoolTest, DespawnAllTheseTreatsEveryEntryAndNeedsAPool) {
    SceneObject* a = ZellPool::Spawn("Effects/Puff");
    SceneObject* b = ZellPool::Spawn("Effects/Puff");
    // Returned before the subscription below, so this despawn is not part of the count.
    ZellPool::Despawn(b);
    int events = 0;
    ZellPool::OnObjectDespawned().Subscribe([&](SceneObject*) { ++events; });
    // The argument only names the pool: every entry is despawned, active or not. With a active and
    // b idle that makes two events, so a subscriber may hear of an object that was already back.
    ZellPool::DespawnAllThese(a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(events, 2) << "the idle one gets the despawn events again";

    SceneObject* other = Host().CreateObject("NoSuchPool");
    // Unlike Despawn, which founds a pool for an unknown name, this call needs an existing one and
    // leaves the object as it was.
    EXPECT_THROW(ZellPool::DespawnAllThese(other), Platform::KeyNotFoundException);
    EXPECT_TRUE(other->ActiveSelf());

    // Two spawns make both entries active again, so DespawnAll has something to switch off.
    ZellPool::Spawn("Effects/Puff");
    ZellPool::Spawn("Effects/Puff");
    ZellPool::DespawnAll();
    for (const auto& entry : ZellPool::PoolDictionary().find("Effects/Puff")->second.Entries())
        EXPECT_FALSE(entry->ActiveSelf());
}

TEST_F(ZellPoolTest, ResetEmptiesTheTablesAndSubscribersButLeavesTheObjects) {
    SceneObject* puff = ZellPool::Spawn("Effects/Puff");
    int raised = 0;
    ZellPool::OnObjectSpawned().Subscribe([&](SceneObject*) { ++raised; });
    // Only the bookkeeping is dropped. The instance lives on in the scene but no pool knows it,
    // and code that subscribed earlier has to subscribe again to hear of later spawns.
    ZellPool::Reset();
    EXPECT_TRUE(ZellPool::PoolDictionary().empty());
    EXPECT_TRUE(ZellPool::ParentDictionary().empty());
    EXPECT_TRUE(Platform::IsAlive(puff));
    ZellPool::Spawn("Effects/Puff");
    EXPECT_EQ(raised, 0);
}

TEST_F(ZellPoolTest, SpawningAMissingTemplateIsAClearErrorThatLeavesNothingBehind) {
    try {
        ZellPool::Spawn("Effects/Nothing");
        FAIL();
    } catch (const Platform::DataLoadError& e) {
        // The path is given relative to the data directory, with the template name turned into a
        // file name.
        EXPECT_EQ(e.File(), "templates/Effects/Nothing.json");
    }
    // A failed load must not leave an empty queue or a parent object behind, since a half-made
    // pool would change how later calls with that name behave.
    EXPECT_TRUE(ZellPool::PoolDictionary().empty());
    EXPECT_EQ(Host().GetEngine().FindObject("[ZellPool] Effects/Nothing"), nullptr);
    EXPECT_THROW(ZellPool::Spawn(""), Platform::ArgumentNullException);
    // A name that climbs out of the templates folder is refused as a load error, while an empty
    // name counts as a missing argument.
    EXPECT_THROW(ZellPool::Spawn("../outside"), Platform::DataLoadError);
}

TEST_F(ZellPoolTest, PresetItemsWithAMissingTemplateOrANegativeSizeAreLoggedByRecordAndFieldAndSkipped) {
    // Two faulty items stand before a good one, so the test also shows that a bad item does not
    // stop the rest. The second and third share a template: the size of -1 adds nothing and the
    // size of 2 fills the queue.
    auto preset = Preset({Item("Effects/Gone", 2), Item("Effects/Puff", -1), Item("Effects/Puff", 2)});
    Platform::LogCapture logs;
    ZellPool::InstallPoolItems(*preset);
    EXPECT_EQ(logs.Count(Platform::LogLevel::Error, "Pools/Test: component 'PoolPreset', field 'poolItems[0].template': "
                                                    "there is no template 'Effects/Gone'"),
              1);
    EXPECT_EQ(logs.Count(Platform::LogLevel::Error, "field 'poolItems[1].size': -1 is negative"), 1);
    EXPECT_EQ(QueueSize("Effects/Puff"), 2u) << "the good item still fills";
    EXPECT_EQ(QueueSize("Effects/Gone"), 0u);
    // The record finds the same two faults by itself, without installing anything.
    EXPECT_EQ(preset->Problems().size(), 2u);
}

TEST_F(ZellPoolTest, TheDespawnerReturnsItsObjectOnceWhenTheSummedFrameTimesReachItsTime) {
    WriteTemplate("Timed", R"({"name": "Timed", "components": [{"type": "ZellPoolDespawner", "fields": {"timeToDespawn": 3}}]})");
    SceneObject::Create("Dispatch")->AddComponent<Kavo::Global::Cache::ZellCacheEntry>();
    int despawns = 0;
    ZellPool::OnObjectDespawned().Subscribe([&](SceneObject*) { ++despawns; });
    SceneObject* timed = ZellPool::Spawn("Timed");
    auto* despawner = timed->GetComponent<Kavo::Global::Pool::ZellPoolDespawner>();
    float summed = 0;
    int frames = 0;
    // The limit of 1000 frames ends the loop if the object never goes back, so a broken timer
    // fails the test instead of hanging it.
    while (timed->ActiveSelf() && frames < 1000) {
        Host().Step();
        ++frames;
        // Adds only frames after which the object is still active, which leaves out the frame that
        // returned it. With frames of 0.5 seconds the sum would stop at 2.5, and the sixth frame
        // would bring it to 3.
        if (timed->ActiveSelf()) summed += Platform::Time::DeltaTime();
    }
    EXPECT_LT(summed, 3.0f);
    // The last frame time must carry the sum to the limit. The small allowance covers rounding
    // from adding many floats.
    EXPECT_GE(summed + Platform::Time::DeltaTime(), 3.0f - 1e-4f);
    EXPECT_EQ(despawns, 1);
    EXPECT_FALSE(despawner->IsActive());

    // A second life despawns again after the full time: the timer came back clean.
    EXPECT_EQ(ZellPool::Spawn("Timed"), timed);
    // The second life needs its full 3 seconds: still active at 2.5, gone at 2.5 + 0.6 = 3.1. Time
    // carried over from the first life would end it too early.
    Host().StepSeconds(2.5f);
    EXPECT_TRUE(timed->ActiveSelf());
    Host().StepSeconds(0.6f);
    EXPECT_FALSE(timed->ActiveSelf());
    EXPECT_EQ(despawns, 2);
}

}  // namespace
}  // namespace PoolsTesting

namespace PoolsTesting {
namespace {

TEST_F(ZellPoolTest, PresetsAndPoolTypesReadFromDataWithTheirTemplateFieldAndRegisterCleanly) {
    auto preset = Platform::Resources::Parse(
        R"({"type": "PoolPreset", "fields": {"poolName": "Race", "poolItems": [{"name": "puffs", "template": "Effects/Puff", "size": 4}]}})",
        "preset", nullptr);
    // The type is chosen by the "type" text in the data, so the cast checks that the right class
    // was made. The ASSERT below it guards the uses of p.
    auto* p = dynamic_cast<PoolPreset*>(preset.get());
    ASSERT_NE(p, nullptr);
    // For a preset the field "poolName" becomes the name of the record itself.
    EXPECT_EQ(p->GetName(), "Race");
    ASSERT_EQ(p->poolItems.size(), 1u);
    // The tag comes from the "template" field. The item's own name, "puffs", plays no part in
    // finding the template.
    EXPECT_EQ(p->poolItems[0].Tag(), "Effects/Puff");
    EXPECT_EQ(p->poolItems[0].size, 4);
    auto type = Platform::Resources::Parse(
        R"({"type": "PoolType", "fields": {"poolName": "Coins", "template": "Effects/Puff", "size": 3, "lifetime": 2}})",
        "type", nullptr);
    EXPECT_EQ(dynamic_cast<Tessel::PoolType*>(type.get())->template_, "Effects/Puff");
    // Checks the global registry that the fixture filled. Comparing with an empty list, instead of
    // asking whether it is empty, makes a failure print the problems found.
    EXPECT_EQ(Platform::TypeRegistry::Global().Check(), std::vector<std::string>{});
}

}  // namespace
}  // namespace PoolsTesting
