// Ray casts, sweeps and overlap tests against the Bullet world, filtered by layer mask and trigger flag
// per collider (parts of one body may sit on objects of different layers).
#include <btBulletDynamicsCommon.h>                          // Required for: world queries and their result callbacks
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>  // Required for: GJK distance in overlap tests

#include <algorithm>
#include <cmath>

#include "platform/physics/Internal.h"

namespace Platform::Detail {
namespace {

// Answers ray casts, sphere sweeps and overlap questions against world_, and gives character
// controllers their sweep and push-out. For a cast, a collector object is handed to Bullet, which
// calls it back: MayHit drops whole objects early, then ColliderAt and QueryFilter::Accepts turn a
// hit on a child shape into one collider and judge it. Overlap works the other way round,
// gathering broadphase candidates first and testing each convex part itself. Nothing here calls
// Sync, so the queries see shapes, poses and trigger flags as the last Sync or PlaceController
// left them.
btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

// Far enough for any level; longer rays lose precision in single-precision Bullet.
constexpr float kMaxRayLength = 100000.0f;

// Reads back the ProxyInfo that AddBody and AddStandalone store in the user pointer. A null result
// means there is no record behind the object, and callers skip it.
const ProxyInfo* InfoOf(const btCollisionObject* o) { return static_cast<const ProxyInfo*>(o->getUserPointer()); }

// Broadphase-level filter: one collider's object is judged whole; a body's compound is judged per part later.
bool MayHit(const btBroadphaseProxy* proxy, const WorldImpl::QueryFilter& f) {
    const ProxyInfo* info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!info) return false;
    if (info->collider) return f.Accepts(*info->collider);
    // True for a body with at least one solid, even if the filter would reject them all, so a
    // collector must still call Accepts on the part that was hit.
    return info->body && !info->body->solids.empty();
}

RaycastHit MakeHit(const ColliderRecord& c, const Vector3& point, const Vector3& normal, float distance) {
    RaycastHit h;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.collider = c.collider;
    // A collider that belongs to no body reports a null rigidbody.
    h.rigidbody = c.body ? c.body->rigidbody : nullptr;
    h.transform = c.collider->GetTransform();
    return h;
}

bool Usable(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Normalises a query direction and clamps its length; false when there is nothing to cast.
bool Prepare(const Vector3& origin, const Vector3& direction, float& maxDistance, Vector3& dir) {
    // NaN is tested by name because NaN <= 0 is false. An infinite maxDistance passes and is cut
    // to kMaxRayLength below.
    if (!Usable(origin) || !Usable(direction) || std::isnan(maxDistance) || maxDistance <= 0) return false;
    const float len = glm::length(direction);
    if (len < 1e-12f) return false;
    dir = direction / len;
    // Changed in the caller's variable on purpose: the end point and the reported distances must
    // both use the clamped length, as a hit at fraction 0.25 of length 8 is reported at distance
    // 2.
    maxDistance = std::min(maxDistance, kMaxRayLength);
    return true;
}

// Works in two modes. With a list in all_ it appends each accepted hit; with null it keeps the
// nearest in best, which holds a result only once found is true. The world and filter are held by
// reference and must outlive the cast.
class RayCollector : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const WorldImpl& w, const WorldImpl::QueryFilter& f, const btVector3& from, const btVector3& to,
                 float length, std::vector<RaycastHit>* all)
        : world_(w), filter_(f), from_(from), to_(to), length_(length), all_(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return MayHit(proxy, filter_); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ProxyInfo* info = InfoOf(r.m_collisionObject);
        // For a compound shape Bullet passes the child index in m_triangleIndex. With -1,
        // ColliderAt can still answer for a standalone collider or a body with a single solid.
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = info ? world_.ColliderAt(*info, part) : nullptr;
        // A ray starting inside a collider does not hit it.
        if (!c || !filter_.Accepts(*c) || r.m_hitFraction <= 0) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        RaycastHit hit = MakeHit(*c, FromBt(from_.lerp(to_, r.m_hitFraction)), FromBt(n), r.m_hitFraction * length_);
        m_collisionObject = r.m_collisionObject;
        if (all_) {
            all_->push_back(hit);
            // Handing back the unchanged fraction keeps the ray at full length, so Bullet goes on
            // to report what lies behind this hit.
            return m_closestHitFraction;
        }
        // The fraction starts at 1, so a first hit exactly at the end of the ray is not smaller
        // than it; testing found lets that hit in.
        if (r.m_hitFraction < m_closestHitFraction || !found) {
            best = hit;
            found = true;
            m_closestHitFraction = r.m_hitFraction;
        }
        return m_closestHitFraction;
    }

    RaycastHit best;
    bool found = false;

private:
    const WorldImpl& world_;
    const WorldImpl::QueryFilter& filter_;
    btVector3 from_, to_;
    float length_;
    std::vector<RaycastHit>* all_;
};

// Keeps the nearest blocking hit of a moving convex shape. ignoreReceding chooses how contact at
// the start is treated: controllers pass true and judge by the surface normal, SphereSweep passes
// false and judges by the hit fraction.
class SweepCollector : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(const WorldImpl& w, const WorldImpl::QueryFilter& f, const Vector3& dir, float length,
                   bool ignoreReceding)
        : world_(w), filter_(f), dir_(dir), length_(length), ignoreReceding_(ignoreReceding) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return MayHit(proxy, filter_); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const ProxyInfo* info = InfoOf(r.m_hitCollisionObject);
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = info ? world_.ColliderAt(*info, part) : nullptr;
        if (!c || !filter_.Accepts(*c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        const Vector3 normal = FromBt(n);
        // Surfaces the shape leaves (touching at the start) do not block it.
        if (ignoreReceding_ && glm::dot(normal, dir_) > -1e-4f) return m_closestHitFraction;
        // A plain sweep does not report what it already touches at its start, in line with the ray
        // rule.
        if (!ignoreReceding_ && r.m_hitFraction <= 0) return m_closestHitFraction;
        if (!found || r.m_hitFraction < m_closestHitFraction) {
            best = MakeHit(*c, FromBt(r.m_hitPointLocal), normal, r.m_hitFraction * length_);
            found = true;
            // Shortens the sweep, so Bullet can skip whatever lies farther away than this hit.
            m_closestHitFraction = r.m_hitFraction;
        }
        return m_closestHitFraction;
    }

    RaycastHit best;
    bool found = false;

private:
    const WorldImpl& world_;
    const WorldImpl::QueryFilter& filter_;
    Vector3 dir_;
    float length_;
    bool ignoreReceding_;
};

// Everything whose broadphase bounds touch a box.
class BoundsCollector : public btBroadphaseAabbCallback {
public:
    explicit BoundsCollector(std::vector<const btCollisionObject*>& out) : out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // True asks the broadphase to go on with the next proxy.
        return true;
    }

private:
    std::vector<const btCollisionObject*>& out_;
};

// Whether two convex shapes overlap, touching included. GJK alone answers it: no penetration depth needed.
bool ConvexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
    // A Bullet sphere is a point whose whole radius is margin. Two spheres of radius 0.5 with
    // centres 0.9 apart measure 0.9 here, and taking off both margins leaves -0.1, an overlap. A
    // false from Distance means the shapes meet even without margins.
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), r)) return true;
    // Distance measures the shapes without their margins; those belong to the surface.
    return r.distance - a.getMargin() - b.getMargin() <= 1e-5f;
}

// Deepest penetration of a controller's capsule, with the direction that pushes it out.
class PenetrationCollector : public btCollisionWorld::ContactResultCallback {
public:
    PenetrationCollector(const WorldImpl& w, const WorldImpl::QueryFilter& f, const btCollisionObject* self)
        : world_(w), filter_(f), self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return MayHit(proxy, filter_); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may pass the pair in either order, and both the child index and the sign of the
        // push depend on which side the controller is.
        const bool selfFirst = w0->getCollisionObject() == self_;
        const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const ProxyInfo* info = InfoOf(other);
        ColliderRecord* c = info ? world_.ColliderAt(*info, selfFirst ? index1 : index0) : nullptr;
        if (!c || !filter_.Accepts(*c)) return 0;
        // Bullet distances are negative inside another shape. As depth starts at 0, mere touching
        // leaves push at zero.
        if (cp.getDistance() < depth) {
            depth = cp.getDistance();
            // Bullet's normal points from the second object toward the first.
            push = FromBt(selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        }
        return 0;
    }

    float depth = 0;
    Vector3 push{0, 0, 0};

private:
    const WorldImpl& world_;
    const WorldImpl::QueryFilter& filter_;
    const btCollisionObject* self_;
};

// Ordering by instance id puts duplicates side by side, which std::unique needs, and keeps the
// result independent of pointer values.
void SortUnique(std::vector<Collider*>& out) {
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Keeps the nearest hit per collider, nearest first (ties by instance id, so results do not depend on
// the broadphase's history).
void NearestPerCollider(std::vector<RaycastHit>& hits) {
    // Grouping by collider with the nearest first lets std::unique keep the right entry: hits A at
    // 5, A at 2 and B at 3 become A at 2 and B at 3. The second sort then restores the order by
    // distance.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.collider != b.collider) return a.collider->GetInstanceID() < b.collider->GetInstanceID();
        return a.distance < b.distance;
    });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const RaycastHit& a, const RaycastHit& b) { return a.collider == b.collider; }),
               hits.end());
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->GetInstanceID() < b.collider->GetInstanceID();
    });
}

// ControllerDepenetrate uses half of this, 0.0025, both as the penetration it tolerates and as the
// extra it adds to a push.
constexpr float kControllerSkin = 0.005f;

}  // namespace

// The last word on whether a query may see a collider. It reads the record's trigger flag, which
// Sync copies from the component, and not the component itself.
bool WorldImpl::QueryFilter::Accepts(const ColliderRecord& r) const {
    if (&r == self) return false;
    const SceneObject* o = r.collider->GetSceneObject();
    if (exclude && o == exclude) return false;
    if (r.trigger && !triggers) return false;
    const int layer = o->layer;
    // A shift by a negative count or by 32 and more is undefined, so such layers match no mask. In
    // range, a mask of 5 (bits 0 and 2) accepts layer 2 and rejects layer 1.
    if (layer < 0 || layer > 31) return false;
    return (static_cast<unsigned>(layerMask) >> layer) & 1u;
}

bool WorldImpl::RayClosest(const Vector3& origin, const Vector3& direction, float maxDistance, const QueryFilter& f,
                           RaycastHit& hit) {
    Vector3 dir;
    if (!Prepare(origin, direction, maxDistance, dir)) return false;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    RayCollector cb(*this, f, from, to, maxDistance, nullptr);
    world_->rayTest(from, to, cb);
    // On a miss the caller's hit is left as it was; it is written only when the result is true.
    if (!cb.found) return false;
    hit = cb.best;
    return true;
}

void WorldImpl::RayAll(const Vector3& origin, const Vector3& direction, float maxDistance, const QueryFilter& f,
                       std::vector<RaycastHit>& out) {
    out.clear();
    Vector3 dir;
    if (!Prepare(origin, direction, maxDistance, dir)) return;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    RayCollector cb(*this, f, from, to, maxDistance, &out);
    world_->rayTest(from, to, cb);
    // Bullet reports hits in no useful order, and one collider may appear more than once.
    NearestPerCollider(out);
}

bool WorldImpl::SphereSweep(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                            const QueryFilter& f, RaycastHit& hit) {
    Vector3 dir;
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (!Prepare(origin, direction, maxDistance, dir) || !(radius > 0)) return false;
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));
    SweepCollector cb(*this, f, dir, maxDistance, false);
    world_->convexSweepTest(&sphere, from, to, cb);
    if (!cb.found) return false;
    hit = cb.best;
    return true;
}

// Collects each accepted collider whose convex shape meets the given one. Candidates come from
// their bounds alone, so each needs the exact test. candidateScratch_ is a shared buffer that
// saves allocations, so one Overlap must not run inside another.
void WorldImpl::Overlap(const btConvexShape& shape, const btTransform& pose, const QueryFilter& f,
                        std::vector<Collider*>& out) {
    out.clear();
    btVector3 lo, hi;
    shape.getAabb(pose, lo, hi);
    std::vector<const btCollisionObject*>& candidates = candidateScratch_;
    candidates.clear();
    BoundsCollector bounds(candidates);
    world_->getBroadphase()->aabbTest(lo, hi, bounds);
    for (const btCollisionObject* o : candidates) {
        const ProxyInfo* info = InfoOf(o);
        if (!info) continue;
        if (ColliderRecord* c = info->collider) {
            if (f.Accepts(*c) && c->shape && c->shape->isConvex() &&
                ConvexOverlap(shape, pose, *static_cast<const btConvexShape*>(c->shape.get()), o->getWorldTransform()))
                out.push_back(c->collider);
            continue;
        }
        if (!info->body || !info->body->compound) continue;
        const btCompoundShape& compound = *info->body->compound;
        for (ColliderRecord* part : info->body->solids) {
            // childIndex is -1 while a collider has no place in a compound, so the range is
            // checked before Bullet is asked for the child.
            if (!f.Accepts(*part) || part->childIndex < 0 || part->childIndex >= compound.getNumChildShapes()) continue;
            const btCollisionShape* child = compound.getChildShape(part->childIndex);
            if (!child->isConvex()) continue;
            // The body's transform sits at its centre of mass and the child poses are stored
            // relative to that point, so the product is the part's world pose.
            const btTransform childPose = o->getWorldTransform() * compound.getChildTransform(part->childIndex);
            if (ConvexOverlap(shape, pose, *static_cast<const btConvexShape*>(child), childPose))
                out.push_back(part->collider);
        }
    }
    SortUnique(out);
}

void WorldImpl::OverlapSphere(const Vector3& center, float radius, const QueryFilter& f, std::vector<Collider*>& out) {
    out.clear();
    if (!Usable(center) || !(radius > 0) || !std::isfinite(radius)) return;
    btSphereShape sphere(radius);
    Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), f, out);
}

void WorldImpl::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                           const QueryFilter& f, std::vector<Collider*>& out) {
    out.clear();
    if (!Usable(center) || !Usable(halfExtents) || !Usable(Vector3(orientation.x, orientation.y, orientation.z)))
        return;
    auto box = MakeBox(halfExtents);
    Overlap(*static_cast<const btConvexShape*>(box.get()), btTransform(ToBt(glm::normalize(orientation)), ToBt(center)),
            f, out);
}

// ---- Character controller support ----

namespace {
// What a controller collides with: solids only, and nothing on its own object, so a second
// collider beside it cannot block it. The filter keeps a pointer to self, which must stay alive
// while it is used.
WorldImpl::QueryFilter ControllerFilter(const ColliderRecord& self) {
    WorldImpl::QueryFilter f;
    f.triggers = false;
    f.self = &self;
    f.exclude = self.collider->GetSceneObject();
    return f;
}
}  // namespace

void WorldImpl::PlaceController(ColliderRecord& self, const Vector3& at) {
    if (!self.object) return;
    btTransform pose(btQuaternion::getIdentity(), ToBt(at));
    self.object->setWorldTransform(pose);
    self.object->setInterpolationWorldTransform(pose);
    // Without fresh bounds the broadphase would go on finding the capsule at its old place.
    if (self.inWorld) world_->updateSingleAabb(self.object.get());
}

bool WorldImpl::ControllerSweep(ColliderRecord& self, const Vector3& from, const Vector3& delta, RaycastHit& hit) {
    const float len = glm::length(delta);
    // Too short a move has no direction to normalise; reporting no hit lets the caller treat the
    // way as free.
    if (len < 1e-7f || !self.shape || !self.shape->isConvex()) return false;
    const Vector3 dir = delta / len;
    const QueryFilter f = ControllerFilter(self);
    SweepCollector cb(*this, f, dir, len, true);
    const btTransform a(btQuaternion::getIdentity(), ToBt(from));
    const btTransform b(btQuaternion::getIdentity(), ToBt(from + delta));
    world_->convexSweepTest(static_cast<const btConvexShape*>(self.shape.get()), a, b, cb);
    if (!cb.found) return false;
    hit = cb.best;
    return true;
}

// Pushes the capsule out of its deepest contact, up to four times, since leaving one surface can
// press it into another. Returns the corrected position; a controller outside the world gets its
// input back.
Vector3 WorldImpl::ControllerDepenetrate(ColliderRecord& self, const Vector3& at) {
    Vector3 pos = at;
    if (!self.object || !self.inWorld) return pos;
    const QueryFilter f = ControllerFilter(self);
    for (int i = 0; i < 4; ++i) {
        PlaceController(self, pos);
        PenetrationCollector cb(*this, f, self.object.get());
        world_->contactTest(self.object.get(), cb);
        if (cb.depth > -kControllerSkin * 0.5f) break;
        // At depth -0.01 the capsule moves 0.01 + 0.0025 = 0.0125 along the push.
        pos += cb.push * (-cb.depth + kControllerSkin * 0.5f);
    }
    // The last pass may have changed pos after its placement, so the object is moved once more to
    // match the returned value.
    PlaceController(self, pos);
    return pos;
}

}  // namespace Platform::Detail
