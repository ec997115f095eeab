// Per-axis access to a node's vectors through a getter and a setter.
#include "kit/utilities/Vector3ClassSugar.h"

#include <gtest/gtest.h>

#include "platform/physics/Physics.h"
#include "tests/host/TestHost.h"

namespace UtilitiesTests {
namespace {
using Platform::Transform;
using Platform::Vector3;
using Platform::Testing::TestHost;
using Tessel::Utilities::Vector3ClassSugar;

// Each test takes a view from Vector3ClassSugar, writes one axis through it and reads the result
// back from the Transform or Rigidbody itself. A view holds its target rather than a copy of the
// vector, so reads follow later changes to the node. The last two tests show the cost of that: a
// null target fails when the view is made, and a destroyed one fails at the next read or write.
TEST(Vector3ClassSugar, WritingOneAxisKeepsTheOtherTwo) {
    TestHost host;
    Transform& parent = host.CreateObject("parent")->GetTransform();
    Transform& node = host.CreateObject("node", &parent)->GetTransform();
    parent.SetPosition({10, 0, 0});
    node.SetLocalPosition({1, 2, 3});
    auto world = Vector3ClassSugar::Position(&node);
    // The parent adds its offset: 10 + 1 = 11.
    EXPECT_FLOAT_EQ(world.x(), 11.0f);
    world.SetY(-5);
    EXPECT_EQ(node.Position(), (Vector3{11, -5, 3}));
    auto local = Vector3ClassSugar::LocalPosition(&node);
    local.SetX(0);
    EXPECT_EQ(node.LocalPosition(), (Vector3{0, -5, 3}));
    // The world view was made before the local write, yet it reads the new value: 10 + 0 = 10.
    EXPECT_FLOAT_EQ(world.x(), 10.0f);
}

TEST(Vector3ClassSugar, EulerViewsTurnTheNode) {
    TestHost host;
    Transform& node = host.CreateObject("node")->GetTransform();
    auto euler = Vector3ClassSugar::Euler(&node);
    euler.SetY(90);
    // A yaw of 90 degrees turns forward from +z to +x, and 180 below turns it to -z.
    EXPECT_NEAR(node.Forward().x, 1.0f, 1e-5f);
    EXPECT_NEAR(euler.y(), 90.0f, 1e-3f);
    auto localEuler = Vector3ClassSugar::LocalEuler(&node);
    localEuler.SetY(180);
    EXPECT_NEAR(node.Forward().z, -1.0f, 1e-5f);
}

TEST(Vector3ClassSugar, AMissingTargetFailsNamingTarget) {
    TestHost host;
    try {
        Vector3ClassSugar::Position(nullptr);
        FAIL() << "expected a null-reference error";
    } catch (const Platform::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "target");
    }
    Platform::SceneObject* o = host.CreateObject("o");
    auto view = Vector3ClassSugar::LocalPosition(&o->GetTransform());
    Platform::DestroyImmediate(o);
    // The view outlives its node, so both directions of access have to notice the destruction.
    EXPECT_THROW(view.x(), Platform::NullReferenceException);
    EXPECT_THROW(view.SetZ(1), Platform::NullReferenceException);
}

TEST(Vector3ClassSugar, VelocityViewWritesOneAxisOfTheBody) {
    TestHost host;
    host.GetEngine().AddSystem<Platform::PhysicsWorld>();
    Platform::SceneObject* o = host.CreateObject("car");
    o->AddComponent<Platform::BoxCollider>();
    auto* body = o->AddComponent<Platform::Rigidbody>();
    body->useGravity = false;
    body->SetVelocity({1, 2, 3});
    auto velocity = Vector3ClassSugar::Velocity(body);
    velocity.SetZ(9);
    EXPECT_EQ(body->Velocity(), (Vector3{1, 2, 9}));
    EXPECT_FLOAT_EQ(velocity.y(), 2.0f);
    EXPECT_THROW(Vector3ClassSugar::Velocity(nullptr), Platform::NullReferenceException);
    // Destroying just the body, with its object still alive, is enough to invalidate the view.
    Platform::DestroyImmediate(body);
    EXPECT_THROW(velocity.x(), Platform::NullReferenceException);
}

}  // namespace
}  // namespace UtilitiesTests
