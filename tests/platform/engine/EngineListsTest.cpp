// The lists of live components the engine keeps for its systems: who is in them, in which order, and
// that keeping them costs no scene walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;
using Platform::Testing::TestHost;

// Joins the Lights list through its static kEngineLists bit. The bit belongs to the type and ends
// up in CallbackMaskOf, so no instance has to register itself.
struct Lamp : Component {
    static constexpr std::uint32_t kEngineLists = EngineListBit(EngineList::Lights);
};
struct ColouredLamp : Lamp {};  // derived types join their base's lists
struct Eye : Component {
    static constexpr std::uint32_t kEngineLists = EngineListBit(EngineList::Cameras);
};
// Declares no list bit. Overriding OnBecameVisible is enough to put it in VisibilityListeners.
struct Watcher : Component {
    void OnBecameVisible() override {}
};
// The counterexample: no bit and no override, so its mask is 0.
struct Plain : Component {};

// Object names in list order. Null entries are skipped, since a component that leaves during a
// walk leaves a hole.
std::vector<std::string> Names(Engine& engine, EngineList list) {
    std::vector<std::string> out;
    for (Component* c : engine.Kept(list))
        if (c) out.push_back(c->GetSceneObject()->Name());
    return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(EngineLists, TypesJoinByDeclarationAndVisibilityListenersByTheirOverride) {
    EXPECT_TRUE(Detail::CallbackMaskOf<ColouredLamp>() & EngineListBit(EngineList::Lights));
    EXPECT_FALSE(Detail::CallbackMaskOf<Plain>() & EngineListBit(EngineList::Lights));
    // Compared for equality, so a stray bit for another callback or list would fail here.
    EXPECT_EQ(Detail::CallbackMaskOf<Watcher>(), kCallbackVisibility | EngineListBit(EngineList::VisibilityListeners));
    EXPECT_EQ(Detail::CallbackMaskOf<Plain>(), 0u);
}

TEST(EngineLists, LiveComponentsAreListedAndLeaveWhenDisabledDeactivatedOrDestroyed) {
    TestHost host;
    Engine& engine = host.GetEngine();
    auto* a = host.CreateObject("a")->AddComponent<Lamp>();
    auto* b = host.CreateObject("b")->AddComponent<ColouredLamp>();
    SceneObject* c = host.CreateObject("c");
    c->AddComponent<Lamp>();
    host.CreateObject("plain")->AddComponent<Plain>();
    EXPECT_EQ(Names(engine, EngineList::Lights), (V{"a", "b", "c"}));

    a->SetEnabled(false);
    // Deactivating the object takes its component off the list although the component itself stays
    // enabled.
    c->SetActive(false);
    EXPECT_EQ(Names(engine, EngineList::Lights), (V{"b"}));
    a->SetEnabled(true);
    c->SetActive(true);
    // a and c return to their old places around b. Appending them on re-enable would give b, a, c.
    EXPECT_EQ(Names(engine, EngineList::Lights), (V{"a", "b", "c"}));

    Destroy(b->GetSceneObject());
    // The destroyed object is checked for only after a frame has run.
    host.Step();
    EXPECT_EQ(Names(engine, EngineList::Lights), (V{"a", "c"}));
    // An object created inactive joins at its first activation.
    SceneObject* late = host.CreateObject("late");
    // Deactivated before the component is added, so the Lamp has not been live at any point before
    // SetActive(true).
    late->SetActive(false);
    late->AddComponent<Lamp>();
    EXPECT_EQ(Names(engine, EngineList::Lights), (V{"a", "c"}));
    late->SetActive(true);
    EXPECT_EQ(Names(engine, EngineList::Lights), (V{"a", "c", "late"}));
}

TEST(EngineLists, ListsFollowTheHierarchyOrderAndCamerasTheEnableOrder) {
    TestHost host;
    Engine& engine = host.GetEngine();
    SceneObject* root1 = host.CreateObject("root1");
    SceneObject* root2 = host.CreateObject("root2");
    // Enabled in reverse of the hierarchy: the list is still depth first, roots in order.
    host.CreateObject("child2", &root2->GetTransform())->AddComponent<Lamp>();
    root2->AddComponent<Lamp>();
    host.CreateObject("child1", &root1->GetTransform())->AddComponent<Lamp>();
    root1->AddComponent<Lamp>();
    // The lamps were added in the order child2, root2, child1, root1. The result is each root
    // followed by its child instead.
    EXPECT_EQ(Names(engine, EngineList::Lights), (V{"root1", "child1", "root2", "child2"}));

    // Re-ordering or re-parenting re-sorts at the next read.
    root2->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(Names(engine, EngineList::Lights), (V{"root2", "child2", "root1", "child1"}));
    engine.FindObject("child2")->GetTransform().SetParent(&root1->GetTransform());
    // child2 becomes the last child of root1, so it now follows child1 and root2 stands alone.
    EXPECT_EQ(Names(engine, EngineList::Lights), (V{"root2", "root1", "child1", "child2"}));
    // Objects kept across loads come after the active scene's.
    DontDestroyOnLoad(root2);
    // root2 was first among the roots, yet keeping it moves it behind the whole active scene.
    EXPECT_EQ(Names(engine, EngineList::Lights), (V{"root1", "child1", "child2", "root2"}));

    SceneObject* first = host.CreateObject("first");
    SceneObject* second = host.CreateObject("second");
    // second gets its camera first although it was created later, which separates enable order
    // from hierarchy order.
    second->AddComponent<Eye>();
    first->AddComponent<Eye>();
    EXPECT_EQ(Names(engine, EngineList::Cameras), (V{"second", "first"}));
}

TEST(EngineLists, AComponentDisabledDuringAWalkLeavesAHoleAndTheNextReadIsCompact) {
    TestHost host;
    Engine& engine = host.GetEngine();
    auto* a = host.CreateObject("a")->AddComponent<Lamp>();
    auto* b = host.CreateObject("b")->AddComponent<Lamp>();
    // Held by reference on purpose: the checks below look at the engine's own list as it changes
    // under a reader.
    const std::vector<Component*>& list = engine.Kept(EngineList::Lights);
    ASSERT_EQ(list.size(), 2u);
    // The slot is set to null instead of being erased, so a loop over the list keeps its indices
    // and has to test for null.
    b->SetEnabled(false);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], nullptr);
    // Reading through Kept again closes the hole. Code that holds on to the old reference does not
    // trigger this by itself.
    EXPECT_EQ(engine.Kept(EngineList::Lights).size(), 1u);
}
