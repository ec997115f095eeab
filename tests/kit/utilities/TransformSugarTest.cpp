// Child access, immediate clearing, and named folders for run-time objects.
#include "kit/utilities/TransformFolders.h"
#include "kit/utilities/TransformSugar.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/host/TestHost.h"

namespace UtilitiesTests {

// Each test builds a small node tree in a fresh TestHost and checks TransformSugar or
// TransformFolders by comparing node pointers, child counts and weak references. The probe reports
// destruction by incrementing an int owned by the test, so its pointer has to be set before the
// object dies. Clearing and destroying are checked without stepping the host, which shows they
// take effect within the call.
struct FolderChildProbe : Platform::Component {
    int* destroyed = nullptr;
    void OnDestroy() override { ++*destroyed; }
};

namespace {
using Platform::SceneObject;
using Platform::Transform;
using Platform::Testing::TestHost;
using Tessel::Utilities::TransformFolders;
using Tessel::Utilities::TransformSugar;

TEST(TransformSugar, ChildListIsACopyInSiblingOrder) {
    TestHost host;
    Transform& root = host.CreateObject("root")->GetTransform();
    Transform& a = host.CreateObject("a", &root)->GetTransform();
    Transform& b = host.CreateObject("b", &root)->GetTransform();
    std::vector<Transform*> children = TransformSugar::GetChildTransforms(root);
    EXPECT_EQ(children, (std::vector<Transform*>{&a, &b}));
    // Emptying the returned vector leaves the node's own two children in place.
    children.clear();
    EXPECT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(TransformSugar::GetLastChild(root), &b);
    EXPECT_EQ(TransformSugar::GetLastChild(a), nullptr);
}

TEST(TransformSugar, ClearChildrenDestroysEveryDirectChildAtOnce) {
    TestHost host;
    int destroyed = 0;
    SceneObject* root = host.CreateObject("root");
    std::vector<Platform::Ref<SceneObject>> kids;
    for (int i = 0; i < 3; ++i) {
        SceneObject* k = host.CreateObject("k", &root->GetTransform());
        k->AddComponent<FolderChildProbe>()->destroyed = &destroyed;
        // Grandchildren carry no probe, so the expected count of 3 comes from the direct children
        // alone.
        host.CreateObject("grandchild", &k->GetTransform());
        kids.emplace_back(k);
    }
    TransformSugar::ClearChildren(root->GetTransform());
    EXPECT_EQ(root->GetTransform().ChildCount(), 0);
    EXPECT_EQ(destroyed, 3);
    for (auto& k : kids) EXPECT_FALSE(k);
    EXPECT_FALSE(root->IsDestroyed());
}

TEST(TransformFolders, GetTwiceInASceneWithoutTheFolderMakesTwoFolders) {
    TestHost host;
    Transform* first = TransformFolders::Get("Projectiles");
    // Both calls ask for the same folder, but a made folder gets the suffix " [created at
    // runtime]", so the second lookup for plain "Projectiles" does not match the first result.
    Transform* second = TransformFolders::Projectiles();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    int named = 0;
    for (Transform* r : host.GetEngine().ActiveScene()->RootTransforms())
        named += r->GetSceneObject()->Name() == "Projectiles [created at runtime]";
    EXPECT_EQ(named, 2);
}

TEST(TransformFolders, AnExistingObjectOfThatNameIsTheFolder) {
    TestHost host;
    SceneObject* parent = host.CreateObject("Level");
    // The object sits below "Level", so the lookup has to reach beyond the scene's root nodes.
    SceneObject* effects = host.CreateObject("Effects", &parent->GetTransform());
    EXPECT_EQ(TransformFolders::Get("Effects"), &effects->GetTransform());
    EXPECT_NE(TransformFolders::Get("Other"), &effects->GetTransform());
}

TEST(TransformFolders, AFolderDestroyedWithItsSceneIsMadeAgain) {
    TestHost host;
    Transform* first = TransformFolders::Get("Projectiles");
    // The weak reference is taken first because the raw pointer dangles once the object is
    // destroyed.
    Platform::Ref<SceneObject> firstObject = first->GetSceneObject();
    Platform::DestroyImmediate(first->GetSceneObject());
    Transform* again = TransformFolders::Get("Projectiles");
    EXPECT_FALSE(firstObject);
    EXPECT_FALSE(again->GetSceneObject()->IsDestroyed());
}

}  // namespace
}  // namespace UtilitiesTests
