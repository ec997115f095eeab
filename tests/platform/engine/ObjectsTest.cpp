// Handles and lookups.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;
using Platform::Testing::TestHost;

// Checks how handles and component lookups behave as objects are made, switched off and destroyed.
// Empty component types form a small inheritance chain plus one unrelated type, so a lookup by
// base type can be told from an exact match. Each test builds a hierarchy in its own host, and
// steps a frame where a destruction has to take effect.
struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};

TEST(Handles, ReadAbsentAfterDestroyAndNeverMatchANewObjectInTheSameSlot) {
    TestHost host;
    auto* o = host.CreateObject("a");
    auto* c = o->AddComponent<Base>();
    Ref<SceneObject> ro(o);
    Ref<Base> rc(c);
    EXPECT_EQ(ro.Get(), o);
    EXPECT_EQ(rc.Get(), c);
    Destroy(o);
    host.Step();
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    EXPECT_EQ(rc.Get(), nullptr);
    // The slot is reused; the old handle must still read absent.
    auto* fresh = host.CreateObject("b");
    EXPECT_FALSE(ro);
    EXPECT_TRUE(Ref<SceneObject>(fresh));
}

// Objects and their components draw on the same set of ids, so an object's id differs from its
// component's too.
TEST(Handles, InstanceIdsAreUnique) {
    TestHost host;
    auto* a = host.CreateObject("a");
    auto* b = host.CreateObject("b");
    auto* c = a->AddComponent<Base>();
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
    EXPECT_NE(a->GetInstanceID(), c->GetInstanceID());
}

TEST(Lookups, MatchDerivedTypesOnTheObjectChildrenAndParents) {
    TestHost host;
    auto* root = host.CreateObject("root");
    auto* mid = host.CreateObject("mid", &root->GetTransform());
    auto* leaf = host.CreateObject("leaf", &mid->GetTransform());
    auto* d = leaf->AddComponent<Derived>();
    auto* o = root->AddComponent<Other>();
    EXPECT_EQ(leaf->GetComponent<Base>(), d);
    EXPECT_EQ(root->GetComponentInChildren<Base>(), d);
    EXPECT_EQ(leaf->GetComponentInParent<Other>(), o);
    // The search upwards does not look below its starting object, so the component on the leaf is
    // not found from the root.
    EXPECT_EQ(root->GetComponentInParent<Base>(), nullptr);
    EXPECT_EQ(mid->GetComponent<Base>(), nullptr);
}

TEST(Lookups, InactiveObjectsAreSkippedUnlessIncluded) {
    TestHost host;
    auto* root = host.CreateObject("root");
    auto* child = host.CreateObject("child", &root->GetTransform());
    auto* c = child->AddComponent<Base>();
    child->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Base>(), nullptr);
    // The argument asks for inactive objects as well.
    EXPECT_EQ(root->GetComponentInChildren<Base>(true), c);
    EXPECT_TRUE(FindObjectsOfType<Base>().empty());
    auto all = FindObjectsOfType<Base>(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], c);
}

TEST(Lookups, SceneWideOrderIsDepthFirstInHierarchyOrder) {
    TestHost host;
    auto* a = host.CreateObject("a");
    auto* b = host.CreateObject("b");
    auto* a1 = host.CreateObject("a1", &a->GetTransform());
    // Components are added in the reverse of the expected order, so the result must come from the
    // hierarchy and not from the order of creation.
    auto* cb = b->AddComponent<Base>();
    auto* ca1 = a1->AddComponent<Derived>();
    auto* ca = a->AddComponent<Base>();
    auto all = FindObjectsOfType<Base>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], ca);
    EXPECT_EQ(all[1], ca1);
    EXPECT_EQ(all[2], cb);
    EXPECT_EQ(FindObjectOfType<Base>(), ca);
}

TEST(Lookups, DestroyedButNotYetFreedComponentsAreStillFoundUntilEndOfFrame) {
    TestHost host;
    auto* o = host.CreateObject("a");
    auto* c = o->AddComponent<Base>();
    Destroy(c);
    // Destroy merely marks the component, and lookups go on returning it until the frame ends.
    EXPECT_EQ(o->GetComponent<Base>(), c);
    host.Step();
    EXPECT_EQ(o->GetComponent<Base>(), nullptr);
}

}  // namespace
