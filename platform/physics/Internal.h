#pragma once
// Private to platform/physics: the records that tie components to Bullet objects, and the world that
// owns them. Bullet types are only forward-declared here; the .cpp files that use them include Bullet.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/physics/Physics.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btConvexShape;
class btTransform;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btEmptyShape;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace Platform::Detail {

struct ColliderRecord;
struct BodyRecord;
class WorldImpl;

// What a Bullet object's user pointer leads to: a body's compound, or one collider's own object.
struct ProxyInfo {
    BodyRecord* body = nullptr;
    ColliderRecord* collider = nullptr;
};

// Reaches the private parts of the components.
struct PhysicsAccess {
    static ColliderRecord*& Record(Collider& c) { return c.record_; }
    static ColliderRecord* Record(const Collider& c) { return c.record_; }
    static BodyRecord*& Record(Rigidbody& b) { return b.record_; }
    static Collider::Shape ShapeOf(const Collider& c) { return c.GetShape(); }
    static bool IsController(const Collider& c) { return c.IsController(); }
    static Vector3& CachedVelocity(Rigidbody& b) { return b.velocity_; }
    static Vector3& CachedAngularVelocity(Rigidbody& b) { return b.angularVelocity_; }
    static Vector3& PendingForce(Rigidbody& b) { return b.pendingForce_; }
    static Vector3& PendingAcceleration(Rigidbody& b) { return b.pendingAcceleration_; }
    static Vector3& PendingTorque(Rigidbody& b) { return b.pendingTorque_; }
    static Vector3& PendingAngularAcceleration(Rigidbody& b) { return b.pendingAngularAcceleration_; }
    static std::optional<Vector3>& MovePosition(Rigidbody& b) { return b.movePosition_; }
    static std::optional<Quaternion>& MoveRotation(Rigidbody& b) { return b.moveRotation_; }
};

// A pose without scale.
struct Pose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

struct ColliderRecord {
    ColliderRecord();
    ~ColliderRecord();
    WorldImpl* world = nullptr;
    Collider* collider = nullptr;
    bool isController = false;
    std::size_t index = 0;       // in WorldImpl::colliders_
    BodyRecord* body = nullptr;  // nearest registered body above; nullptr for static colliders and controllers
    ProxyInfo proxy;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own Bullet object; unused while a solid part of a body
    bool inWorld = false;                       // `object` is in the Bullet world
    int childIndex = -1;                        // slot in the body's compound while a solid part of it
    // As built into Bullet, to notice edits.
    Collider::Shape shapeBuilt;
    Vector3 centerBuilt{0, 0, 0};
    Vector3 scaleBuilt{1, 1, 1};
    bool trigger = false;
    bool needsShape = true;       // shape, centre, scale or trigger flag changed
    bool needsMembership = true;  // the body it belongs to may have changed
    bool needsReAdd = false;      // own object must be added again (its pairing rules changed)
    Vector3 scaleNow{1, 1, 1};
    unsigned scaleVersion = 0;
    bool scaleKnown = false;
    unsigned poseVersion = 0;  // transform version the Bullet pose was taken at
    unsigned versionNow = 0;   // transform version seen by the current sync
    bool posed = false;
    std::uintptr_t chainSignature = 0;
    Pose relative;  // pose in the body object's frame, while a solid part of a body
    bool woken = false;

    bool SolidPart() const { return body != nullptr && !trigger && !isController; }
};

struct BodyRecord {
    BodyRecord();
    ~BodyRecord();
    WorldImpl* world = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::size_t index = 0;
    ProxyInfo proxy;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> solids;    // compound children, in slot order
    std::vector<ColliderRecord*> triggers;  // trigger colliders riding on this body, each with its own object
    bool partsBelow = false;                // some solid part sits on a child object
    bool inWorld = false;
    bool needsRebuild = true;
    // As built, to notice edits.
    float massBuilt = 0;
    bool kinematic = false;
    bool gravityBuilt = true;
    RigidbodyConstraints constraintsBuilt = RigidbodyConstraints::None;
    Vector3 centerOfMass{0, 0, 0};  // in the body object's frame
    unsigned poseVersion = 0;
    bool hasMoveTarget = false;
    Pose moveTarget;
    Vector3 velocityBeforeStep{0, 0, 0};
};

// A pair told about in callbacks, keyed by the colliders' instance ids.
struct TrackedPair {
    Ref<Collider> a;
    Ref<Collider> b;
};

class WorldImpl {
public:
    explicit WorldImpl(const PhysicsWorldDef& def);
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    // Registration, from the components' OnEnable/OnDisable (and destructors, with notify false).
    void AddCollider(Collider& c);
    void RemoveCollider(ColliderRecord* r, bool notify);
    void AddBody(Rigidbody& b);
    void RemoveBody(BodyRecord* r);

    // Brings components' fields and transforms into Bullet. `stepDt` > 0 also applies forces and moves.
    void Sync(float stepDt);
    void SyncForQuery() {
        if (autoSync) Sync(0);
    }
    void Step(float dt);
    // Throws the Bullet world away and starts a fresh one; every record is added again at the next sync.
    void Reset();
    // Objects of a scene being torn down are not told about exits.
    void SetUnloadingScene(const Scene* scene) { unloadingScene_ = scene; }

    // The body `r` belongs to under the rules in Physics.h.
    BodyRecord* FindBody(const ColliderRecord& r) const;

    // Body access for Rigidbody's methods.
    Vector3 BodyVelocity(const BodyRecord& r) const;
    void SetBodyVelocity(BodyRecord& r, const Vector3& v);
    Vector3 BodyAngularVelocity(const BodyRecord& r) const;
    void SetBodyAngularVelocity(BodyRecord& r, const Vector3& w);
    // Adds an impulse (massScaled) or a velocity change, linear and angular, at once.
    void ApplyImpulse(BodyRecord& r, const Vector3& linear, const Vector3& angular, bool massScaled);
    bool BodySleeping(const BodyRecord& r) const;
    void SetBodySleeping(BodyRecord& r, bool sleeping);

    // Queries (Queries.cpp).
    struct QueryFilter {
        int layerMask = ~0;
        bool triggers = true;
        const SceneObject* exclude = nullptr;  // colliders on this object are skipped
        const ColliderRecord* self = nullptr;  // and this one
        bool Accepts(const ColliderRecord& r) const;
    };
    bool RayClosest(const Vector3& origin, const Vector3& dir, float maxDistance, const QueryFilter& f, RaycastHit& hit);
    // Every collider hit once, nearest first, into `out` (cleared first).
    void RayAll(const Vector3& origin, const Vector3& dir, float maxDistance, const QueryFilter& f,
                std::vector<RaycastHit>& out);
    bool SphereSweep(const Vector3& origin, float radius, const Vector3& dir, float maxDistance, const QueryFilter& f,
                     RaycastHit& hit);
    // Overlapping colliders by instance id into `out` (cleared first).
    void OverlapSphere(const Vector3& center, float radius, const QueryFilter& f, std::vector<Collider*>& out);
    void OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                    const QueryFilter& f, std::vector<Collider*>& out);
    // Colliders overlapping a convex shape at a pose, by instance id.
    void Overlap(const btConvexShape& shape, const btTransform& pose, const QueryFilter& f, std::vector<Collider*>& out);
    // Sweeps a controller's capsule from centre `from` by `delta`, ignoring surfaces it moves away from.
    bool ControllerSweep(ColliderRecord& self, const Vector3& from, const Vector3& delta, RaycastHit& hit);
    // Pushes a controller's capsule at centre `at` out of what it penetrates; returns the corrected centre.
    Vector3 ControllerDepenetrate(ColliderRecord& self, const Vector3& at);
    // Places a controller's Bullet object at a capsule centre.
    void PlaceController(ColliderRecord& self, const Vector3& at);

    // Pairing rule of the broadphase, see Physics.h.
    bool Paired(const ProxyInfo& a, const ProxyInfo& b) const;
    // The collider a contact or hit on `p` refers to; `childIndex` picks a part of a body.
    ColliderRecord* ColliderAt(const ProxyInfo& p, int childIndex) const;

    Vector3 Gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    bool queriesHitTriggers = true;
    bool autoSync = true;
    int ColliderCount() const { return static_cast<int>(colliders_.size()); }
    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    btDiscreteDynamicsWorld* World() const { return world_.get(); }

    // Scratch for queries, reused so that queries do not allocate once warm.
    std::vector<RaycastHit> rayScratch;
    std::vector<Collider*> overlapScratch;

private:
    void CreateBulletWorld();
    void DestroyBulletWorld();
    void ResolveMembership(ColliderRecord& r);
    void Detach(ColliderRecord& r, bool rebuildNow);
    void BuildShape(ColliderRecord& r);
    void AddStandalone(ColliderRecord& r);
    void RemoveStandalone(ColliderRecord& r);
    void TakeOut(BodyRecord& b);
    void RebuildBody(BodyRecord& b);
    void PoseBody(BodyRecord& b, float stepDt);
    void PoseStandalone(ColliderRecord& r, bool stepping);
    void UpdateRelativePoses(BodyRecord& b);
    void ApplyPendingForces(BodyRecord& b, float dt);
    void Wake(ColliderRecord& r);
    void WriteBack();
    void GatherContacts();
    void DispatchEvents();
    // Forgets every pair the collider is in; with `notify` the other sides get OnTriggerExit.
    void DropPairs(Collider* c, int instanceId, bool notify);
    void DeliverTrigger(Collider& to, Collider& other, bool enter, std::uint64_t key);
    void DeliverCollision(Collider& to, const Collision& collision, std::uint64_t key);
    Pose ColliderWorldPose(const ColliderRecord& r) const;
    Pose RelativePose(const ColliderRecord& r, const Pose& bodyPose) const;
    Vector3 VelocityOf(const ColliderRecord& r) const;

    Vector3 gravity_;
    int solverIterations_ = 10;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btEmptyShape> emptyShape_;

    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    bool membershipChanged_ = false;  // a body came: every collider looks for its body again
    bool structureChanged_ = true;    // something was added, removed or reset since the last sync
    std::uint64_t seenChanges_ = 0;   // Transform::ChangeCount() at the last sync
    std::vector<ColliderRecord*> woken_;
    std::vector<ColliderRecord*> dirtyColliders_;  // scratch of Sync
    std::vector<const btCollisionObject*> candidateScratch_;  // scratch of Overlap
    std::vector<BodyRecord*> dirtyBodies_;
    const Scene* unloadingScene_ = nullptr;

    std::map<std::uint64_t, TrackedPair> triggerPairs_;    // overlapping, and told so
    std::map<std::uint64_t, TrackedPair> collisionPairs_;  // touching
    struct TriggerHit {
        std::uint64_t key;
        ColliderRecord* a;
        ColliderRecord* b;
    };
    struct ContactHit {
        std::uint64_t key;
        ColliderRecord* a;
        ColliderRecord* b;
        ContactPoint point;  // seen from a
        Vector3 impulse;     // on a
    };
    std::vector<TriggerHit> triggerHits_;
    std::vector<ContactHit> contactHits_;
    struct PendingEvent {
        enum class Kind { TriggerExit, TriggerEnter, CollisionEnter } kind;
        std::uint64_t key;
        Ref<Collider> a;
        Ref<Collider> b;
        Collision forA;
        Collision forB;
    };
    std::vector<PendingEvent> events_;
};

// Key of a pair of colliders: both instance ids, the lower in the high half.
std::uint64_t PairKey(int idA, int idB);

// A Bullet shape for a collider shape under a (non-negative) scale; controllers are upright capsules.
std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& shape, const Vector3& scale, const char* owner);
// A box for queries, with a margin small boxes can bear.
std::unique_ptr<btCollisionShape> MakeBox(const Vector3& halfExtents);

}  // namespace Platform::Detail
