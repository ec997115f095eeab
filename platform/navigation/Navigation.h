#pragma once
// Navigation meshes and the agents that walk them, on Recast (baking) and Detour (paths, crowd
// steering); both libraries stay inside platform/navigation's .cpp files.
//
// How the pieces meet (the one place this is written down):
//  - A NavMeshSurface describes the agents its mesh is for (radius, height, climb, slope) and the voxel
//    sizes. The NavigationSystem bakes the mesh of the first enabled surface when a scene has loaded,
//    and otherwise when it is first needed (a query, an agent's destination, the frame's first phase),
//    so a scene built in code has its mesh before any Start. BuildNavMesh() bakes again at once.
//  - Geometry: every solid collider without a body (no Rigidbody on its object or a parent, not a
//    trigger, not a character controller) on a layer of the surface's mask, and the mesh renderers of
//    objects marked with a NavMeshSource in Include mode. The nearest NavMeshSource at or above an object
//    decides for it: Ignore leaves it out, NotWalkable keeps it as an obstacle nobody stands on.
//    With collectObjects = Children only the surface's own object and those below it count.
//  - Agents are moved by one Detour crowd (path following, steering, avoidance of each other) in phase 6
//    of the frame (after Update and the tasks, before LateUpdate) by the frame's delta time. An agent
//    joins the crowd when enabled and leaves it when disabled; one whose transform was moved by anyone
//    else is warped to the new place. Rebaking puts every enabled agent back where it stands and
//    repeats its destination.
//  - Destinations and warps search the mesh within kSearchDistance of the point asked; with nothing
//    there the call returns false and the path status reads PathInvalid. A destination the agent cannot
//    reach (a closed room, another island) gives a PathPartial path to the reachable point nearest it.
//    Path searches are bounded by Detour's node pools, so no request can hang a frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"  // Required for: Component, the base of surfaces and agents
#include "platform/engine/Engine.h"     // Required for: EngineSystem
#include "platform/engine/Math.h"       // Required for: Vector3

namespace Platform {

class TypeRegistry;
class NavMeshAgent;
class NavMeshSurface;
namespace Detail {
struct NavWorld;
struct NavAccess;
}  // namespace Detail

// Which objects a surface bakes from.
enum class CollectObjects { All, Children };

// How a marked object (and everything below it, up to the next mark) takes part in baking.
enum class NavMeshSourceMode {
    Include,      // its colliders and its mesh renderers are walkable geometry
    Ignore,       // none of it counts
    NotWalkable,  // its colliders and mesh renderers block, but nobody stands on them
};

class NavMeshSource : public Component {
public:
    NavMeshSourceMode mode = NavMeshSourceMode::Include;
};

// The mesh's baking settings; agent sizes in world units, slope in degrees.
class NavMeshSurface : public Component {
public:
    float agentRadius = 0.5f;    // walls are kept this far from every walkable edge
    float agentHeight = 2.0f;    // lowest ceiling an agent passes under
    float agentMaxClimb = 0.4f;  // highest step an agent walks up
    float agentMaxSlope = 45.0f;
    float cellSize = 0.2f;    // horizontal voxel size; smaller is finer and slower to bake
    float cellHeight = 0.1f;  // vertical voxel size
    float minRegionArea = 2.0f;  // islands smaller than this (square units) are dropped (box tops, ledges)
    CollectObjects collectObjects = CollectObjects::All;
    int layerMask = -1;  // layers whose objects count as geometry

    void OnEnable() override;
    void OnDisable() override;

    // Bakes now from the current geometry; false (logged) when there is none or the bake failed. Agents
    // on the previous mesh are put on the new one.
    bool BuildNavMesh();
    // Removes this surface's mesh; agents stop until a mesh is baked again.
    void RemoveData();
    bool HasData() const;
};

// A point found on the mesh.
struct NavMeshHit {
    Vector3 position{0, 0, 0};
    float distance = 0;  // from the point asked about
    bool hit = false;
};

enum class NavMeshPathStatus {
    PathComplete,  // leads to the destination
    PathPartial,   // leads to the reachable point nearest the destination
    PathInvalid,   // no path: no mesh near the destination or the agent, or the search failed
};

struct NavMeshPath {
    std::vector<Vector3> corners;  // from the start to the end, both included
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
};

// Queries against the current engine's mesh. Without one they find nothing and return false.
class NavMesh {
public:
    // Points farther than this from the mesh count as off it, for destinations and warps.
    static constexpr float kSearchDistance = 5.0f;
    static constexpr int AllAreas = -1;

    // Nearest point of the mesh within maxDistance of `source`.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
    // A path of corners between two points (each snapped to the mesh within kSearchDistance); true when
    // the path is complete or partial.
    static bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path, int areaMask = AllAreas);
    // Walks the mesh surface in a straight line; true when an edge of the mesh blocks the way, with the
    // point where it does in `hit`; false when `to` is reached (hit then holds `to` on the mesh).
    static bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask = AllAreas);
    static bool IsBuilt();
};

// How carefully an agent steers around other agents.
enum class ObstacleAvoidanceType { NoObstacleAvoidance, LowQuality, MedQualityObstacleAvoidance, GoodQuality, HighQuality };

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;         // top speed, units per second
    float angularSpeed = 120.0f;  // turning toward the velocity, degrees per second
    float acceleration = 8.0f;  // units per second squared, speeding up and braking
    float stoppingDistance = 0.0f;  // stops this far (along the path) from the destination
    float radius = 0.5f;        // for avoiding other agents
    float height = 2.0f;
    float baseOffset = 0.0f;    // height of the object's origin above the mesh surface
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQuality;
    int areaMask = NavMesh::AllAreas;
    bool updatePosition = true;  // the agent writes its object's position
    bool updateRotation = true;  // and turns it toward where it walks

    void OnEnable() override;
    void OnDisable() override;

    // Walks to the mesh point nearest `target` (within NavMesh::kSearchDistance); false, with the path
    // status PathInvalid and the agent standing, when there is none or the agent is off the mesh.
    bool SetDestination(const Vector3& target);
    // The point walked to (on the mesh), or the agent's own position without a destination.
    Vector3 Destination() const;
    // Forgets the destination; the agent brakes to a stop.
    void ResetPath();
    // Puts the agent on the mesh point nearest `position` (within kSearchDistance) at once and forgets
    // its path; false, changing nothing, when there is no mesh there.
    bool Warp(const Vector3& position);

    // Stopped agents keep their path and brake to a stop; they still make way for others.
    bool IsStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped) { isStopped_ = stopped; }

    // Distance along the path to the destination; 0 without one, infinity while the path is computed.
    float RemainingDistance() const;
    NavMeshPathStatus PathStatus() const;
    bool PathPending() const;
    bool HasPath() const;
    bool IsOnNavMesh() const;
    Vector3 Velocity() const { return velocity_; }
    Vector3 DesiredVelocity() const { return desiredVelocity_; }
    // Where the agent stands on the mesh (its object sits baseOffset above it).
    Vector3 NextPosition() const { return meshPosition_; }

private:
    friend struct Detail::NavAccess;
    friend struct Detail::NavWorld;
    int crowdIndex_ = -1;
    bool isStopped_ = false;
    bool hasTarget_ = false;
    bool targetInvalid_ = false;  // the last destination asked for had no mesh near it
    bool arrived_ = false;        // within stopping distance: the move target is released
    bool arrivedPartial_ = false;  // the path it arrived by was partial
    bool stopApplied_ = false;     // isStopped_ as the crowd last heard it
    Vector3 target_{0, 0, 0};
    Vector3 pathEnd_{0, 0, 0};  // where the path ended when it arrived (short of target_ when partial)
    Vector3 meshPosition_{0, 0, 0};
    Vector3 written_{0, 0, 0};  // the position last written to the transform
    Vector3 velocity_{0, 0, 0};
    Vector3 desiredVelocity_{0, 0, 0};
    float applied_[7] = {-1, -1, -1, -1, -1, -1, -1};  // crowd parameters last given to Detour
};

// Bakes the surfaces' meshes, answers the queries and runs the crowd. Created by the first surface or
// agent enabled (or added by the host).
class NavigationSystem : public EngineSystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // The system of `engine`, added when missing; Current() without adding (nullptr).
    static NavigationSystem& Of(Engine& engine);
    static NavigationSystem* Current();

    void OnInput() override;
    void OnTweens() override;
    void OnSceneLoaded(Scene& scene) override;

    // Bakes a pending surface now; true when a mesh is ready.
    bool EnsureBuilt();
    // Moves every agent by `deltaTime` (phase 6 does this with the frame's delta time).
    void UpdateCrowd(float deltaTime);
    int AgentCount() const;
    // Polygons of the current mesh (0 without one) and the time the last bake took, in milliseconds.
    int PolygonCount() const;
    double LastBakeMilliseconds() const;

    Detail::NavWorld& World() { return *world_; }

private:
    friend class NavMeshSurface;
    friend class NavMeshAgent;
    std::unique_ptr<Detail::NavWorld> world_;
};

// Registers the surface, the source mark, the agent and their enums.
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace Platform
