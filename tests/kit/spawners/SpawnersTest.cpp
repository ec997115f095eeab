// Spawners, triggers, the array builder, random appliers and child switchers.
#include "kit/spawners/Spawners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/animations/AnimationTypes.h"
#include "kit/behaviours/BehaviourTypes.h"
#include "kit/health/HealthTypes.h"
#include "kit/spawners/Appliers.h"
#include "kit/spawners/SpawnerTypes.h"
#include "kit/pools/PoolTypes.h"
#include "kit/pools/ZellPool.h"
#include "flow/FlowTypes.h"
#include "kit/utilities/UtilitiesTypes.h"
#include "platform/engine/Errors.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Render.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "runtime/RuntimeTypes.h"
#include "tests/host/TestHost.h"

namespace SpawnerTests {
namespace {
using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::TestHost;

// Gives each test a new host with the engine types, the kit types and the tween and physics
// systems the spawners rely on. The helpers below build rows of numbered children and turn their
// on and off states into a short string to compare.
class Spawners : public ::testing::Test {
protected:
    // The type registry is reached through Global() and this runs before every test, so
    // registering the same types repeatedly has to work. The two systems belong to the host's
    // engine and are added anew for each one.
    void SetUp() override {
        Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
        Platform::RegisterPhysicsTypes(reg);
        Platform::RegisterTweenTypes(reg);
        Platform::RegisterUiTypes(reg);
        Platform::RegisterRenderTypes(reg);
        Kavo::Global::RegisterRuntimeTypes(reg);
        Tessel::Utilities::RegisterUtilitiesTypes(reg);
        Kavo::Global::Pool::RegisterPoolTypes(reg);
        Tessel::Animations::RegisterAnimationTypes(reg);
        Tessel::Core::RegisterFlowTypes(reg);
        Tessel::Gameplay::RegisterHealthTypes(reg);
        Tessel::Common::RegisterBehaviourTypes(reg);
        Tessel::Gameplay::RegisterSpawnerTypes(reg);
        host.GetEngine().AddSystem<Platform::TweenManager>();
        host.GetEngine().AddSystem<Platform::PhysicsWorld>();
    }
    // Children are numbered from 1, and OnChildren relies on that last digit.
    SceneObject* WithChildren(const std::string& name, int count) {
        SceneObject* o = host.CreateObject(name);
        for (int i = 0; i < count; ++i) host.CreateObject("Child " + std::to_string(i + 1), &o->GetTransform());
        return o;
    }
    // Joins the last character of each active child's name in sibling order: with only children 4
    // and 5 on, the result is "45". One character per child keeps this clear for up to nine
    // children.
    static std::string OnChildren(SceneObject* o) {
        std::string on;
        for (Platform::Transform* child : o->GetTransform().Children())
            if (child->GetSceneObject()->ActiveSelf()) on += child->GetSceneObject()->Name().back();
        return on;
    }
    // Counts exact name matches in the active scene, adding each comparison as 0 or 1.
    int CountNamed(const std::string& name) {
        int n = 0;
        std::vector<Platform::Transform*> all;
        host.GetEngine().ActiveScene()->ForEachObject([&](SceneObject* o) { n += o->Name() == name; }, true);
        return n;
    }
    TestHost host;
};

TEST_F(Spawners, ANumericActivatorShowsTheFirstOrLastChildrenClampedToWhatItHas) {
    SceneObject* row = WithChildren("Row", 5);
    auto* activator = row->AddComponent<Tessel::NumericSiblingActivator>();
    struct Case {
        bool fromTop;
        int count;
        const char* on;
    };
    // One activator runs through all cases, so each call must also switch off what the last one
    // left on: going from "12" to "45" turns two children off and two on. A count of 9 is limited
    // to the five children there are, and -1 counts as none.
    for (const Case& c : {Case{true, 2, "12"}, Case{false, 2, "45"}, Case{true, 9, "12345"}, Case{true, -1, ""},
                          Case{false, 0, ""}}) {
        activator->_isFromTopToBottom = c.fromTop;
        activator->SetActiveChildrenCount(c.count);
        EXPECT_EQ(OnChildren(row), c.on) << c.count << (c.fromTop ? " from the top" : " from the bottom");
    }
}

TEST_F(Spawners, AFactorSwitcherShowsExactlyTheChildAtItsFraction) {
    SceneObject* row = WithChildren("Stages", 4);
    auto* switcher = row->AddComponent<Tessel::FactorChildSwitcher>();
    // With four children, 0.5 picks the third and 1.0 the fourth, not one past the end. A factor
    // of -3 is held at the first child. NaN needs an answer of its own, since converting it to an
    // integer is undefined in C++; here it gives the first child.
    for (auto [factor, on] : {std::pair{0.0f, "1"}, {0.5f, "3"}, {1.0f, "4"}, {-3.0f, "1"}, {0.99f, "4"}, {NAN, "1"}}) {
        switcher->factor = factor;
        // The field is only set above; the switcher acts on it during the frame.
        host.Step();
        EXPECT_EQ(OnChildren(row), on) << factor;
    }
}

TEST_F(Spawners, ACloneSpawnerCopiesOneOfItsChildrenAtItsPlaceUnrotatedAndNeedsChildren) {
    SceneObject* shelf = host.CreateObject("Shelf");
    shelf->GetTransform().SetPosition({4, 1, 2});
    // The shelf is turned by 45 degrees so that the rotation check means something: the copy is a
    // child of the shelf, yet its world rotation has to be the identity.
    shelf->GetTransform().SetRotation(Platform::Quat::Euler({0, 45, 0}));
    SceneObject* model = host.CreateObject("Box", &shelf->GetTransform());
    model->AddComponent<Platform::MeshRenderer>()->color = Platform::Color::Blue();
    auto* spawner = shelf->AddComponent<Tessel::Gameplay::CloneSpawner>();
    // One frame runs before the first Spawn, so the spawner has started by then.
    host.Step();
    SceneObject* copy = spawner->Spawn();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform().Parent(), &shelf->GetTransform());
    EXPECT_NEAR(Platform::Vec::Distance(copy->GetTransform().Position(), Vector3(4, 1, 2)), 0, 1e-5f);
    EXPECT_NEAR(Platform::Quat::Angle(copy->GetTransform().Rotation(), Platform::Quat::Identity()), 0, 1e-3f);
    // The colour was set on the model after it was created, so finding it on the copy shows that
    // component values are cloned too.
    EXPECT_EQ(copy->GetComponent<Platform::MeshRenderer>()->color, Platform::Color::Blue());
    EXPECT_EQ(spawner->SpawnedCount(), 1);

    // Spawn is not called on this one: the complaint about missing children comes from the frame
    // alone.
    host.CreateObject("Bare")->AddComponent<Tessel::Gameplay::CloneSpawner>();
    host.Step();
    EXPECT_TRUE(host.Logs().Contains("No children in spawner!"));
}

TEST_F(Spawners, ATemplateSpawnerWithoutTemplatesFailsWithTheEmptyListMessage) {
    auto* spawner = host.CreateObject("Spawner")->AddComponent<Tessel::TemplateSpawner>();
    // The error is caught by hand because the test compares its text word for word. ADD_FAILURE
    // marks the case where Spawn returns without throwing.
    try {
        spawner->Spawn();
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "You trying to get random element from null or empty list!");
    }
    // The same spawner is used again after the error: with one template in its list it works, so
    // the failed call left nothing broken behind.
    spawner->_templates = {"Kit/Crate"};
    SceneObject* crate = spawner->Spawn();
    ASSERT_NE(crate, nullptr);
    // The copy is named after the last part of the template path, so "Kit/Crate" gives "Crate".
    EXPECT_EQ(crate->Name(), "Crate");
    EXPECT_EQ(crate->GetTransform().Parent(), spawner->GetTransform());
}

TEST_F(Spawners, APooledTemplateSpawnerHandsOutDespawnedCopiesAgainAtItsPlace) {
    SceneObject* o = host.CreateObject("Dropper");
    o->GetTransform().SetPosition({3, 4, 5});
    auto* spawner = o->AddComponent<Tessel::TemplateSpawner>();
    spawner->_templates = {"Kit/Crate"};
    spawner->_pooled = true;
    SceneObject* first = spawner->Spawn();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTransform().Position(), Vector3(3, 4, 5));
    // The copy goes back to the pool and one frame passes before the next Spawn. The spawner is
    // moved in between, so a reused copy that kept its old place would fail the position check.
    Kavo::Global::Pool::ZellPool::Despawn(first, false);
    host.Step();
    o->GetTransform().SetPosition({-1, 4, 0});
    EXPECT_EQ(spawner->Spawn(), first) << "the pool hands the same copy out again";
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(first->GetTransform().Position(), Vector3(-1, 4, 0));
    // Counts the copies handed out, not the different objects: one object given out twice makes 2.
    EXPECT_EQ(spawner->SpawnedCount(), 2);
    // The pool is used through static calls and is not a member of the fixture, so it is emptied
    // here before this test's host goes away.
    Kavo::Global::Pool::ZellPool::Reset();
}

TEST_F(Spawners, TriggersAskTheSpawnerOnTheirObjectAPoolIncludedAndTheTimedOneOnce) {
    SceneObject* o = host.CreateObject("Dropper");
    auto* spawner = o->AddComponent<Tessel::TemplateSpawner>();
    spawner->_templates = {"Kit/Crate"};
    auto* trigger = o->AddComponent<Tessel::Gameplay::TimeSpawnTrigger>();
    trigger->_delayBetweenSpawns = 0.5f;
    host.Step();
    EXPECT_EQ(trigger->Spawner(), spawner);
    // With a delay of 0.5 seconds nothing may come by 0.4, and one copy must be there by 0.6. Two
    // more seconds add none, which shows that this trigger fires once and does not repeat.
    host.StepSeconds(0.4f);
    EXPECT_EQ(spawner->SpawnedCount(), 0);
    host.StepSeconds(0.2f);
    EXPECT_EQ(spawner->SpawnedCount(), 1);
    host.StepSeconds(2);
    EXPECT_EQ(spawner->SpawnedCount(), 1);

    // The pool takes the spawner's place on this object: the trigger finds it and gets an active
    // object back. No frame runs in between, so Trigger works as soon as the component is added.
    // With nothing to ask on its object, it returns null.
    SceneObject* pooled = host.CreateObject("Pooled");
    auto* pool = pooled->AddComponent<Tessel::Gameplay::ObjectPool>();
    pool->Init("Kit/Crate", 2);
    auto* poolTrigger = pooled->AddComponent<Tessel::Gameplay::SpawnTrigger>();
    SceneObject* first = poolTrigger->Trigger();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(host.CreateObject("Nothing")->AddComponent<Tessel::Gameplay::SpawnTrigger>()->Trigger(), nullptr);
}

TEST_F(Spawners, ATimeSpawnerInASceneLoadedLaterCopiesOnItsFirstFrameThenOncePerSecond) {
    // Three seconds pass before the spawner exists. If it measured its delay from the start of the
    // game, it would have copies to catch up on, and the count of 1 after its first frame would
    // fail.
    host.StepSeconds(3);  // the scene comes up well after the game started
    SceneObject* o = host.CreateObject("Chute");
    o->GetTransform().SetPosition({0, 5, 0});
    // The object stays off while the fields are set, so the spawner only becomes active with its
    // template and delay in place.
    o->SetActive(false);
    auto* spawner = o->AddComponent<Tessel::Gameplay::TimeSpawner>();
    spawner->template_ = "Kit/Crate";
    // Both ends of the range are equal, which takes the chance out of the delay and makes the
    // counts below exact.
    spawner->_delayBetweenSpawns = {1, 1};
    o->SetActive(true);
    host.Step();
    EXPECT_EQ(spawner->SpawnedCount(), 1);
    host.StepSeconds(0.95f);
    EXPECT_EQ(spawner->SpawnedCount(), 1);
    // About 3.05 seconds after the first copy, the ones due at 1, 2 and 3 seconds have been added,
    // which makes four. The 0.95 seconds before stop just short of the second copy.
    host.StepSeconds(2.1f);
    EXPECT_EQ(spawner->SpawnedCount(), 4);
    EXPECT_GE(CountNamed("Crate"), 4);
    // Two seconds would bring two more copies; a disabled spawner must make none.
    spawner->SetEnabled(false);
    host.StepSeconds(2);
    EXPECT_EQ(spawner->SpawnedCount(), 4);
}

TEST_F(Spawners, AnArrayBuildsItsGridAndNothingForZeroOrNegativeCounts) {
    SceneObject* o = host.CreateObject("Grid");
    auto* grid = o->AddComponent<Tessel::ArraySpawner>();
    grid->_templates = {"Kit/Crate"};
    grid->_step = 2;
    // Three by one by two gives six cells. With a step of 2 around the middle, x runs over -2, 0
    // and 2 and z over -1 and 1, so the first child sits at (-2, 0, -1) and the last at (2, 0, 1).
    grid->_count = {3, 1, 2};
    grid->_fromMiddle = true;
    EXPECT_EQ(grid->Rebuild(), 6);
    EXPECT_EQ(o->GetTransform().ChildCount(), 6);
    EXPECT_EQ(o->GetTransform().GetChild(0)->LocalPosition(), Vector3(-2, 0, -1));
    EXPECT_EQ(o->GetTransform().GetChild(5)->LocalPosition(), Vector3(2, 0, 1));
    // A count of 0.5 on one axis is cut down to zero, not rounded up, so the whole grid is empty,
    // just as with 0 and -3.
    for (Vector3 count : {Vector3{0, 1, 1}, Vector3{-3, 1, 1}, Vector3{2, 1, 0.5f}}) {
        grid->_count = count;
        EXPECT_EQ(grid->Rebuild(), 0);
    }
    // A frame runs before the children are counted, so removals that wait for the end of a frame
    // are included.
    host.Step();
    EXPECT_EQ(o->GetTransform().ChildCount(), 0) << "a rebuild removes what was built before";
    // 100 by 100 by 1 is 10000 cells, above the limit of 4096. The grid is refused as a whole with
    // a message, not cut down to the limit.
    grid->_count = {100, 100, 1};
    EXPECT_EQ(grid->Rebuild(), 0);
    EXPECT_TRUE(host.Logs().Contains("is more than 4096"));
}

TEST_F(Spawners, RandomAppliersStayInsideTheirRanges) {
    // The values are random, so fifty objects are tried and the test checks bounds, not exact
    // results.
    for (int i = 0; i < 50; ++i) {
        SceneObject* o = host.CreateObject("Thing");
        o->GetTransform().SetLocalScale({2, 2, 2});
        // Switched off until all three appliers have their settings, so that none of them acts on
        // default values.
        o->SetActive(false);
        auto* scale = o->AddComponent<Tessel::Gameplay::RandomScaleApplier>();
        scale->_scaleRange = {0.8f, 1.2f};
        scale->_isRelative = true;
        auto* swift = o->AddComponent<Tessel::Gameplay::RandomSwiftApplier>();
        swift->_amplitude = 1;
        swift->_axes = {1, 0, 2};
        auto* turn = o->AddComponent<Tessel::Gameplay::RandomRotationApplier>();
        turn->_amplitude = 30;
        turn->_axes = {0, 1, 0};
        o->SetActive(true);
        host.Step();
        // The range is relative to the scale of 2 already there: 0.8 gives 1.6 and 1.2 gives 2.4.
        // One factor serves all axes, hence x equal to z.
        const Vector3 s = o->GetTransform().LocalScale();
        EXPECT_GE(s.x, 1.6f);
        EXPECT_LE(s.x, 2.4f);
        EXPECT_EQ(s.x, s.z);
        // Each axis limit is the amplitude times the axis weight: 1 on x, 0 on y and 2 on z. A
        // weight of zero must leave y exactly untouched.
        const Vector3 p = o->GetTransform().Position();
        EXPECT_LE(std::fabs(p.x), 1);
        EXPECT_EQ(p.y, 0);
        EXPECT_LE(std::fabs(p.z), 2);
        // The small extra above 30 degrees allows for rounding when the angle is worked out from
        // the rotation.
        EXPECT_LE(Platform::Quat::Angle(o->GetTransform().Rotation(), Platform::Quat::Identity()), 30.01f);
        Platform::Destroy(o);
    }
}

TEST_F(Spawners, ForcesAndExplosionsPushBodies) {
    SceneObject* ball = host.CreateObject("Ball");
    ball->AddComponent<Platform::SphereCollider>();
    auto* body = ball->AddComponent<Platform::Rigidbody>();
    // Gravity is off so that the applied force is the only thing moving the body. That is what
    // allows the exact zero check on the y velocity.
    body->useGravity = false;
    auto* forces = ball->AddComponent<Tessel::Gameplay::RandomForcesApplier>();
    forces->_forceRange = 5;
    forces->_forceAxes = {1, 0, 0};
    host.Step(2);
    // Only the size of the velocity is checked, since the random force may point either way along
    // x.
    EXPECT_GT(std::fabs(body->Velocity().x), 0);
    EXPECT_EQ(body->Velocity().y, 0);

    SceneObject* pile = host.CreateObject("Pile");
    SceneObject* piece = host.CreateObject("Piece", &pile->GetTransform());
    // One unit along x from the pile's centre and well inside the radius of 5, so a push away from
    // the centre has to give a positive x velocity.
    piece->GetTransform().SetPosition({1, 0, 0});
    piece->AddComponent<Platform::BoxCollider>();
    auto* pieceBody = piece->AddComponent<Platform::Rigidbody>();
    pieceBody->useGravity = false;
    // The blast is set up while the pile is off and goes off once the pile is switched on, so
    // force and radius have to be filled in before that.
    pile->SetActive(false);
    auto* blast = pile->AddComponent<Tessel::ExplosionForceApplier>();
    blast->_force = {50, 50};
    blast->_radius = {5, 5};
    pile->SetActive(true);
    host.Step(2);
    EXPECT_GT(pieceBody->Velocity().x, 0) << "pushed away from the pile's centre";
}

TEST_F(Spawners, MaterialsChildSwitchersAndBodyHandlers) {
    Platform::Material red, teal;
    red.color = Platform::Color::Red();
    teal.color = {0, 0.7f, 0.6f, 1};
    SceneObject* box = host.CreateObject("Box");
    auto* renderer = box->AddComponent<Platform::MeshRenderer>();
    box->AddComponent<Tessel::RandomMaterialApplier>()->_materials = {&red, &teal};
    host.Step();
    EXPECT_TRUE(renderer->color == red.color || renderer->color == teal.color);
    bool sawBoth[2] = {false, false};
    // Each press of F picks a material again. If both are equally likely, forty presses in a row
    // showing one colour is a chance of 2 in 2 to the power of 40, so a failure here points to the
    // picking and not to luck.
    for (int i = 0; i < 40; ++i) {
        host.PressKey(Platform::KeyCode::F);
        host.Step();
        sawBoth[renderer->color == red.color ? 0 : 1] = true;
    }
    EXPECT_TRUE(sawBoth[0] && sawBoth[1]);

    SceneObject* hats = WithChildren("Hats", 3);
    auto* switcher = hats->AddComponent<Tessel::RandomChildrenSwitcher>();
    host.Step();
    EXPECT_EQ(OnChildren(hats).size(), 1u);
    ASSERT_NE(switcher->ActiveChild(), nullptr);
    EXPECT_TRUE(switcher->ActiveChild()->ActiveSelf());

    SceneObject* tower = WithChildren("Tower", 4);
    std::vector<Platform::Rigidbody*> bodies;
    for (Platform::Transform* child : tower->GetTransform().Children()) {
        child->GetSceneObject()->AddComponent<Platform::BoxCollider>();
        bodies.push_back(child->GetSceneObject()->AddComponent<Platform::Rigidbody>());
    }
    // The tower is off while the handler gets its list of bodies. Switching it on makes all of
    // them kinematic at once, with no frame in between.
    tower->SetActive(false);
    auto* handler = tower->AddComponent<Tessel::ChildNumericPhysicsBodyHandler>();
    handler->_children.assign(bodies.begin(), bodies.end());
    handler->_isFromTop = true;
    tower->SetActive(true);
    for (auto* b : bodies) EXPECT_TRUE(b->isKinematic);
    int touched = 0;
    // With _isFromTop set, the bodies freed are the last ones in the list: a count of 2 out of
    // four releases indices 2 and 3. The callback runs once for each of the two.
    handler->SetNonKinematicCount(2, [&](Platform::Rigidbody*) { ++touched; });
    EXPECT_EQ(touched, 2);
    EXPECT_TRUE(bodies[0]->isKinematic);
    EXPECT_TRUE(bodies[1]->isKinematic);
    EXPECT_FALSE(bodies[2]->isKinematic);
    EXPECT_FALSE(bodies[3]->isKinematic);
    // A negative count must be tolerated, and 99 is limited to the four bodies there are, which
    // frees them all.
    handler->SetNonKinematicCount(-5);
    handler->_isFromTop = false;
    handler->SetNonKinematicCount(99);
    for (auto* b : bodies) EXPECT_FALSE(b->isKinematic);

    auto* colliders = tower->AddComponent<Tessel::SwitchCollidersForChildren>();
    // The flag alone changes nothing: SwitchColliders applies it to the children's colliders.
    colliders->_isOn = false;
    colliders->SwitchColliders();
    for (Platform::Transform* child : tower->GetTransform().Children())
        EXPECT_FALSE(child->GetSceneObject()->GetComponent<Platform::BoxCollider>()->Enabled());
}

}  // namespace
}  // namespace SpawnerTests
