// Transform hierarchy and the Euler convention (z, then x, then y).
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;
using Platform::Testing::TestHost;

// Checks rotation conventions and how transforms combine through a hierarchy. This helper compares
// vectors component by component within a tolerance, since products of rotations and scales are
// seldom exact. The rotation tests work on bare quaternions, while the hierarchy tests build
// objects in a host and read poses, paths and active flags straight after each change, with no
// frame stepped.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, YawOfNinetyTurnsForwardToRight) {
    ExpectNear(Quat::Euler(0, 90, 0) * Vectors::Forward, Vectors::Right);
    ExpectNear(Quat::Euler(90, 0, 0) * Vectors::Forward, Vectors::Down);
    ExpectNear(Quat::Euler(0, 0, 90) * Vectors::Right, Vectors::Up);
}

TEST(Transform, EulerAppliesZThenXThenY) {
    Quaternion q = Quat::Euler(30, 40, 50);
    // In a quaternion product the rightmost factor acts first, so this reads z, x, y from right to
    // left.
    Quaternion expected = Quat::AngleAxis(40, Vectors::Up) * Quat::AngleAxis(30, Vectors::Right) *
                          Quat::AngleAxis(50, Vectors::Forward);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1.0f, 1e-6f);
}

TEST(Transform, EulerAnglesRoundTripInZeroTo360) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 100}, {80, 270, 5}, {0, 180, 0}, {45, 359, 359}};
    for (const Vector3& e : cases) {
        Vector3 back = Quat::EulerAngles(Quat::Euler(e));
        Quaternion a = Quat::Euler(e), b = Quat::Euler(back);
        // Compares rotations and not angles, since different Euler triples can describe one
        // rotation: 180 about y equals 180 about x together with 180 about z.
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    ExpectNear(Quat::EulerAngles(Quat::Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
    // Negative angles come back with a full turn added, so -10 reads as 350.
    ExpectNear(Quat::EulerAngles(Quat::Euler(-10, -20, -30)), {350, 340, 330}, 1e-3f);
}

TEST(Transform, WorldPoseComposesThroughParents) {
    TestHost host;
    auto* parent = host.CreateObject("p");
    auto* child = host.CreateObject("c", &parent->GetTransform());
    Transform& p = parent->GetTransform();
    Transform& c = child->GetTransform();
    p.SetPosition({10, 0, 0});
    p.SetEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and moved
    // by the parent to (12, 0, 0).
    ExpectNear(c.Position(), {12, 0, 0});
    ExpectNear(c.Forward(), Vectors::Right);
    ExpectNear(c.LossyScale(), {2, 2, 2});
    c.SetPosition({10, 0, 4});
    // The inverse path: the world offset (0, 0, 4) turns back to (-4, 0, 0), and dividing by the
    // scale of 2 gives -2.
    ExpectNear(c.LocalPosition(), {-2, 0, 0});
    ExpectNear(p.InverseTransformPoint(c.Position()), c.LocalPosition());
}

TEST(Transform, ReparentingKeepsWorldPoseUnlessAsked) {
    TestHost host;
    auto* a = host.CreateObject("a");
    auto* b = host.CreateObject("b");
    a->GetTransform().SetPosition({5, 0, 0});
    b->GetTransform().SetPosition({1, 2, 3});
    b->GetTransform().SetParent(&a->GetTransform());
    ExpectNear(b->GetTransform().Position(), {1, 2, 3});
    // World position less the parent's: (1, 2, 3) - (5, 0, 0).
    ExpectNear(b->GetTransform().LocalPosition(), {-4, 2, 3});
    // Passing false keeps the local pose instead, so the old local position becomes the world
    // position.
    b->GetTransform().SetParent(nullptr, false);
    ExpectNear(b->GetTransform().Position(), {-4, 2, 3});
    EXPECT_THROW(a->GetTransform().SetParent(&a->GetTransform()), InvalidOperationException);
}

TEST(Transform, FindByPathAndSiblingOrder) {
    TestHost host;
    auto* root = host.CreateObject("root");
    auto* x = host.CreateObject("x", &root->GetTransform());
    auto* y = host.CreateObject("y", &x->GetTransform());
    host.CreateObject("z", &root->GetTransform());
    // The path starts below the object searched from, whereas Path includes the root's own name.
    EXPECT_EQ(root->GetTransform().Find("x/y"), &y->GetTransform());
    EXPECT_EQ(root->GetTransform().Find("x/nope"), nullptr);
    EXPECT_EQ(y->Path(), "root/x/y");
    x->GetTransform().SetAsLastSibling();
    // The order was x, z; moving x to the end leaves z at index 0.
    EXPECT_EQ(root->GetTransform().GetChild(1), &x->GetTransform());
}

TEST(Transform, ParentingUnderAnInactiveObjectDeactivatesInHierarchy) {
    TestHost host;
    auto* hidden = host.CreateObject("hidden");
    hidden->SetActive(false);
    auto* o = host.CreateObject("o");
    o->GetTransform().SetParent(&hidden->GetTransform());
    EXPECT_FALSE(o->ActiveInHierarchy());
    o->GetTransform().SetParent(nullptr);
    // The object's own flag was never changed, so leaving the inactive parent is enough to make it
    // active again.
    EXPECT_TRUE(o->ActiveInHierarchy());
}

}  // namespace
