// The navigation system (mesh, queries, crowd), surfaces and agents.
#include <DetourCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/navigation/Internal.h"

namespace Platform {
namespace Detail {
namespace {

// Distance functions return this when there is no path, or none known yet. It compares greater
// than any finite limit, so a test such as remaining <= stopping distance cannot mistake a missing
// path for an arrival.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// An agent this close to its destination (along the path) has arrived even with no stopping distance:
// Detour's crowd slows down toward the goal and would otherwise creep on for ever.
constexpr float kArrival = 0.1f;

Vector3 ToVector(const float* p) { return {p[0], p[1], p[2]}; }

// Agents stand on the detail mesh while path corners lie on the coarser polygons, up to a voxel
// apart in height: the step from the agent to its first corner is measured along the ground.
float FirstStep(const Vector3& from, const Vector3& to) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Covers the states between asking for a target and having a path. A valid, failed or absent
// target is not pending, and neither is an agent steered by plain velocity.
bool Pending(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

NavWorld::NavWorld() {
    // A polygon passes a Detour filter when it shares a flag with the include bits and none with
    // the exclude bits, so this setting lets through each polygon that has a flag set.
    allAreas.setIncludeFlags(0xffff);
    allAreas.setExcludeFlags(0);
    // -1 is the mask for every area. Slot 0 keeps it for good, because FilterSlot hands out slots
    // from 1 upward.
    filterMasks.fill(-1);
}

NavWorld::~NavWorld() { FreeMesh(); }

// Drops the mesh and what was built on it, users before the thing they point into. Agents stay in
// `agents` with their destinations and lose only their slots, so the RebuildCrowd of a later bake
// can take them in again. Capacity and filter masks are kept as well.
void NavWorld::FreeMesh() {
    for (NavMeshAgent* a : agents) a->crowdIndex_ = -1;
    byIndex.clear();
    dtFreeCrowd(crowd);
    crowd = nullptr;
    dtFreeNavMeshQuery(query);
    query = nullptr;
    dtFreeNavMesh(mesh);
    mesh = nullptr;
    baked.Reset();
    polygons = 0;
}

// Builds the new mesh and query completely before touching the current ones, so a failure leaves
// the old navigation running. In both outcomes the tile data is used up: `result.data` is null
// afterwards and the caller has nothing to free.
bool NavWorld::Adopt(BakeResult& result) {
    dtNavMesh* m = dtAllocNavMesh();
    if (!m || dtStatusFailed(m->init(result.data, result.size, DT_TILE_FREE_DATA))) {
        // Detour takes over the tile only when init succeeds, so on this path it must be freed by
        // hand. After a success DT_TILE_FREE_DATA makes the mesh free it, and a second dtFree
        // would be a double free.
        dtFree(result.data);
        dtFreeNavMesh(m);
        result.data = nullptr;
        return false;
    }
    result.data = nullptr;  // the mesh owns the tile now
    dtNavMeshQuery* q = dtAllocNavMeshQuery();
    if (!q || dtStatusFailed(q->init(m, 2048))) {
        dtFreeNavMeshQuery(q);
        dtFreeNavMesh(m);
        return false;
    }
    // The old crowd and query hold pointers to the old mesh, so they go first. RebuildCrowd then
    // makes a crowd for the new mesh and resets the agents' slot numbers, which belonged to the
    // old one.
    dtFreeCrowd(crowd);
    crowd = nullptr;
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    mesh = m;
    query = q;
    polygons = result.polygons;
    RebuildCrowd();
    return true;
}

// Detour fixes the agent count and largest radius when a crowd is made, so growth in either means
// a new crowd. Slots, velocities and paths are lost; each agent starts again from its transform,
// and AddToCrowd asks again for its destination.
void NavWorld::RebuildCrowd() {
    dtFreeCrowd(crowd);
    crowd = nullptr;
    byIndex.clear();
    for (NavMeshAgent* a : agents) a->crowdIndex_ = -1;
    if (!mesh) return;
    // Radius and capacity are taken over all enabled agents before any is added, so the loop below
    // finds room for each of them. Capacity only grows, by doubling: 100 agents with a capacity of
    // 64 give 128.
    float radius = 0.5f;
    for (NavMeshAgent* a : agents) radius = std::max(radius, a->radius);
    while (capacity < static_cast<int>(agents.size())) capacity *= 2;
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, radius, mesh)) {
        Log::Error("Navigation: the crowd of {0} agents could not be made", capacity);
        dtFreeCrowd(crowd);
        crowd = nullptr;
        return;
    }
    crowdRadius = radius;
    // The four avoidance qualities, from coarse to fine sampling of candidate velocities.
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    // Each call stores a copy of `p`, so the four sets build on one another: a value not changed
    // between two calls carries over. ParamsOf picks one of these sets by number, so their order
    // matters.
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &p);
    p.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(1, &p);
    p.adaptiveDivs = 7;
    p.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(2, &p);
    p.adaptiveRings = 3;
    crowd->setObstacleAvoidanceParams(3, &p);
    // A new crowd starts with default filters. Writing the known masks back keeps the slot numbers
    // handed out earlier valid.
    for (int i = 0; i < filterCount; ++i)
        crowd->getEditableFilter(i)->setIncludeFlags(static_cast<unsigned short>(filterMasks[static_cast<std::size_t>(i)] & 0xffff));
    // Sized by capacity, not by the number of agents, because it is indexed by crowd slot.
    byIndex.assign(static_cast<std::size_t>(capacity), nullptr);
    for (NavMeshAgent* a : agents) {
        // No real parameter is negative, so -1 marks the values as not sent. AddToCrowd overwrites
        // them once the agent has a slot.
        std::fill(std::begin(a->applied_), std::end(a->applied_), -1.0f);
        AddToCrowd(a, a->GetTransform()->Position() - Vector3(0, a->baseOffset, 0));
        if (!crowd) return;  // a nested rebuild failed
    }
}

// Detour agents name their filter by a small index, so each distinct mask gets a slot that is kept
// for the life of this object. Asking for -1, 5, 5 and 3 in turn gives 0, 1, 1 and 2. Plain
// queries with a mask draw on the same limited table as agents do.
int NavWorld::FilterSlot(int areaMask) {
    if (areaMask == -1) return 0;
    for (int i = 1; i < filterCount; ++i)
        if (filterMasks[static_cast<std::size_t>(i)] == areaMask) return i;
    if (filterCount == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        if (!warnedFilters) Log::Warning("Navigation: more than {0} area masks in use; extra ones walk every area", filterCount);
        warnedFilters = true;
        return 0;
    }
    // The mask is stored even without a crowd; RebuildCrowd then applies it when one is made.
    // Detour flags are 16 bits wide, so only the low 16 bits of a mask have an effect.
    filterMasks[static_cast<std::size_t>(filterCount)] = areaMask;
    if (crowd) crowd->getEditableFilter(filterCount)->setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    return filterCount++;
}

// The pointer may lead into the crowd, so use it at once and do not keep it across a rebuild.
const dtQueryFilter* NavWorld::FilterOf(int areaMask) {
    if (crowd) return crowd->getFilter(FilterSlot(areaMask));
    return &allAreas;
}

dtPolyRef NavWorld::Nearest(const Vector3& p, float distance, const dtQueryFilter* filter, Vector3& onMesh) const {
    // Written as a negated comparison so that a NaN distance is refused along with negative ones.
    if (!query || !(distance >= 0)) return 0;
    const float extents[3] = {distance, distance, distance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query->findNearestPoly(&p.x, extents, filter, &ref, nearest)) || ref == 0) return 0;
    onMesh = ToVector(nearest);
    // Detour searches a box, whose corners reach further than `distance`. With distance 2, a point
    // off by 1.5 in both x and z lies about 2.12 away: inside the box, but refused here. `onMesh`
    // has been written by then, so the return value decides whether it counts.
    return Vec::Distance(onMesh, p) <= distance ? ref : 0;
}

// Pulls the polygon path tight into corners and adds up the pieces. It overwrites the shared
// `straight` buffer, so corners left there by an earlier query are gone afterwards.
float NavWorld::StraightLength(const Vector3& from, const Vector3& to, const dtPolyRef* path, int count) {
    int n = 0;
    if (!query || count <= 0 ||
        dtStatusFailed(query->findStraightPath(&from.x, &to.x, path, count, straight.data(), nullptr, nullptr, &n, kMaxPath)))
        return kInfinity;
    // Corner 0 is the start itself, so the real first step is the one to corner 1; that is why
    // both are measured flat. From (0, 0.2, 0) through corners (0, 0, 0), (3, 0, 4) and (3, 0, 10)
    // the sum is 0 + 5 + 6 = 11.
    float length = 0;
    Vector3 previous = from;
    for (int i = 0; i < n; ++i) {
        const Vector3 point = ToVector(&straight[static_cast<std::size_t>(i) * 3]);
        length += i <= 1 ? FirstStep(previous, point) : Vec::Distance(previous, point);
        previous = point;
    }
    return length;
}

float NavWorld::SearchLength(const Vector3& from, const Vector3& to, const dtQueryFilter* filter) {
    Vector3 start, end;
    const dtPolyRef a = Nearest(from, NavMesh::kSearchDistance, filter, start);
    const dtPolyRef b = Nearest(to, NavMesh::kSearchDistance, filter, end);
    if (!a || !b) return kInfinity;
    int n = 0;
    if (dtStatusFailed(query->findPath(a, b, &start.x, &end.x, filter, polys.data(), &n, kMaxPath)) || n == 0)
        return kInfinity;
    // When the goal cannot be reached, findPath still succeeds and ends at the polygon closest to
    // it. The end is moved onto that polygon, so the result is the length of the reachable part,
    // not infinity.
    if (polys[static_cast<std::size_t>(n - 1)] != b) {
        float closest[3];
        query->closestPointOnPoly(polys[static_cast<std::size_t>(n - 1)], &end.x, closest, nullptr);
        end = ToVector(closest);
    }
    return StraightLength(start, end, polys.data(), n);
}

namespace {
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, int filterSlot) {
    dtCrowdAgentParams p{};
    const bool avoid = a.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance;
    // The lower limits keep zero or negative settings from reaching Detour. The ranges below scale
    // with the clamped radius: 0.5 gives a neighbour range of 6 and a path optimization range of
    // 15.
    p.radius = std::max(0.05f, a.radius);
    p.height = std::max(0.1f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    // Without avoidance the agent looks at nobody (others may still make way for it).
    p.collisionQueryRange = avoid ? p.radius * 12 : 0;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Value 0 of the setting means no avoidance, so the rest are shifted down by one to match the
    // parameter sets that RebuildCrowd numbers from 0.
    p.obstacleAvoidanceType = static_cast<unsigned char>(avoid ? static_cast<int>(a.obstacleAvoidanceType) - 1 : 0);
    p.queryFilterType = static_cast<unsigned char>(filterSlot);
    p.separationWeight = 2.0f;
    return p;
}
}  // namespace

// The agent must already be in `agents`: when the crowd is too small, RebuildCrowd adds everyone
// on that list, this agent included, and this call returns with nothing left to do.
void NavWorld::AddToCrowd(NavMeshAgent* a, const Vector3& position) {
    if (!crowd) return;
    if (a->radius > crowdRadius) {  // the crowd is made for its largest agent
        RebuildCrowd();
        return;
    }
    const int slot = FilterSlot(a->areaMask);
    const dtCrowdAgentParams p = ParamsOf(*a, slot);
    Vector3 start = position;
    // The result is ignored because an agent with no polygon nearby still gets a slot. Detour then
    // does not put it in the walking state, which is what RequestTarget, SetDestination and
    // IsOnNavMesh check.
    Nearest(position, NavMesh::kSearchDistance, crowd->getFilter(slot), start);
    const int index = crowd->addAgent(&start.x, &p);
    if (index < 0) {  // full: twice the room, everyone again
        capacity *= 2;
        RebuildCrowd();
        return;
    }
    byIndex[static_cast<std::size_t>(index)] = a;
    a->crowdIndex_ = index;
    const dtCrowdAgent* ag = crowd->getAgent(index);
    a->meshPosition_ = ToVector(ag->npos);
    a->velocity_ = a->desiredVelocity_ = Vector3(0, 0, 0);
    // The new crowd agent knows nothing of an earlier stop. Clearing this makes the next Update
    // see a difference for a stopped agent and send the stop again.
    a->stopApplied_ = false;
    // The order must match the array in PushParameters, which compares the two element by element.
    // The ranges are left out because they follow from the radius and the avoidance setting.
    const float applied[7] = {p.radius, p.height, p.maxAcceleration, p.maxSpeed, static_cast<float>(p.obstacleAvoidanceType),
                              static_cast<float>(p.updateFlags), static_cast<float>(slot)};
    std::copy(std::begin(applied), std::end(applied), std::begin(a->applied_));
    if (a->updatePosition) {
        Transform* t = a->GetTransform();
        t->SetPosition(a->meshPosition_ + Vector3(0, a->baseOffset, 0));
        // Read back from the transform, not copied from the value set, so rounding on the way
        // through it does not look like a move by somebody else in Update.
        a->written_ = t->Position();
    }
    if (a->hasTarget_) RequestTarget(a);
}

// Gives up the slot but leaves the destination alone, so removing and adding an agent again lets
// it walk on. Detour reuses freed slots, so the old index must not be used afterwards.
void NavWorld::RemoveFromCrowd(NavMeshAgent* a) {
    if (crowd && a->crowdIndex_ >= 0) {
        crowd->removeAgent(a->crowdIndex_);
        byIndex[static_cast<std::size_t>(a->crowdIndex_)] = nullptr;
    }
    a->crowdIndex_ = -1;
}

// Settings are plain fields that can change at any time, so Update calls this for each agent in
// the crowd, and the comparison with `applied_` skips those with no change. A radius beyond the
// crowd's limit goes through a rebuild, which sends the parameters itself.
void NavWorld::PushParameters(NavMeshAgent* a, bool force) {
    if (!crowd || a->crowdIndex_ < 0) return;
    if (a->radius > crowdRadius) {
        RebuildCrowd();
        return;
    }
    const int slot = FilterSlot(a->areaMask);
    const dtCrowdAgentParams p = ParamsOf(*a, slot);
    const float now[7] = {p.radius, p.height, p.maxAcceleration, p.maxSpeed, static_cast<float>(p.obstacleAvoidanceType),
                          static_cast<float>(p.updateFlags), static_cast<float>(slot)};
    if (!force && std::equal(std::begin(now), std::end(now), std::begin(a->applied_))) return;
    crowd->updateAgentParameters(a->crowdIndex_, &p);
    std::copy(std::begin(now), std::end(now), std::begin(a->applied_));
}

void NavWorld::RequestTarget(NavMeshAgent* a) {
    a->arrived_ = false;
    // A stopped agent keeps `target_` and asks for no path yet; Update calls this again when the
    // stop is lifted.
    if (!crowd || a->crowdIndex_ < 0 || a->isStopped_) return;
    const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
    const dtQueryFilter* filter = crowd->getFilter(ag->params.queryFilterType);
    Vector3 onMesh;
    const dtPolyRef ref = Nearest(a->target_, NavMesh::kSearchDistance, filter, onMesh);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING || !ref) {
        a->targetInvalid_ = true;
        crowd->resetMoveTarget(a->crowdIndex_);
        return;
    }
    // The destination becomes the point on the mesh, so later distances are measured to somewhere
    // an agent can stand.
    a->target_ = onMesh;
    crowd->requestMoveTarget(a->crowdIndex_, ref, &onMesh.x);
}

// Works in three stages whose order matters: outside changes go into the crowd, the crowd steps
// once, and the results are copied back to agents and transforms. Anything in the first stage may
// rebuild the crowd, and a rebuild can fail, hence the repeated null checks.
void NavWorld::Update(float dt) {
    if (!crowd) return;
    const float zero[3] = {0, 0, 0};
    for (std::size_t i = 0; i < agents.size(); ++i) {
        NavMeshAgent* a = agents[i];
        if (a->crowdIndex_ < 0) continue;
        Transform* t = a->GetTransform();
        if (a->updatePosition) {
            // Moved by somebody else: the agent goes along, keeping its destination.
            const Vector3 p = t->Position();
            // The limit is a squared length, so a shift of up to 0.0001 units is taken as
            // rounding.
            if (Vec::SqrMagnitude(p - a->written_) > 1e-8f) {
                RemoveFromCrowd(a);
                AddToCrowd(a, p - Vector3(0, a->baseOffset, 0));
                if (!crowd) return;
                if (a->crowdIndex_ < 0) continue;
            }
        }
        PushParameters(a, false);
        if (!crowd) return;
        // Acts only when the flag has changed. Stopping replaces the path request with a zero
        // velocity, so the path is no longer followed and has to be requested anew on resuming.
        if (a->isStopped_ != a->stopApplied_) {
            a->stopApplied_ = a->isStopped_;
            if (a->isStopped_) crowd->requestMoveVelocity(a->crowdIndex_, zero);
            else if (a->hasTarget_) RequestTarget(a);
            else crowd->resetMoveTarget(a->crowdIndex_);
        }
    }

    crowd->update(dt, nullptr);

    for (NavMeshAgent* a : agents) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
        a->meshPosition_ = ToVector(ag->npos);
        a->velocity_ = ToVector(ag->vel);
        a->desiredVelocity_ = ToVector(ag->dvel);
        const float stop = std::max(a->stoppingDistance, kArrival);
        if (a->hasTarget_ && !a->isStopped_ && !a->arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            // The corners Detour steers by; when the path's end is among them their sum is the exact
            // distance left, otherwise more is left than they add up to.
            float left = 0;
            Vector3 previous = a->meshPosition_;
            for (int c = 0; c < ag->ncorners; ++c) {
                const Vector3 corner = ToVector(&ag->cornerVerts[c * 3]);
                left += c == 0 ? FirstStep(previous, corner) : Vec::Distance(previous, corner);
                previous = corner;
            }
            // No corners left also counts as knowing the end. Otherwise the sum is a lower bound:
            // above `stop` it already proves the agent has not arrived, and only at or below it is
            // the full path worth measuring. With a stop of 0.5, a sum of 0.8 settles it and 0.3
            // does not.
            const bool endKnown = ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
            if (!endKnown && left <= stop)
                left = StraightLength(a->meshPosition_, ToVector(ag->corridor.getTarget()), ag->corridor.getPath(),
                                      ag->corridor.getPathCount());
            // Steering keeps agents off walls, so a path ending at one may stall short of it.
            const bool stalled = left <= a->radius && Vec::SqrMagnitude(a->velocity_) < 0.01f;
            if (left <= stop || stalled) {
                a->arrived_ = true;
                a->arrivedPartial_ = ag->partial;
                // On a partial path this differs from `target_`, so the walk-back test measures
                // from where the agent could really get to. The extra margin there keeps small
                // shoves from restarting it: with stop 0.1 and radius 0.5 it walks back only
                // beyond 0.1 + 0.25 = 0.35.
                a->pathEnd_ = ToVector(ag->corridor.getTarget());
                crowd->requestMoveVelocity(a->crowdIndex_, zero);
            }
        } else if (a->arrived_ && !a->isStopped_) {
            // Pushed away by others: walk back.
            if (FirstStep(a->meshPosition_, a->pathEnd_) > stop + std::max(0.1f, a->radius * 0.5f)) RequestTarget(a);
        }
        Transform* t = a->GetTransform();
        if (a->updatePosition) {
            t->SetPosition(a->meshPosition_ + Vector3(0, a->baseOffset, 0));
            a->written_ = t->Position();
        }
        if (a->updateRotation) {
            // Turning uses horizontal motion only, so slopes do not tilt the agent. Below a speed
            // of 0.1 (0.01 squared) the direction is mostly noise and the rotation stays as it is.
            const Vector3 flat(a->velocity_.x, 0, a->velocity_.z);
            if (Vec::SqrMagnitude(flat) > 0.01f)
                t->SetRotation(Quat::RotateTowards(t->Rotation(), Quat::LookRotation(flat), a->angularSpeed * dt));
        }
    }
}

// Entry point for queries: it runs a waiting first bake, so a query made right after a surface is
// enabled already finds a mesh. The world returned may still have none, so callers check `query`,
// `mesh` or `crowd`.
NavWorld* NavAccess::WorldOf() {
    NavigationSystem* system = NavigationSystem::Current();
    if (!system) return nullptr;
    system->EnsureBuilt();
    return &system->World();
}

}  // namespace Detail

using Detail::NavWorld;

// --- NavigationSystem ---

NavigationSystem::NavigationSystem() : world_(std::make_unique<NavWorld>()) {}
NavigationSystem::~NavigationSystem() = default;

// Creates the system on first use, which suits enabling and baking. Code that only reads or tears
// down uses Current and accepts null, so it does not bring a system into being.
NavigationSystem& NavigationSystem::Of(Engine& engine) {
    if (auto* s = engine.GetSystem<NavigationSystem>()) return *s;
    return *engine.AddSystem<NavigationSystem>();
}

NavigationSystem* NavigationSystem::Current() { return Engine::Current()->GetSystem<NavigationSystem>(); }

bool NavigationSystem::EnsureBuilt() {
    if (world_->pending) {
        // Cleared before baking, so a bake that fails is not tried again on each frame. Only the
        // first active surface in enable order is baked, as there is one mesh at a time.
        world_->pending = false;
        for (const Ref<NavMeshSurface>& s : world_->surfaces)
            if (s && s->IsActiveAndEnabled()) {
                s->BuildNavMesh();
                break;
            }
    }
    return world_->mesh != nullptr;
}

void NavigationSystem::OnInput() {
    if (world_->pending) EnsureBuilt();
}

void NavigationSystem::OnSceneLoaded(Scene&) { EnsureBuilt(); }

void NavigationSystem::OnTweens() { UpdateCrowd(Time::DeltaTime()); }

void NavigationSystem::UpdateCrowd(float deltaTime) {
    // Runs even when the time step is zero, so a waiting surface is baked while time stands still;
    // only the crowd step is skipped.
    EnsureBuilt();
    if (deltaTime > 0) world_->Update(deltaTime);
}

int NavigationSystem::AgentCount() const { return static_cast<int>(world_->agents.size()); }
int NavigationSystem::PolygonCount() const { return world_->polygons; }
double NavigationSystem::LastBakeMilliseconds() const { return world_->bakeMs; }

// --- NavMeshSurface ---

void NavMeshSurface::OnEnable() {
    NavWorld& w = NavigationSystem::Of(*Engine::Current()).World();
    w.surfaces.emplace_back(this);
    // Only a surface enabled while nothing is baked asks for a bake. Later ones wait in the list
    // and can take over when the baked one is disabled.
    if (!w.baked) w.pending = true;
}

void NavMeshSurface::OnDisable() {
    NavigationSystem* system = NavigationSystem::Current();
    if (!system) return;
    NavWorld& w = system->World();
    std::erase_if(w.surfaces, [this](const Ref<NavMeshSurface>& s) { return !s || s.Get() == this; });
    // An empty `baked` means that nothing was baked or its surface is gone; either way the mesh
    // has no owner left. If other surfaces remain, the next EnsureBuilt bakes one, and the agents
    // join its crowd.
    if (w.baked.Get() == this || !w.baked) {
        w.FreeMesh();
        w.pending = !w.surfaces.empty();
    }
}

bool NavMeshSurface::BuildNavMesh() {
    NavWorld& w = NavigationSystem::Of(*Engine::Current()).World();
    w.pending = false;
    const auto start = std::chrono::steady_clock::now();
    const Detail::NavGeometry geometry = Detail::CollectGeometry(*this);
    Detail::BakeResult result = Detail::Bake(*this, geometry);
    // Adopt runs only when the bake reported no error. If either step fails, the mesh in use and
    // its owner stay as they were.
    if (!result.error.empty() || !w.Adopt(result)) {
        Log::Error("NavMeshSurface '{0}': {1}", GetSceneObject()->Path(),
                   result.error.empty() ? "Detour could not load the baked tile" : result.error);
        return false;
    }
    w.baked = this;
    w.pending = false;
    // The time covers collecting geometry, baking and refilling the crowd.
    w.bakeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return true;
}

void NavMeshSurface::RemoveData() {
    NavigationSystem* system = NavigationSystem::Current();
    // The surface stays in the list and `pending` is not raised, so removing the data does not
    // itself lead to a new bake.
    if (system && system->World().baked.Get() == this) system->World().FreeMesh();
}

bool NavMeshSurface::HasData() const {
    NavigationSystem* system = NavigationSystem::Current();
    return system && system->World().baked.Get() == this && system->World().mesh;
}

// --- NavMesh queries ---

bool NavMesh::IsBuilt() {
    NavWorld* w = Detail::NavAccess::WorldOf();
    return w && w->mesh;
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = {};
    NavWorld* w = Detail::NavAccess::WorldOf();
    if (!w || !w->query) return false;
    Vector3 onMesh;
    // A negative or NaN `maxDistance` also ends here, leaving `hit` cleared.
    if (!w->Nearest(source, maxDistance, w->FilterOf(areaMask), onMesh)) return false;
    hit.position = onMesh;
    hit.distance = Vec::Distance(source, onMesh);
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path, int areaMask) {
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    NavWorld* w = Detail::NavAccess::WorldOf();
    if (!w || !w->query) return false;
    const dtQueryFilter* filter = w->FilterOf(areaMask);
    Vector3 start, end;
    const dtPolyRef a = w->Nearest(from, kSearchDistance, filter, start);
    const dtPolyRef b = w->Nearest(to, kSearchDistance, filter, end);
    if (!a || !b) return false;
    int n = 0;
    if (dtStatusFailed(w->query->findPath(a, b, &start.x, &end.x, filter, w->polys.data(), &n, NavWorld::kMaxPath)) || n == 0)
        return false;
    // findPath succeeds even when it cannot reach the goal. If the polygons are 3, 7, 9 and the
    // goal lies on 12, the last one differs from `b`, the path is partial, and its end moves to
    // the point on 9 closest to the goal.
    const bool partial = w->polys[static_cast<std::size_t>(n - 1)] != b;
    if (partial) {
        float closest[3];
        w->query->closestPointOnPoly(w->polys[static_cast<std::size_t>(n - 1)], &end.x, closest, nullptr);
        end = Detail::ToVector(closest);
    }
    int count = 0;
    if (dtStatusFailed(w->query->findStraightPath(&start.x, &end.x, w->polys.data(), n, w->straight.data(), nullptr,
                                                  nullptr, &count, NavWorld::kMaxPath)))
        return false;
    // Copied out at once because the next query reuses the buffer. The first corner is the start
    // moved onto the mesh, not `from` itself.
    for (int i = 0; i < count; ++i) path.corners.push_back(Detail::ToVector(&w->straight[static_cast<std::size_t>(i) * 3]));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMesh::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask) {
    hit = {};
    NavWorld* w = Detail::NavAccess::WorldOf();
    if (!w || !w->query) return false;
    const dtQueryFilter* filter = w->FilterOf(areaMask);
    Vector3 start;
    const dtPolyRef a = w->Nearest(from, kSearchDistance, filter, start);
    if (!a) return false;
    float t = 0, normal[3];
    int n = 0;
    if (dtStatusFailed(w->query->raycast(a, &start.x, &to.x, filter, &t, normal, w->polys.data(), &n, NavWorld::kMaxPath)))
        return false;
    // Detour reports a very large `t` when the ray reaches its end, and a fraction from 0 to 1
    // when a wall stops it. From (0, 0, 0) toward (10, 0, 0), t = 0.4 gives an end at (4, 0, 0)
    // and a distance of 4.
    const bool blocked = t <= 1.0f;
    Vector3 end = blocked ? start + (to - start) * t : to;
    // The ray works in the horizontal plane, so the height along it is only interpolated. The last
    // polygon visited supplies the real one; if that fails, the interpolated height stays.
    if (n > 0) {
        float h = end.y;
        if (dtStatusSucceed(w->query->getPolyHeight(w->polys[static_cast<std::size_t>(n - 1)], &end.x, &h))) end.y = h;
    }
    hit.position = end;
    hit.distance = Vec::Distance(start, end);
    hit.hit = blocked;
    return blocked;
}

// --- NavMeshAgent ---

void NavMeshAgent::OnEnable() {
    NavWorld& w = NavigationSystem::Of(*Engine::Current()).World();
    // Must come before AddToCrowd, which may rebuild the crowd from this list. Without a mesh the
    // agent simply waits here until a bake adds it.
    w.agents.push_back(this);
    hasTarget_ = arrived_ = targetInvalid_ = false;
    velocity_ = desiredVelocity_ = Vector3(0, 0, 0);
    meshPosition_ = GetTransform()->Position() - Vector3(0, baseOffset, 0);
    written_ = GetTransform()->Position();
    w.AddToCrowd(this, meshPosition_);
}

void NavMeshAgent::OnDisable() {
    NavigationSystem* system = NavigationSystem::Current();
    if (!system) return;
    NavWorld& w = system->World();
    w.RemoveFromCrowd(this);
    std::erase(w.agents, this);
    hasTarget_ = arrived_ = false;
    velocity_ = desiredVelocity_ = Vector3(0, 0, 0);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    // WorldOf may run the first bake, which gives this agent its slot, so `crowdIndex_` is read
    // only afterwards.
    NavWorld* w = IsActiveAndEnabled() ? Detail::NavAccess::WorldOf() : nullptr;
    const dtCrowdAgent* ag = w && w->crowd && crowdIndex_ >= 0 ? w->crowd->getAgent(crowdIndex_) : nullptr;
    Vector3 onMesh;
    const dtPolyRef ref =
        ag && ag->state == DT_CROWDAGENT_STATE_WALKING
            ? w->Nearest(target, NavMesh::kSearchDistance, w->crowd->getFilter(ag->params.queryFilterType), onMesh)
            : 0;
    arrived_ = false;
    // A refused target also drops the previous one: the agent does not walk on to its old
    // destination. `targetInvalid_` lets PathStatus tell this from having no destination at all.
    if (!ref) {
        hasTarget_ = false;
        targetInvalid_ = true;
        if (ag) w->crowd->resetMoveTarget(crowdIndex_);
        return false;
    }
    target_ = onMesh;
    hasTarget_ = true;
    targetInvalid_ = false;
    // A non-zero `ref` implies that the world, crowd and slot exist. For a stopped agent the
    // target is only stored, and the call still returns true.
    if (!isStopped_) w->crowd->requestMoveTarget(crowdIndex_, ref, &onMesh.x);
    return true;
}

Vector3 NavMeshAgent::Destination() const { return hasTarget_ ? target_ : meshPosition_; }

void NavMeshAgent::ResetPath() {
    hasTarget_ = arrived_ = targetInvalid_ = false;
    NavigationSystem* system = NavigationSystem::Current();
    if (system && system->World().crowd && crowdIndex_ >= 0) system->World().crowd->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    NavWorld* w = Detail::NavAccess::WorldOf();
    if (!w || !w->query) return false;
    Vector3 onMesh;
    if (!w->Nearest(position, NavMesh::kSearchDistance, w->FilterOf(areaMask), onMesh)) return false;
    // Cleared before the agent joins again, since AddToCrowd would otherwise request the old
    // destination from the new place. Up to this point a failed warp has changed nothing on the
    // agent.
    hasTarget_ = arrived_ = targetInvalid_ = false;
    if (!IsActiveAndEnabled()) {  // joins the crowd there when enabled
        GetTransform()->SetPosition(onMesh + Vector3(0, baseOffset, 0));
        return true;
    }
    w->RemoveFromCrowd(this);
    w->AddToCrowd(this, onMesh);
    return crowdIndex_ >= 0;
}

// Zero means no destination, and infinity means that the path is still being searched or cannot be
// measured. The distance follows the path, not the straight line.
float NavMeshAgent::RemainingDistance() const {
    if (!hasTarget_) return 0;
    NavigationSystem* system = NavigationSystem::Current();
    NavWorld* w = system ? &system->World() : nullptr;
    if (!w || !w->crowd || crowdIndex_ < 0) return Detail::kInfinity;
    const dtCrowdAgent* ag = w->crowd->getAgent(crowdIndex_);
    if (!arrived_ && !isStopped_) {
        if (Detail::Pending(*ag)) return Detail::kInfinity;
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID)
            return w->StraightLength(meshPosition_, Detail::ToVector(ag->corridor.getTarget()), ag->corridor.getPath(),
                                     ag->corridor.getPathCount());
    }
    // Arriving or stopping swaps the path for a zero velocity, so there is no current one to
    // measure and a fresh search is made. That costs more than the case above, on each call.
    return w->SearchLength(meshPosition_, target_, w->crowd->getFilter(ag->params.queryFilterType));
}

NavMeshPathStatus NavMeshAgent::PathStatus() const {
    // Tested first because a refused SetDestination also clears `hasTarget_`, and the next line
    // would then report a complete path.
    if (targetInvalid_) return NavMeshPathStatus::PathInvalid;
    if (!hasTarget_) return NavMeshPathStatus::PathComplete;
    // Uses the value saved on arrival, as the crowd agent no longer follows a path by then.
    if (arrived_) return arrivedPartial_ ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    NavigationSystem* system = NavigationSystem::Current();
    NavWorld* w = system ? &system->World() : nullptr;
    if (!w || !w->crowd || crowdIndex_ < 0) return NavMeshPathStatus::PathInvalid;
    const dtCrowdAgent* ag = w->crowd->getAgent(crowdIndex_);
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavMeshPathStatus::PathInvalid;
    return ag->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

bool NavMeshAgent::PathPending() const {
    if (!hasTarget_ || arrived_ || isStopped_ || crowdIndex_ < 0) return false;
    NavigationSystem* system = NavigationSystem::Current();
    if (!system || !system->World().crowd) return false;
    return Detail::Pending(*system->World().crowd->getAgent(crowdIndex_));
}

// A path still being searched counts, since PathStatus does not call it invalid.
bool NavMeshAgent::HasPath() const { return hasTarget_ && PathStatus() != NavMeshPathStatus::PathInvalid; }

bool NavMeshAgent::IsOnNavMesh() const {
    if (crowdIndex_ < 0) return false;
    NavigationSystem* system = NavigationSystem::Current();
    if (!system || !system->World().crowd) return false;
    // Having a slot is not enough: agents added away from the mesh hold one too, but are not
    // walking.
    return system->World().crowd->getAgent(crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace Platform
