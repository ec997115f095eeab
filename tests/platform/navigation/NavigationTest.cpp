// Navigation meshes baked from static colliders, paths, unreachable and off-mesh destinations, and a
// crowd of agents that make way for each other.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;

// A 30 x 30 floor with its top at y = 0; walls and agents are added per test.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        host.GetEngine().AddSystem<PhysicsWorld>();
        Box("floor", {0, -0.5f, 0}, {30, 1, 30});
        surface = host.CreateObject("surface")->AddComponent<NavMeshSurface>();
    }
    SceneObject* Box(const char* name, const Vector3& at, const Vector3& size) {
        SceneObject* o = host.CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    NavMeshAgent* Agent(const Vector3& at, float speed = 3.5f) {
        SceneObject* o = host.CreateObject("agent");
        o->GetTransform().SetPosition(at);
        auto* a = o->AddComponent<NavMeshAgent>();
        a->speed = speed;
        a->acceleration = 20;
        return a;
    }
    static Vector3 At(const NavMeshAgent* a) { return a->GetTransform()->Position(); }
    // Steps until every agent has arrived (not pending, within its stopping distance) or `frames` ran out.
    int WalkAll(const std::vector<NavMeshAgent*>& agents, int frames) {
        for (int i = 0; i < frames; ++i) {
            host.Step();
            bool all = true;
            for (NavMeshAgent* a : agents)
                all = all && !a->PathPending() && a->RemainingDistance() <= std::max(a->stoppingDistance, 0.1f);
            if (all) return i + 1;
        }
        return -1;
    }

    Testing::TestHost host;
    NavMeshSurface* surface = nullptr;
};

TEST_F(Navigation, BakesTheFloorOfStaticCollidersAndSnapsPointsToIt) {
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_TRUE(surface->HasData());
    EXPECT_GT(NavigationSystem::Current()->PolygonCount(), 0);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({3, 2, 4}, hit, 3));
    EXPECT_NEAR(hit.position.x, 3, 1e-3f);
    EXPECT_NEAR(hit.position.y, 0, 0.15f);
    EXPECT_NEAR(hit.position.z, 4, 1e-3f);
    // The walls are eroded by the agent radius: the edge of the floor is 0.5 in.
    ASSERT_TRUE(NavMesh::SamplePosition({15, 0, 0}, hit, 2));
    EXPECT_GT(hit.position.x, 14.0f);
    EXPECT_LE(hit.position.x, 14.5f);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 40}, hit, 3));
    EXPECT_FALSE(hit.hit);
}

TEST_F(Navigation, WhatCountsAsGeometryFollowsBodiesTriggersAndMarks) {
    // A dynamic body's box, a trigger and an ignored box leave the floor under them walkable; a box
    // marked not walkable and a plain static one cut holes into it.
    Box("crate", {-8, 0.5f, 0}, {2, 1, 2})->AddComponent<Rigidbody>();
    Box("zone", {-4, 0.5f, 0}, {2, 1, 2})->GetComponent<BoxCollider>()->isTrigger = true;
    Box("ignored", {0, 0.5f, 0}, {2, 1, 2})->AddComponent<NavMeshSource>()->mode = NavMeshSourceMode::Ignore;
    SceneObject* blocked = Box("blocked", {4, 0.05f, 0}, {2, 0.1f, 2});
    blocked->AddComponent<NavMeshSource>()->mode = NavMeshSourceMode::NotWalkable;
    Box("pillar", {8, 1, 0}, {2, 2, 2});
    // A mesh renderer counts only when marked: this plane is a floor of its own far away.
    SceneObject* far = host.CreateObject("far");
    far->GetTransform().SetPosition({0, 0, 40});
    far->AddComponent<MeshRenderer>()->mesh = PrimitiveType::Plane;
    SceneObject* unmarked = host.CreateObject("unmarked");
    unmarked->GetTransform().SetPosition({0, 0, -40});
    unmarked->AddComponent<MeshRenderer>()->mesh = PrimitiveType::Plane;
    far->AddComponent<NavMeshSource>();
    ASSERT_TRUE(surface->BuildNavMesh());

    struct Case {
        Vector3 point;
        bool onFloor;
    } cases[] = {{{-8, 0, 0}, true}, {{-4, 0, 0}, true}, {{0, 0, 0}, true}, {{4, 0, 0}, false},
                 {{8, 0, 0}, false}, {{0, 0, 40}, true}, {{0, 0, -40}, false}};
    for (const Case& c : cases) {
        NavMeshHit hit;
        const bool found = NavMesh::SamplePosition(c.point, hit, 0.3f);
        EXPECT_EQ(found, c.onFloor) << c.point.x << ", " << c.point.z;
    }
    // The pillar's top is an island smaller than the smallest region kept: nobody is put up there.
    NavMeshHit top;
    ASSERT_TRUE(NavMesh::SamplePosition({8, 2.2f, 0}, top, 3));
    EXPECT_LT(top.position.y, 0.2f);
}

TEST_F(Navigation, AnAgentWalksAroundAWallToItsDestination) {
    Box("wall", {0, 1, -2}, {1, 2, 16});  // from z = -10 to z = 6
    NavMeshAgent* a = Agent({-5, 0, 0});
    host.Step();
    ASSERT_TRUE(a->IsOnNavMesh());

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_GT(path.corners[1].z, 6.0f);  // round the wall's open end

    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    EXPECT_TRUE(a->PathPending());
    host.Step();
    EXPECT_FALSE(a->PathPending());
    EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_GT(a->RemainingDistance(), 16.0f);  // much longer than the 10 units straight through
    bool throughWall = false;
    int frames = 0;
    for (; frames < 75 * 15 && a->RemainingDistance() > 0.1f; ++frames) {
        host.Step();
        const Vector3 p = At(a);
        throughWall = throughWall || (std::fabs(p.x) < 0.5f && p.z < 6.0f);
    }
    EXPECT_FALSE(throughWall);
    EXPECT_LT(frames, 75 * 15);
    EXPECT_NEAR(At(a).x, 5, 0.1f);
    EXPECT_NEAR(At(a).z, 0, 0.1f);
    EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_LT(Vec::Magnitude(a->Velocity()), 0.5f);
}

TEST_F(Navigation, UnreachableAndOffMeshDestinationsFailClearly) {
    // A closed room in the corner: its floor is baked, but no way leads in.
    Box("north", {10, 1, 13}, {6, 2, 0.5f});
    Box("south", {10, 1, 7}, {6, 2, 0.5f});
    Box("east", {13, 1, 10}, {0.5f, 2, 6});
    Box("west", {7, 1, 10}, {0.5f, 2, 6});
    NavMeshAgent* a = Agent({-5, 0, -5});
    host.Step();

    ASSERT_TRUE(a->SetDestination({10, 0, 10}));
    const int frames = WalkAll({a}, 75 * 20);
    ASSERT_GT(frames, 0) << "the agent never came to rest";
    EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_TRUE(a->HasPath());
    // It stands at the reachable point nearest the room's middle: just outside a wall.
    EXPECT_LT(Vec::Distance(At(a), {10, 0, 10}), 4.5f);
    EXPECT_GT(Vec::Distance(At(a), {10, 0, 10}), 3.0f);

    struct Case {
        const char* what;
        Vector3 target;
    } offMesh[] = {{"far beyond the floor", {0, 0, 60}}, {"high above it", {0, 40, 0}},
                   {"not a number", {std::numeric_limits<float>::quiet_NaN(), 0, 0}}};
    for (const Case& c : offMesh) {
        a->SetDestination({0, 0, 0});
        EXPECT_FALSE(a->SetDestination(c.target)) << c.what;
        EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathInvalid) << c.what;
        EXPECT_FALSE(a->HasPath()) << c.what;
        EXPECT_EQ(a->RemainingDistance(), 0.0f) << c.what;
        const Vector3 before = At(a);
        host.Step(60);
        EXPECT_LT(Vec::Distance(At(a), before), 1.0f) << c.what << ": the agent should brake, not wander";
    }
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {0, 0, 60}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {10, 0, 10}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

TEST_F(Navigation, AgentsMakeWayForEachOtherInsteadOfWalkingThrough) {
    // Two head-on pairs and a ring of six heading for the opposite side.
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> goals;
    auto add = [&](Vector3 from, Vector3 to) {
        agents.push_back(Agent(from));
        goals.push_back(to);
    };
    add({-6, 0, -8}, {6, 0, -8});
    add({6, 0, -8}, {-6, 0, -8});
    for (int i = 0; i < 6; ++i) {
        const float angle = static_cast<float>(i) * Mathf::PI / 3;
        const Vector3 p(std::cos(angle) * 6, 0, 4 + std::sin(angle) * 6);
        add(p, Vector3(0, 0, 8) - (p - Vector3(0, 0, 4)) + Vector3(0, 0, 0));
    }
    host.Step();
    for (std::size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->SetDestination(goals[i]));
    float closest = 1e9f;
    int frames = 0;
    for (; frames < 75 * 20; ++frames) {
        host.Step();
        for (std::size_t i = 0; i < agents.size(); ++i)
            for (std::size_t j = i + 1; j < agents.size(); ++j) {
                const Vector3 d = At(agents[i]) - At(agents[j]);
                closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
            }
        bool all = true;
        for (NavMeshAgent* a : agents) all = all && a->RemainingDistance() <= 0.3f;
        if (all) break;
    }
    EXPECT_LT(frames, 75 * 20) << "the crowd did not get through";
    EXPECT_GT(closest, 0.8f) << "two agents of radius 0.5 came " << closest << " apart";

    // Without avoidance the same head-on pair walks straight into each other.
    NavMeshAgent* left = Agent({-6, 0, -12});
    NavMeshAgent* right = Agent({6, 0, -12});
    left->obstacleAvoidanceType = right->obstacleAvoidanceType = ObstacleAvoidanceType::NoObstacleAvoidance;
    host.Step();
    left->SetDestination({6, 0, -12});
    right->SetDestination({-6, 0, -12});
    float worst = 1e9f;
    for (int i = 0; i < 75 * 5; ++i) {
        host.Step();
        worst = std::min(worst, std::fabs(At(left).z - At(right).z) + std::fabs(At(left).x - At(right).x));
    }
    EXPECT_GT(closest, worst);
}

TEST_F(Navigation, StoppingDistanceStopsAndIsStoppedHoldsThePath) {
    NavMeshAgent* a = Agent({-8, 0, 0});
    a->stoppingDistance = 2;
    host.Step();
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    host.Step(30);
    a->SetIsStopped(true);
    host.Step(60);
    const Vector3 held = At(a);
    host.Step(30);
    EXPECT_LT(Vec::Distance(At(a), held), 0.01f);
    EXPECT_TRUE(a->HasPath());
    EXPECT_NEAR(a->RemainingDistance(), 8 - held.x, 0.1f);
    a->SetIsStopped(false);
    ASSERT_GT(WalkAll({a}, 75 * 10), 0);
    host.Step(30);  // brakes, then stands
    EXPECT_NEAR(At(a).x, 6, 0.35f);
    EXPECT_LE(a->RemainingDistance(), 2.05f);
    EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(Navigation, WarpsAndTeleportsPutTheAgentOnTheMesh) {
    NavMeshAgent* a = Agent({0, 3, 0});  // above the floor: snapped down onto it
    a->baseOffset = 1;
    host.Step();
    EXPECT_NEAR(At(a).y, 1, 0.15f);
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    ASSERT_TRUE(a->Warp({-10, 0, 5}));
    EXPECT_FALSE(a->HasPath());
    EXPECT_NEAR(At(a).x, -10, 1e-3f);
    EXPECT_NEAR(At(a).z, 5, 1e-3f);
    EXPECT_FALSE(a->Warp({0, 0, 50}));
    EXPECT_NEAR(At(a).x, -10, 1e-3f);
    // Moving the object by hand keeps the destination and walks on from there.
    ASSERT_TRUE(a->SetDestination({10, 1, 5}));
    host.Step(5);
    a->GetTransform()->SetPosition({5, 1, 5});
    host.Step();
    EXPECT_NEAR(At(a).x, 5, 0.2f);
    ASSERT_GT(WalkAll({a}, 75 * 5), 0);
    EXPECT_NEAR(At(a).x, 10, 0.1f);
}

TEST_F(Navigation, AgentsWaitForTheMeshAndLeaveTheCrowdWhenDisabled) {
    // Agents made before any bake join the crowd at the frame's first phase.
    NavMeshAgent* a = Agent({0, 0, 0});
    NavMeshAgent* b = Agent({2, 0, 0});
    EXPECT_FALSE(a->IsOnNavMesh());
    host.Step();
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_EQ(NavigationSystem::Current()->AgentCount(), 2);
    b->SetEnabled(false);
    EXPECT_EQ(NavigationSystem::Current()->AgentCount(), 1);
    EXPECT_FALSE(b->SetDestination({5, 0, 0}));
    // Rebaking with a new wall keeps the enabled agent on the mesh with its destination.
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    Box("wall", {5, 1, 0}, {1, 2, 10});
    ASSERT_TRUE(surface->BuildNavMesh());
    host.Step();
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_TRUE(a->HasPath());
    EXPECT_GT(a->RemainingDistance(), 12.0f);
    // Without a surface there is no mesh: agents stand and queries find nothing.
    host.GetEngine().DestroyImmediate(surface->GetSceneObject());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5));
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_FALSE(a->SetDestination({3, 0, 0}));
    host.Step(5);
}

TEST_F(Navigation, AFloorTooSmallForTheAgentsBakesNothingAndSaysWhy) {
    host.GetEngine().DestroyImmediate(host.GetEngine().FindObject("floor"));
    Box("ledge", {0, -0.5f, 0}, {0.6f, 1, 0.6f});
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_EQ(host.Logs().Count(LogLevel::Error, "NavMeshSurface 'surface'"), 1);
    EXPECT_FALSE(NavMesh::IsBuilt());
}

}  // namespace
