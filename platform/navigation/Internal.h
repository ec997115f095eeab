#pragma once
// Inside the navigation layer only: the Detour objects behind NavigationSystem, and the bake.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/navigation/Navigation.h"

namespace Platform::Detail {

// Triangles in world space, each flagged walkable or not, ready for Recast.
struct NavGeometry {
    std::vector<float> verts;  // x, y, z per vertex
    std::vector<int> tris;     // three vertex indices per triangle
    std::vector<unsigned char> walkable;  // per triangle: 0 blocks only
    // Footprints of not-walkable geometry: convex outlines (x, y, z per point, y unused) and heights.
    // Rasterising alone would not do: Recast merges a low blocker's top into the floor under it.
    struct Blocker {
        std::vector<float> outline;
        float minY = 0;
        float maxY = 0;
    };
    std::vector<Blocker> blockers;

    int VertexCount() const { return static_cast<int>(verts.size() / 3); }
    int TriangleCount() const { return static_cast<int>(tris.size() / 3); }
    // A convex shape: its triangles are turned to face away from `inside`.
    void AddConvex(const std::vector<Vector3>& points, const std::vector<int>& indices, const Vector3& inside,
                   bool walkable);
    // Adds the footprint of the vertices from `firstVertex` on as a blocker.
    void Block(int firstVertex);
};

// Gathers the surface's geometry from the active scene (see Navigation.h for what counts).
NavGeometry CollectGeometry(const NavMeshSurface& surface);

// The baked tile, as Detour takes it; empty with `error` set when the bake failed.
struct BakeResult {
    unsigned char* data = nullptr;  // owned by whoever receives it (dtFree, or the mesh with DT_TILE_FREE_DATA)
    int size = 0;
    int polygons = 0;
    std::string error;
};
BakeResult Bake(const NavMeshSurface& surface, const NavGeometry& geometry);

struct NavWorld {
    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter allAreas;  // the filter of plain queries without a mask
    Ref<NavMeshSurface> baked;
    std::vector<Ref<NavMeshSurface>> surfaces;  // enabled, in enable order
    bool pending = false;  // a surface waits for its first bake
    std::vector<NavMeshAgent*> agents;    // enabled, in enable order
    std::vector<NavMeshAgent*> byIndex;   // crowd slot -> agent
    int capacity = 64;
    float crowdRadius = 0.0f;  // the largest agent radius the crowd was made for
    std::array<int, DT_CROWD_MAX_QUERY_FILTER_TYPE> filterMasks{};
    int filterCount = 1;  // slot 0 is every area
    bool warnedFilters = false;
    int polygons = 0;
    double bakeMs = 0;
    // Scratch for path lengths and corner lists, so queries allocate nothing.
    static constexpr int kMaxPath = 256;
    std::array<dtPolyRef, kMaxPath> polys{};
    std::array<float, kMaxPath * 3> straight{};

    void FreeMesh();
    // Takes a baked tile: the mesh, its query, and a crowd holding every enabled agent again.
    bool Adopt(BakeResult& result);
    void RebuildCrowd();
    void AddToCrowd(NavMeshAgent* agent, const Vector3& position);
    void RemoveFromCrowd(NavMeshAgent* agent);
    int FilterSlot(int areaMask);
    const dtQueryFilter* FilterOf(int areaMask);
    // Nearest polygon within `distance` of `p`; 0 when none.
    dtPolyRef Nearest(const Vector3& p, float distance, const dtQueryFilter* filter, Vector3& onMesh) const;
    // Length of the straight path through `path` from `from` to `to`.
    float StraightLength(const Vector3& from, const Vector3& to, const dtPolyRef* path, int count);
    // Length of a fresh path search between two mesh points; infinity when there is none.
    float SearchLength(const Vector3& from, const Vector3& to, const dtQueryFilter* filter);
    void PushParameters(NavMeshAgent* agent, bool force);
    void RequestTarget(NavMeshAgent* agent);
    void Update(float deltaTime);
};

struct NavAccess {
    static NavWorld* WorldOf();
};

}  // namespace Platform::Detail
