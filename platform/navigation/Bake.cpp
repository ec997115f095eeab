// Baking: the static geometry of a scene as triangles, voxelised by Recast into one Detour tile.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/navigation/Internal.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"

namespace Platform::Detail {
namespace {

constexpr unsigned short kWalkFlag = 1;  // poly flag of area 0, the only walkable area

// Whether the triangle faces `inside` (Recast takes the normal as (b - a) x (c - a)).
bool FacesInward(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& inside) {
    // Compares the normal with the direction from `inside` to the triangle's centre. A degenerate
    // triangle gives 0 and counts as facing outward, so its order is kept.
    return glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - inside) < 0;
}

// Unit primitives in their local space (the renderer's sizes), as points and triangles.
struct Shape {
    std::vector<Vector3> points;
    std::vector<int> tris;
};

// The bits of a corner's index choose its side: 1 for +x, 2 for +y, 4 for +z. Corner 5 is
// therefore (+x, -y, +z), and the index list below relies on this numbering.
Shape UnitBox(const Vector3& center, const Vector3& size) {
    Shape s;
    const Vector3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i)
        s.points.push_back(center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    // Two triangles per face; Orient fixes the winding.
    s.tris = {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5};
    return s;
}

// Rings of latitude around the Y axis: a sphere when `halfSegment` is 0, else a capsule whose halves
// are pushed apart by it.
Shape Rounded(float radius, float halfSegment, int segments = 10, int rings = 6) {
    // Rings run from bottom to top without the poles. With 6 rings the angles are 30, 60, 90, 120
    // and 150 degrees, so radius 1 gives heights of about -0.87, -0.5, 0, 0.5 and 0.87.
    std::vector<float> ys, radii;
    for (int r = 1; r < rings; ++r) {
        const float phi = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        const float y = -std::cos(phi) * radius;
        const float ring = std::sin(phi) * radius;
        // A capsule needs its equator twice, once at each end of the straight part. The test has a
        // tolerance because the cosine of a quarter turn is not exactly 0 in floats.
        if (halfSegment > 0 && std::fabs(y) < 1e-4f * radius) {
            ys.insert(ys.end(), {-halfSegment, halfSegment});
            radii.insert(radii.end(), {ring, ring});
        } else {
            ys.push_back(y + (y < 0 ? -halfSegment : halfSegment));
            radii.push_back(ring);
        }
    }
    Shape s;
    s.points.push_back({0, -radius - halfSegment, 0});
    for (std::size_t b = 0; b < ys.size(); ++b)
        for (int i = 0; i < segments; ++i) {
            const float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
            s.points.push_back({std::cos(a) * radii[b], ys[b], std::sin(a) * radii[b]});
        }
    s.points.push_back({0, radius + halfSegment, 0});
    const int top = static_cast<int>(s.points.size()) - 1;
    const int bands = static_cast<int>(ys.size());
    // Point 0 is the bottom pole, ring b starts at 1 + b * segments, and the top pole comes last.
    // A sphere with the default counts has 5 rings of 10: the last ring starts at 41 and the top
    // pole is 51.
    const int last = 1 + (bands - 1) * segments;
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % segments;
        // One fan triangle at each pole; the loop below joins neighbouring rings with two
        // triangles per side. The winding is left to AddConvex.
        s.tris.insert(s.tris.end(), {0, 1 + i, 1 + j, top, last + i, last + j});
        for (int b = 0; b + 1 < bands; ++b) {
            const int lo = 1 + b * segments, hi = lo + segments;
            s.tris.insert(s.tris.end(), {lo + i, hi + i, hi + j, lo + i, hi + j, lo + j});
        }
    }
    return s;
}

// Radius 0.5, from y = -1 to 1. Even points lie on the bottom rim and odd ones on the top rim, so
// side i owns points 2i and 2i + 1.
Shape Cylinder() {
    Shape s;
    constexpr int kSides = 12;
    for (int i = 0; i < kSides; ++i) {
        const float a = 2 * Mathf::PI * static_cast<float>(i) / kSides;
        s.points.push_back({std::cos(a) * 0.5f, -1, std::sin(a) * 0.5f});
        s.points.push_back({std::cos(a) * 0.5f, 1, std::sin(a) * 0.5f});
    }
    for (int i = 0; i < kSides; ++i) {
        const int j = (i + 1) % kSides;
        s.tris.insert(s.tris.end(), {2 * i, 2 * i + 1, 2 * j + 1, 2 * i, 2 * j + 1, 2 * j});
        // The caps are fans from the points of side 0. The two sides touching it are skipped, as
        // their triangles would use one point twice; 10 of 12 remain.
        if (i > 0 && j > 0) {
            s.tris.insert(s.tris.end(), {0, 2 * i, 2 * j});
            s.tris.insert(s.tris.end(), {1, 2 * i + 1, 2 * j + 1});
        }
    }
    return s;
}

// The inner point goes through the same matrix as the shape, and the facing test runs in world
// space. A mirroring scale therefore still ends up with outward normals.
void AddShape(NavGeometry& g, const Shape& s, const Matrix4x4& m, const Vector3& localInside, bool walkable) {
    std::vector<Vector3> world;
    world.reserve(s.points.size());
    for (const Vector3& p : s.points) world.push_back(Vector3(m * Vector4(p, 1)));
    g.AddConvex(world, s.tris, Vector3(m * Vector4(localInside, 1)), walkable);
}

float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Adds the collider in world space. A box takes the full matrix, while spheres and capsules are
// built at their scaled size so that they stay round under uneven scale. Any other collider type
// adds nothing.
void AddCollider(NavGeometry& g, Collider& c, bool walkable) {
    Transform& t = *c.GetTransform();
    const Matrix4x4& m = t.LocalToWorldMatrix();
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        AddShape(g, UnitBox(box->center, box->size), m, box->center, walkable);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        // The largest axis decides: radius 0.5 under scale (1, 2, 3) becomes 1.5.
        const float r = sphere->radius * MaxAbs(t.LossyScale());
        const Vector3 center = t.TransformPoint(sphere->center);
        Shape s = Rounded(r, 0);
        for (Vector3& p : s.points) p += center;
        g.AddConvex(s.points, s.tris, center, walkable);
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&c)) {
        const Vector3 scale = t.LossyScale();
        const int axis = std::clamp(capsule->direction, 0, 2);
        const float along = std::fabs(scale[axis]);
        // The radius follows the larger scale of the two axes across the capsule; its height
        // follows the scale along it.
        const float across = std::max(std::fabs(scale[(axis + 1) % 3]), std::fabs(scale[(axis + 2) % 3]));
        const float r = capsule->radius * across;
        // Half the straight part between the caps: height 2 and radius 0.5 at scale 1 give 0.5. A
        // capsule no taller than its diameter gets 0 and becomes a sphere.
        const float half = std::max(0.0f, capsule->height * along * 0.5f - r);
        Vector3 axisLocal{0, 0, 0};
        axisLocal[axis] = 1;
        // Rounded builds around Y, so the shape is first turned onto the capsule's own axis and
        // then with the object.
        const Quaternion turn = t.Rotation() * Quat::FromToRotation(Vectors::Up, axisLocal);
        const Vector3 center = t.TransformPoint(capsule->center);
        Shape s = Rounded(r, half);
        for (Vector3& p : s.points) p = center + turn * p;
        g.AddConvex(s.points, s.tris, center, walkable);
    }
}

void AddRenderer(NavGeometry& g, MeshRenderer& r, bool walkable) {
    const Matrix4x4& m = r.GetTransform()->LocalToWorldMatrix();
    switch (r.mesh) {
        case PrimitiveType::Box: AddShape(g, UnitBox({0, 0, 0}, {1, 1, 1}), m, {0, 0, 0}, walkable); break;
        case PrimitiveType::Sphere: AddShape(g, Rounded(0.5f, 0), m, {0, 0, 0}, walkable); break;
        case PrimitiveType::Cylinder: AddShape(g, Cylinder(), m, {0, 0, 0}, walkable); break;
        // Flat shapes have no interior, so a point behind the visible side is passed instead. It
        // decides which way the surface faces, and only an upward-facing one can be walked on.
        case PrimitiveType::Plane: {
            Shape s;
            s.points = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
            s.tris = {0, 1, 2, 0, 2, 3};
            AddShape(g, s, m, {0, -1, 0}, walkable);  // faces +Y
            break;
        }
        case PrimitiveType::Quad: {
            Shape s;
            s.points = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
            s.tris = {0, 1, 2, 0, 2, 3};
            AddShape(g, s, m, {0, 0, 1}, walkable);  // faces -Z
            break;
        }
    }
}

// The nearest mark at or above the object; nullptr when none.
const NavMeshSource* SourceOf(const SceneObject& o) { return o.GetComponentInParent<NavMeshSource>(true); }

// An enabled Rigidbody on the object or on a parent means the collider can move, so
// CollectGeometry leaves it out of the static geometry.
bool HasBody(const SceneObject& o) {
    std::vector<Rigidbody*> bodies;
    o.GetComponentsInParent(bodies, true);
    return std::any_of(bodies.begin(), bodies.end(), [](Rigidbody* b) { return b->Enabled(); });
}

// The object's layer must be set in the mask: layer 3 needs bit value 8. In Children mode it must
// also be the surface's own object or lie below it.
bool Selected(const NavMeshSurface& surface, const SceneObject& o) {
    if (((surface.layerMask >> (o.layer & 31)) & 1) == 0) return false;
    if (surface.collectObjects == CollectObjects::Children &&
        !o.GetTransform().IsChildOf(surface.GetTransform()) && &o != surface.GetSceneObject())
        return false;
    return true;
}

// Declared without a body on purpose: using Own with a Recast type that has no specialisation
// below fails at link time instead of freeing it the wrong way.
template <class T>
void Deleter(T* p);
template <>
void Deleter(rcHeightfield* p) { rcFreeHeightField(p); }
template <>
void Deleter(rcCompactHeightfield* p) { rcFreeCompactHeightfield(p); }
template <>
void Deleter(rcContourSet* p) { rcFreeContourSet(p); }
template <>
void Deleter(rcPolyMesh* p) { rcFreePolyMesh(p); }
template <>
void Deleter(rcPolyMeshDetail* p) { rcFreePolyMeshDetail(p); }
template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;
// Accepts the null of a failed allocation, since unique_ptr does not call its deleter for null.
// Through these handles, each early return in Bake frees the intermediate results.
template <class T>
Owned<T> Own(T* p) {
    return Owned<T>(p, &Deleter<T>);
}

}  // namespace

// Appends a shape and turns its triangles outward. This works because from a point inside a convex
// shape each face is seen from behind; a shape with hollows could get wrong normals.
void NavGeometry::AddConvex(const std::vector<Vector3>& points, const std::vector<int>& indices,
                            const Vector3& inside, bool walk) {
    // Read before the points are added, as it shifts the shape's own indices to their place in the
    // shared list.
    const int base = VertexCount();
    for (const Vector3& p : points) verts.insert(verts.end(), {p.x, p.y, p.z});
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = points[static_cast<std::size_t>(indices[i])];
        const Vector3& b = points[static_cast<std::size_t>(indices[i + 1])];
        const Vector3& c = points[static_cast<std::size_t>(indices[i + 2])];
        // Swapping the last two corners flips the normal. Recast judges walkability by the upward
        // part of the normal, so a floor wound the wrong way would be lost.
        const bool swap = FacesInward(a, b, c, inside);
        tris.push_back(base + indices[i]);
        tris.push_back(base + indices[swap ? i + 2 : i + 1]);
        tris.push_back(base + indices[swap ? i + 1 : i + 2]);
        walkable.push_back(walk ? 1 : 0);
    }
}

// Records the vertices added since firstVertex as an upright prism: their outline seen from above
// and their height range. Bake closes the ground inside it, starting one climb height below the
// range, so a floor just under the object is closed as well.
void NavGeometry::Block(int firstVertex) {
    std::vector<Vector2> points;
    Blocker b;
    b.minY = std::numeric_limits<float>::max();
    b.maxY = std::numeric_limits<float>::lowest();
    for (int i = firstVertex; i < VertexCount(); ++i) {
        const float* v = &verts[static_cast<std::size_t>(i) * 3];
        // The y of these 2D points holds the world z.
        points.push_back({v[0], v[2]});
        b.minY = std::min(b.minY, v[1]);
        b.maxY = std::max(b.maxY, v[1]);
    }
    if (points.size() < 3) return;
    // Monotone chain: the lower and the upper hull of the points sorted by x, then z.
    std::sort(points.begin(), points.end(), [](const Vector2& l, const Vector2& r) { return l.x < r.x || (l.x == r.x && l.y < r.y); });
    // Positive for a left turn. The loops drop points at zero as well, which removes duplicates,
    // such as the top and bottom corners of an upright box, and points on a straight edge.
    auto cross = [](const Vector2& o, const Vector2& a, const Vector2& c) {
        return (a.x - o.x) * (c.y - o.y) - (a.y - o.y) * (c.x - o.x);
    };
    std::vector<Vector2> hull(points.size() * 2);
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // Walks back for the upper hull. `lower` protects the finished lower hull: with 3 points in
    // it, popping is allowed only from 4 on.
    for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    // The last point repeats the first. Points on one line, as from an upright quad, leave fewer
    // than 3 and give no blocker; their triangles stay in the geometry.
    hull.resize(k - 1);
    if (hull.size() < 3) return;
    // The height is left at 0 because Recast takes the vertical range as separate arguments.
    for (const Vector2& p : hull) b.outline.insert(b.outline.end(), {p.x, 0, p.y});
    blockers.push_back(std::move(b));
}

// Colliders take part unless marked Ignore, while renderers need a mark to take part at all. A
// NotWalkable object is added twice over: as triangles that cannot be walked on, and as a blocker.
NavGeometry CollectGeometry(const NavMeshSurface& surface) {
    NavGeometry g;
    Engine* engine = Engine::Current();
    std::vector<Collider*> colliders;
    engine->FindObjectsOfType(colliders);
    for (Collider* c : colliders) {
        if (!c->IsActiveAndEnabled() || c->isTrigger || dynamic_cast<CharacterController*>(c)) continue;
        const SceneObject& o = *c->GetSceneObject();
        if (!Selected(surface, o) || HasBody(o)) continue;
        const NavMeshSource* source = SourceOf(o);
        if (source && source->mode == NavMeshSourceMode::Ignore) continue;
        const bool blocks = source && source->mode == NavMeshSourceMode::NotWalkable;
        // Must be read before the shape is added, so that Block covers this object's vertices and
        // no others.
        const int first = g.VertexCount();
        AddCollider(g, *c, !blocks);
        if (blocks) g.Block(first);
    }
    std::vector<MeshRenderer*> renderers;
    engine->FindObjectsOfType(renderers);
    for (MeshRenderer* r : renderers) {
        if (!r->IsActiveAndEnabled()) continue;
        const SceneObject& o = *r->GetSceneObject();
        const NavMeshSource* source = SourceOf(o);
        if (!source || source->mode == NavMeshSourceMode::Ignore || !Selected(surface, o)) continue;
        const int first = g.VertexCount();
        AddRenderer(g, *r, source->mode == NavMeshSourceMode::Include);
        if (source->mode == NavMeshSourceMode::NotWalkable) g.Block(first);
    }
    return g;
}

// Runs the Recast stages in order, each on the result of the one before, and packs the outcome for
// Detour. A stage that fails sets out.error and returns at once.
BakeResult Bake(const NavMeshSurface& s, const NavGeometry& g) {
    BakeResult out;
    if (g.TriangleCount() == 0) {
        out.error = "no static geometry to bake from";
        return out;
    }
    // false turns off Recast's own logging and timers; failures are reported through out.error.
    rcContext ctx(false);
    rcConfig cfg{};
    // The lower limits keep the divisions below away from zero.
    cfg.cs = std::max(0.01f, s.cellSize);
    cfg.ch = std::max(0.01f, s.cellHeight);
    cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.0f, 89.0f);
    // Sizes become whole cells, rounded against the agent: height and radius up, climb down. With
    // cells 0.2 high, a height of 1.9 gives 10 cells and a climb of 0.5 gives 2.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch)));
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(s.agentRadius / cfg.cs)));
    // Lengths are divided by the cell size and areas by its square: at 0.25, an edge of 12 becomes
    // 48 cells and a merge area of 20 becomes 320.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = std::max(0, static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs)));
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(g.verts.data(), g.VertexCount(), cfg.bmin, cfg.bmax);
    // Without this margin, level ground alone would give bounds with no height.
    cfg.bmin[1] -= cfg.ch;
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Checked before the grid is allocated. The limit is on the product, so 8192 x 2048 cells
    // still pass; at a cell size of 0.25, 4096 cells span 1024 units.
    if (static_cast<long>(cfg.width) * cfg.height > 4096L * 4096L) {
        out.error = "the geometry is too large for the cell size (over 4096 x 4096 cells)";
        return out;
    }

    auto solid = Own(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        out.error = "out of memory for the height field";
        return out;
    }
    // Recast only marks the triangles that are flat enough and leaves the others as they are, so
    // all must start as not walkable.
    std::vector<unsigned char> areas(static_cast<std::size_t>(g.TriangleCount()), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), g.VertexCount(), g.tris.data(),
                            g.TriangleCount(), areas.data());
    // Has to follow the slope marking, which knows nothing of the flags. These triangles are still
    // rasterised and so remain obstacles.
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (!g.walkable[i]) areas[i] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), g.VertexCount(), g.tris.data(), areas.data(), g.TriangleCount(),
                              *solid, cfg.walkableClimb)) {
        out.error = "rasterising the triangles failed";
        return out;
    }
    // The first filter lets agents step onto low obstacles; the next two remove ledges and places
    // without headroom, so they must come later. The first can also reopen a low NotWalkable
    // object, which the blockers close again further down.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    auto chf = Own(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        out.error = "building the walkable regions failed";
        return out;
    }
    // Before the erosion, so agents keep their radius from blockers as from walls.
    for (const NavGeometry::Blocker& b : g.blockers)
        rcMarkConvexPolyArea(&ctx, b.outline.data(), static_cast<int>(b.outline.size() / 3), b.minY - s.agentMaxClimb,
                             b.maxY + cfg.ch, RC_NULL_AREA, *chf);
    // The distance field is measured on the eroded area, and the regions grow from that field, so
    // this order is fixed. The border size is 0 because a single tile has no neighbours.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        out.error = "building the walkable regions failed";
        return out;
    }
    auto contours = Own(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        out.error = "tracing the region contours failed";
        return out;
    }
    auto poly = Own(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
        out.error = "building the polygons failed";
        return out;
    }
    // Adds height samples, so that the surface follows the ground more closely than the flat
    // polygons do.
    auto detail = Own(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        out.error = "building the detail mesh failed";
        return out;
    }
    // Recast does not treat an empty mesh as a failure. It can happen when the erosion leaves no
    // ground wide enough for the agent.
    if (poly->npolys == 0) {
        out.error = "nothing is walkable for agents of this size";
        return out;
    }
    // Detour stores vertex indices in 16 bits; testing here gives a clearer message than its
    // refusal below.
    if (poly->nverts >= 0xffff) {
        out.error = "the mesh has too many vertices for one tile";
        return out;
    }
    // Translates Recast's area id into the area and flag used by queries. Detour's standard filter
    // passes a polygon only if one of its flags is included, so flag 0 shuts it out.
    for (int i = 0; i < poly->npolys; ++i) {
        if (poly->areas[i] == RC_WALKABLE_AREA) {
            poly->areas[i] = 0;
            poly->flags[i] = kWalkFlag;
        } else {
            poly->flags[i] = 0;
        }
    }

    // The arrays are only borrowed: Detour copies them into one block, so poly and detail may be
    // freed on return. Zeroed fields mean tile position 0 and no off-mesh links.
    dtNavMeshCreateParams p{};
    p.verts = poly->verts;
    p.vertCount = poly->nverts;
    p.polys = poly->polys;
    p.polyAreas = poly->areas;
    p.polyFlags = poly->flags;
    p.polyCount = poly->npolys;
    p.nvp = poly->nvp;
    p.detailMeshes = detail->meshes;
    p.detailVerts = detail->verts;
    p.detailVertsCount = detail->nverts;
    p.detailTris = detail->tris;
    p.detailTriCount = detail->ntris;
    // Detour wants these in world units, unlike the cell counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, poly->bmin);
    rcVcopy(p.bmax, poly->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    // Detour allocates the block with dtAlloc, so whoever ends up owning out.data must release it
    // with dtFree or hand it to a nav mesh that does.
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
        out.error = "Detour refused the polygon mesh";
        return out;
    }
    out.polygons = poly->npolys;
    return out;
}

}  // namespace Platform::Detail
