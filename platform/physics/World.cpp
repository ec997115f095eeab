// The Bullet world behind PhysicsWorld: registration, bringing components into Bullet, the step, and
// delivery of trigger and collision callbacks.
#include <btBulletDynamicsCommon.h>  // Required for: the dynamics world, bodies, shapes and the dispatcher

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Internal.h"

namespace Platform::Detail {
namespace {

// Mirrors scene components into a Bullet world and reports contacts back to them. Registration
// creates a record per collider and body; Sync later compares each record with its component and
// rebuilds only what differs. Solid colliders under a body become children of its compound, while
// triggers, controllers and bodiless colliders get a collision object of their own. Step runs
// Sync, the Bullet step, WriteBack, GatherContacts and DispatchEvents in that order, as each uses
// what the one before left. Callbacks run last because they may add or remove anything.
btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }

// Smallest half extent or radius handed to Bullet, so that a size or scale of zero still gives a
// shape with some volume.
constexpr float kMinExtent = 1e-4f;
// Solid contacts count from this separation on: bodies resting on each other hover about 0.
constexpr float kContactOffset = 0.01f;

const ProxyInfo* InfoOf(const btCollisionObject* o) { return static_cast<const ProxyInfo*>(o->getUserPointer()); }

// Asked by Bullet's pair cache before it stores a pair, so a refused pair never reaches the narrow
// phase. An object without a ProxyInfo pairs with nothing.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const WorldImpl& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ProxyInfo* a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ProxyInfo* b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && world_.Paired(*a, *b);
    }

private:
    const WorldImpl& world_;
};

// Changes when any transform between the object and the root is swapped (re-parenting).
std::uintptr_t ChainSignature(const Transform& t) {
    std::uintptr_t h = 0;
    // Multiplying before mixing in each address makes the order of the ancestors count, and not
    // just which ones they are.
    for (const Transform* p = &t; p; p = p->Parent()) h = (h * 1000003u) ^ reinterpret_cast<std::uintptr_t>(p);
    return h;
}

float Volume(const Collider::Shape& s, const Vector3& scale) {
    switch (s.kind) {
        case Collider::Shape::Kind::Box: {
            Vector3 e = glm::abs(s.size * scale);
            return std::max(e.x * e.y * e.z, 1e-9f);
        }
        case Collider::Shape::Kind::Sphere: {
            // Takes the largest axis as MakeShape does, so the weight matches the ball that Bullet
            // gets.
            float r = std::abs(s.radius) * std::max({scale.x, scale.y, scale.z});
            return std::max(4.0f / 3.0f * Mathf::PI * r * r * r, 1e-9f);
        }
        case Collider::Shape::Kind::Capsule: break;
    }
    float r = std::abs(s.radius);
    float h = std::abs(s.height);
    float cyl = std::max(0.0f, h - 2 * r);
    return std::max(Mathf::PI * r * r * cyl + 4.0f / 3.0f * Mathf::PI * r * r * r, 1e-9f);
}

bool Near(const Pose& a, const Pose& b) {
    // The absolute value matters: q and -q are the same rotation, but their dot product is -1.
    return glm::length(a.position - b.position) < 1e-5f && std::abs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-7f;
}

}  // namespace

// Packs two ids into one key that is the same whichever comes first. Ids 7 and 3 give 3 in the
// upper 32 bits and 7 in the lower. The casts to unsigned stop a negative id from spreading its
// sign over the other half; DropPairs takes the halves apart again.
std::uint64_t PairKey(int idA, int idB) {
    if (idA > idB) std::swap(idA, idB);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(idA)) << 32) | static_cast<std::uint32_t>(idB);
}

std::unique_ptr<btCollisionShape> MakeBox(const Vector3& halfExtents) {
    // Negative sizes are mirrored and flat ones thickened. Half extents of (1, 0.05, 1) get a
    // margin of 0.005, while (1, 1, 1) stays at the cap of 0.04.
    Vector3 half = glm::max(glm::abs(halfExtents), Vector3(kMinExtent));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet's margin eats into the box; keep it below the smallest half extent.
    box->setMargin(std::min(0.04f, 0.1f * std::min({half.x, half.y, half.z})));
    return box;
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& s, const Vector3& scale, const char* owner) {
    using Kind = Collider::Shape::Kind;
    switch (s.kind) {
        case Kind::Box: return MakeBox(s.size * scale * 0.5f);
        case Kind::Sphere: {
            // A sphere cannot be stretched, so under uneven scale it takes the largest axis.
            float r = std::max(kMinExtent, std::abs(s.radius) * std::max({scale.x, scale.y, scale.z}));
            return std::make_unique<btSphereShape>(r);
        }
        case Kind::Capsule: break;
    }
    int axis = s.direction;
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider on '{0}': direction {1} is not 0 (X), 1 (Y) or 2 (Z); using Y", owner, axis);
        axis = 1;
    }
    // The radius follows the larger of the two scales across the axis and the height follows the
    // scale along it. On Y with scale (1, 2, 3), radius 0.5 and height 2 become 1.5 and 4.
    float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z)
                                                                       : std::max(scale.x, scale.y);
    float r = std::max(kMinExtent, std::abs(s.radius) * across);
    float h = std::abs(s.height) * scale[axis];
    // Bullet wants only the length between the cap centres, here 4 - 2 * 1.5 = 1. A height below
    // the diameter gives 0, which is a ball.
    float cylinder = std::max(0.0f, h - 2 * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

ColliderRecord::ColliderRecord() = default;
ColliderRecord::~ColliderRecord() = default;
BodyRecord::BodyRecord() = default;
BodyRecord::~BodyRecord() = default;

// ---- The Bullet world ----

WorldImpl::WorldImpl(const PhysicsWorldDef& def)
    : queriesHitTriggers(def.queriesHitTriggers),
      autoSync(def.autoSyncTransforms),
      gravity_(def.gravity),
      solverIterations_(std::max(1, def.solverIterations)) {
    // Stands in as the shape of bodies without solids, and while a compound is being replaced.
    emptyShape_ = std::make_unique<btEmptyShape>();
    CreateBulletWorld();
}

WorldImpl::~WorldImpl() {
    // Components normally leave first; if not, they must not reach back into a dead world.
    for (auto& r : colliders_) PhysicsAccess::Record(*r->collider) = nullptr;
    for (auto& b : bodies_) PhysicsAccess::Record(*b->rigidbody) = nullptr;
    // Done while the records still exist, since the world holds raw pointers to their bodies and
    // objects.
    DestroyBulletWorld();
}

// Builds the world and the parts it borrows. Reset calls this too, so settings that must outlast a
// reset, such as gravity_ and solverIterations_, come from members.
void WorldImpl::CreateBulletWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    auto dbvt = std::make_unique<btDbvtBroadphase>();
    // Cars move every step: one tree-against-tree pass per step beats one query per moved proxy.
    dbvt->m_deferedcollide = true;
    broadphase_ = std::move(dbvt);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    world_->getSolverInfo().m_numIterations = solverIterations_;
    // Static objects get their bounds updated when they move, not every step.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

// Takes out bodies and objects but keeps their records, so that Reset can put them into a new
// world.
void WorldImpl::DestroyBulletWorld() {
    for (auto& b : bodies_)
        if (b->inWorld) {
            world_->removeRigidBody(b->body.get());
            b->inWorld = false;
        }
    for (auto& r : colliders_)
        if (r->inWorld) {
            world_->removeCollisionObject(r->object.get());
            r->inWorld = false;
        }
    // The flag must go together with the list: a record still marked as woken would never be
    // queued again by Wake.
    for (ColliderRecord* r : woken_) r->woken = false;
    woken_.clear();
    // The world goes first because it uses the filter, solver, broadphase and dispatcher by
    // pointer; the dispatcher goes before the configuration it was made from.
    world_.reset();
    filter_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
}

// Swaps in a fresh Bullet world. Records, shapes and velocities survive, and the next Sync adds
// everything again because nothing is marked as being in the world.
void WorldImpl::Reset() {
    structureChanged_ = true;
    DestroyBulletWorld();
    CreateBulletWorld();
    for (auto& b : bodies_) b->needsRebuild = true;
    for (auto& r : colliders_) r->posed = false;
}

void WorldImpl::SetGravity(const Vector3& g) {
    // Remembered so that RebuildBody and a recreated world use the same value.
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (auto& b : bodies_)
        if (b->inWorld && !b->kinematic) b->body->activate(true);
}

// ---- Registration ----

void WorldImpl::AddCollider(Collider& c) {
    structureChanged_ = true;
    auto rec = std::make_unique<ColliderRecord>();
    rec->world = this;
    rec->collider = &c;
    rec->isController = PhysicsAccess::IsController(c);
    rec->proxy.collider = rec.get();
    rec->index = colliders_.size();
    PhysicsAccess::Record(c) = rec.get();
    colliders_.push_back(std::move(rec));
    // A collider created after an unload is not part of the teardown.
    unloadingScene_ = nullptr;
}

// Takes a collider out for good. The record dies at pop_back, so the component pointer and id are
// saved first, and r must not be used after that.
void WorldImpl::RemoveCollider(ColliderRecord* r, bool notify) {
    structureChanged_ = true;
    Collider* c = r->collider;
    const int id = c->GetInstanceID();
    Detach(*r, true);
    RemoveStandalone(*r);
    if (r->woken) std::erase(woken_, r);
    PhysicsAccess::Record(*c) = nullptr;
    const std::size_t i = r->index;
    // The last record moves into the gap, which makes removal cheap, but its stored index has to
    // follow. The order of colliders_ therefore means nothing.
    if (i + 1 != colliders_.size()) {
        std::swap(colliders_[i], colliders_.back());
        colliders_[i]->index = i;
    }
    colliders_.pop_back();
    // Bookkeeping first: callbacks below may enable, disable or destroy anything.
    DropPairs(c, id, notify);
}

// Creates the Bullet body with an empty shape and leaves it outside the world; the next Sync gives
// it its parts, mass and pose through RebuildBody.
void WorldImpl::AddBody(Rigidbody& rb) {
    structureChanged_ = true;
    auto rec = std::make_unique<BodyRecord>();
    rec->world = this;
    rec->rigidbody = &rb;
    rec->proxy.body = rec.get();
    rec->index = bodies_.size();
    float mass = rb.mass > 0 ? rb.mass : 1.0f;
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, emptyShape_.get(), btVector3(mass, mass, mass) / 6);
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(&rec->proxy);
    // Velocities set before registration, or saved by RemoveBody, live in the component and are
    // taken over here.
    rec->body->setLinearVelocity(ToBt(PhysicsAccess::CachedVelocity(rb)));
    rec->body->setAngularVelocity(ToBt(PhysicsAccess::CachedAngularVelocity(rb)));
    PhysicsAccess::Record(rb) = rec.get();
    bodies_.push_back(std::move(rec));
    // A new body can claim colliders anywhere below it, so Sync has to resolve all of them again.
    membershipChanged_ = true;
    unloadingScene_ = nullptr;
}

// Saves the velocities into the component, then cuts each collider's link to the record before the
// record is destroyed.
void WorldImpl::RemoveBody(BodyRecord* b) {
    structureChanged_ = true;
    Rigidbody& rb = *b->rigidbody;
    PhysicsAccess::CachedVelocity(rb) = FromBt(b->body->getLinearVelocity());
    PhysicsAccess::CachedAngularVelocity(rb) = FromBt(b->body->getAngularVelocity());
    // Out of the world first, as the compound it uses is destroyed with the record.
    TakeOut(*b);
    // Its colliders fall back to a body further up, or become static, at the next sync.
    for (ColliderRecord* s : b->solids) {
        s->body = nullptr;
        s->childIndex = -1;
        s->needsMembership = true;
    }
    for (ColliderRecord* t : b->triggers) {
        t->body = nullptr;
        t->needsMembership = true;
        t->needsReAdd = true;
        // Pairs were made for a collider on a body; the broadphase must judge them again now.
        RemoveStandalone(*t);
    }
    PhysicsAccess::Record(rb) = nullptr;
    const std::size_t i = b->index;
    if (i + 1 != bodies_.size()) {
        std::swap(bodies_[i], bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
}

// The nearest registered body wins, starting at the collider's own object and going up through its
// parents. A Rigidbody without a record is passed over.
BodyRecord* WorldImpl::FindBody(const ColliderRecord& r) const {
    // A controller moves by its own sweeps and never becomes part of a body, even on the same
    // object.
    if (r.isController) return nullptr;
    for (const Transform* t = r.collider->GetTransform(); t; t = t->Parent())
        for (const auto& comp : t->GetSceneObject()->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (BodyRecord* rec = PhysicsAccess::Record(*rb)) return rec;
    return nullptr;
}

// Puts a collider into the right list of the right body, or makes it standalone. Only Bullet
// membership changes here; shapes and compounds are rebuilt later in Sync.
void WorldImpl::ResolveMembership(ColliderRecord& r) {
    r.needsMembership = false;
    BodyRecord* found = FindBody(r);
    const bool solid = found && !r.trigger && !r.isController;
    if (found == r.body) {
        if (!found) return;
        const auto& list = solid ? found->solids : found->triggers;
        // The body may be unchanged while the trigger flag has flipped, so being in the correct
        // list is what counts as settled.
        if (std::find(list.begin(), list.end(), &r) != list.end()) return;
    }
    Detach(r, false);
    r.body = found;
    if (found && solid) {
        // A solid part lives only in its body's compound; leaving its own object in the world
        // would make it collide twice.
        RemoveStandalone(r);
        found->solids.push_back(&r);
        found->needsRebuild = true;
        return;
    }
    if (found) found->triggers.push_back(&r);
    r.needsReAdd = true;
}

// Unlinks a collider from its body. RemoveCollider passes true because the shape is about to be
// destroyed; ResolveMembership passes false, since Sync rebuilds the body before long and taking
// it out of the world is enough until then.
void WorldImpl::Detach(ColliderRecord& r, bool rebuildNow) {
    BodyRecord* b = r.body;
    if (!b) return;
    auto solid = std::find(b->solids.begin(), b->solids.end(), &r);
    if (solid != b->solids.end()) {
        b->solids.erase(solid);
        r.childIndex = -1;
        b->needsRebuild = true;
        // The compound still points at this collider's shape: it must go before the shape does.
        if (rebuildNow) RebuildBody(*b);
        else TakeOut(*b);
    }
    std::erase(b->triggers, &r);
    r.body = nullptr;
}

// Makes a new shape and records the values it came from, which Sync compares later. The caller
// must have filled scaleNow, and a body using the old shape must already be out of the world.
void WorldImpl::BuildShape(ColliderRecord& r) {
    // The collision object points at the old shape, which is destroyed when r.shape is assigned
    // below.
    RemoveStandalone(r);
    const std::string path = r.collider->GetSceneObject()->Path();
    r.shapeBuilt = PhysicsAccess::ShapeOf(*r.collider);
    r.centerBuilt = r.collider->center;
    r.scaleBuilt = r.scaleNow;
    r.shape = MakeShape(r.shapeBuilt, r.scaleBuilt, path.c_str());
    r.needsShape = false;
    r.posed = false;
    if (r.body && r.SolidPart()) r.body->needsRebuild = true;
    else r.needsReAdd = true;
}

void WorldImpl::AddStandalone(ColliderRecord& r) {
    if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setUserPointer(&r.proxy);
    }
    r.object->setCollisionShape(r.shape.get());
    // Triggers on a body and controllers follow a transform, so Bullet treats them as kinematic;
    // the rest is static.
    const bool moving = r.body != nullptr || r.isController;
    int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    // The pose is current after this, so recording the version here spares PoseStandalone a second
    // update.
    btTransform pose = ToBt(ColliderWorldPose(r));
    r.object->setWorldTransform(pose);
    r.object->setInterpolationWorldTransform(pose);
    r.poseVersion = r.collider->GetTransform()->Version();
    r.posed = true;
    // The group and mask do not decide anything here: PairFilter replaces that test for pairs, and
    // the query collectors override it with MayHit.
    world_->addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    r.inWorld = true;
    r.needsReAdd = false;
    if (moving) r.object->forceActivationState(DISABLE_DEACTIVATION);
    else Wake(r);
}

void WorldImpl::RemoveStandalone(ColliderRecord& r) {
    if (!r.inWorld) return;
    world_->removeCollisionObject(r.object.get());
    r.inWorld = false;
}

// A static object sleeps, so pairs with resting bodies cost nothing; for the step after it was added or
// moved it is awake, so those pairs are looked at again.
void WorldImpl::Wake(ColliderRecord& r) {
    r.object->forceActivationState(ACTIVE_TAG);
    // The flag keeps a collider that moves several times before a step from being listed more than
    // once.
    if (!r.woken) {
        r.woken = true;
        woken_.push_back(&r);
    }
}

void WorldImpl::TakeOut(BodyRecord& b) {
    if (!b.inWorld) return;
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// World pose of the collider's centre. It uses centerBuilt, not the component's current value, so
// pose and shape belong to the same build.
Pose WorldImpl::ColliderWorldPose(const ColliderRecord& r) const {
    const Transform& t = *r.collider->GetTransform();
    Quaternion rot = t.Rotation();
    Pose p;
    // The centre is scaled before it is rotated: centre (1,0,0) with scale 2 and a quarter turn
    // about Y lies 2 units from the object along its turned X axis.
    p.position = t.Position() + rot * (r.centerBuilt * t.LossyScale());
    // A controller's capsule stays upright whatever its object's rotation.
    p.rotation = r.isController ? Quaternion(1, 0, 0, 0) : rot;
    return p;
}

Pose WorldImpl::RelativePose(const ColliderRecord& r, const Pose& bodyPose) const {
    const Transform& t = *r.collider->GetTransform();
    Pose rel;
    // On the body's own object the offset needs no trip through world space, which avoids
    // rounding, and the rotation stays as a new Pose has it.
    if (r.collider->GetSceneObject() == r.body->rigidbody->GetSceneObject()) {
        rel.position = r.centerBuilt * t.LossyScale();
        return rel;
    }
    Pose w = ColliderWorldPose(r);
    // Undoing the body's rotation gives the part's pose in body space, still measured from the
    // object's origin and not from the centre of mass.
    Quaternion inv = glm::inverse(bodyPose.rotation);
    rel.position = inv * (w.position - bodyPose.position);
    rel.rotation = glm::normalize(inv * w.rotation);
    return rel;
}

// Refreshes everything Bullet knows about a body: parts, centre of mass, mass, inertia, frozen
// axes, gravity and pose. The body leaves the world first and is added again at the end, because
// its bounds and pairs depend on all of these.
void WorldImpl::RebuildBody(BodyRecord& b) {
    TakeOut(b);
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const Transform& bt = *rb.GetTransform();
    const Pose bodyPose{bt.Position(), bt.Rotation()};

    b.kinematic = rb.isKinematic;
    float mass = rb.mass;
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Error("Rigidbody on '{0}': mass {1} must be above 0; using 1", rb.GetSceneObject()->Path(), mass);
        mass = 1.0f;
        rb.mass = 1.0f;
    }
    b.massBuilt = rb.mass;
    b.gravityBuilt = rb.useGravity;
    b.constraintsBuilt = rb.constraints;

    // Centre of mass: the volume-weighted centre of the solid parts.
    Vector3 com{0, 0, 0};
    float total = 0;
    for (ColliderRecord* s : b.solids) {
        if (!s->shape) {
            // BuildShape reads scaleNow, so it has to be filled before the call.
            s->scaleNow = glm::abs(s->collider->GetTransform()->LossyScale());
            BuildShape(*s);
        }
        s->relative = RelativePose(*s, bodyPose);
        s->poseVersion = s->collider->GetTransform()->Version();
        float v = Volume(s->shapeBuilt, s->scaleBuilt);
        com += s->relative.position * v;
        total += v;
    }
    // Parts of volume 1 at x = 0 and volume 3 at x = 4 give (0 + 12) / 4 = 3. A kinematic body
    // keeps its origin, as forces do not turn it.
    b.centerOfMass = (b.kinematic || total <= 0) ? Vector3(0, 0, 0) : com / total;
    // Lets UpdateRelativePoses skip bodies whose parts all sit on their own object and cannot
    // shift against it.
    b.partsBelow = std::any_of(b.solids.begin(), b.solids.end(), [&](const ColliderRecord* s) {
        return s->collider->GetSceneObject() != rb.GetSceneObject();
    });

    // The body must let go of the old compound before the next line destroys it.
    body.setCollisionShape(emptyShape_.get());
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        ColliderRecord* s = b.solids[i];
        // Bullet places a body by its centre of mass, so the children are shifted by it: parts at
        // 0 and 4 around a centre of 3 end up at -3 and 1.
        Pose local{s->relative.position - b.centerOfMass, s->relative.rotation};
        b.compound->addChildShape(ToBt(local), s->shape.get());
        // The position in solids, childIndex and Bullet's child number are kept equal; ColliderAt
        // relies on this to name the collider behind a contact.
        s->childIndex = static_cast<int>(i);
    }
    body.setCollisionShape(b.solids.empty() ? static_cast<btCollisionShape*>(emptyShape_.get()) : b.compound.get());

    // Computed before setMassProps, which marks a body of mass 0 as static, and written back after
    // it so that a kinematic body does not stay static.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        // Inertia of a unit cube, used while the body has no solids. A single unrotated part uses
        // its own shape's formula, since the centre of mass then lies at its centre; other cases
        // use the compound's estimate.
        btVector3 inertia(mass / 6, mass / 6, mass / 6);
        if (b.solids.size() == 1 && std::abs(b.solids[0]->relative.rotation.w) > 1.0f - 1e-6f)
            b.solids[0]->shape->calculateLocalInertia(mass, inertia);
        else if (!b.solids.empty())
            b.compound->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(flags);
    }
    body.updateInertiaTensor();
    using RC = RigidbodyConstraints;
    // Gives 0 for a frozen axis and 1 for a free one. Bullet multiplies velocity changes by these
    // factors.
    auto factor = [&](RC x, RC y, RC z) {
        return btVector3(HasConstraint(rb.constraints, x) ? 0.0f : 1.0f, HasConstraint(rb.constraints, y) ? 0.0f : 1.0f,
                         HasConstraint(rb.constraints, z) ? 0.0f : 1.0f);
    };
    body.setLinearFactor(factor(RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ));
    body.setAngularFactor(factor(RC::FreezeRotationX, RC::FreezeRotationY, RC::FreezeRotationZ));
    if (rb.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        // The flag is needed besides the zero: adding a dynamic body to the world would otherwise
        // give it the world's gravity again.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setDamping(0, 0);  // drag is applied as usual engines define it, before each step
    // The object's pose is moved to the centre of mass; WriteBack undoes the same offset.
    body.setCenterOfMassTransform(ToBt(bodyPose) * btTransform(btQuaternion::getIdentity(), ToBt(b.centerOfMass)));
    world_->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (b.kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
        // Speed gathered before an axis was frozen would otherwise carry on along it.
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
    b.inWorld = true;
    // Cleared only now, because BuildShape above may set it again.
    b.needsRebuild = false;
    b.poseVersion = bt.Version();
    b.hasMoveTarget = false;
}

// ---- Body access ----

Vector3 WorldImpl::BodyVelocity(const BodyRecord& r) const { return FromBt(r.body->getLinearVelocity()); }

// A sleeping body would ignore its new velocity, so it is woken, unless it is kinematic or outside
// the world.
void WorldImpl::SetBodyVelocity(BodyRecord& r, const Vector3& v) {
    r.body->setLinearVelocity(ToBt(v));
    if (r.inWorld && !r.kinematic) r.body->activate(true);
}

Vector3 WorldImpl::BodyAngularVelocity(const BodyRecord& r) const { return FromBt(r.body->getAngularVelocity()); }

void WorldImpl::SetBodyAngularVelocity(BodyRecord& r, const Vector3& w) {
    r.body->setAngularVelocity(ToBt(w));
    if (r.inWorld && !r.kinematic) r.body->activate(true);
}

// With massScaled, the values are impulses that Bullet divides by mass and inertia. Otherwise they
// are plain velocity changes, equal for light and heavy bodies, and the frozen axes must be
// applied by hand.
void WorldImpl::ApplyImpulse(BodyRecord& r, const Vector3& linear, const Vector3& angular, bool massScaled) {
    btRigidBody& body = *r.body;
    if (massScaled) {
        // Bullet scales by inverse mass and inertia and honours the frozen axes.
        body.applyCentralImpulse(ToBt(linear));
        body.applyTorqueImpulse(ToBt(angular));
    } else {
        body.setLinearVelocity(body.getLinearVelocity() + ToBt(linear) * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() + ToBt(angular) * body.getAngularFactor());
    }
    if (r.inWorld && !r.kinematic) body.activate(true);
}

bool WorldImpl::BodySleeping(const BodyRecord& r) const {
    return r.inWorld && !r.kinematic && r.body->getActivationState() == ISLAND_SLEEPING;
}

void WorldImpl::SetBodySleeping(BodyRecord& r, bool sleeping) {
    if (!r.inWorld || r.kinematic) return;
    if (!sleeping) {
        r.body->activate(true);
        return;
    }
    // Stopped first, so that the body does not resume its old motion when something wakes it.
    r.body->setLinearVelocity(btVector3(0, 0, 0));
    r.body->setAngularVelocity(btVector3(0, 0, 0));
    r.body->setActivationState(ISLAND_SLEEPING);
}

// ---- Sync ----

void WorldImpl::Sync(float stepDt) {
    // Queries often come several to a frame with nothing moved in between: then only fields are checked.
    const bool moved = stepDt > 0 || structureChanged_ || Transform::ChangeCount() != seenChanges_;
    structureChanged_ = false;
    if (membershipChanged_) {
        // Cleared before the loop, so the costly walk up the parents runs once per change of
        // bodies and not on each Sync.
        membershipChanged_ = false;
        for (auto& r : colliders_) r->needsMembership = true;
    }
    // Edits and membership. Nothing is freed yet that Bullet still points at.
    for (auto& rp : colliders_) {
        ColliderRecord& r = *rp;
        Collider& c = *r.collider;
        if (moved || !r.scaleKnown) {
            const Transform& t = *c.GetTransform();
            // A new parent can mean another body above the collider, which the collider's own
            // fields would not show.
            const std::uintptr_t sig = ChainSignature(t);
            if (sig != r.chainSignature) {
                r.chainSignature = sig;
                r.needsMembership = true;
            }
            const unsigned v = t.Version();
            // Stored once per Sync and read again by UpdateRelativePoses and PoseStandalone, so
            // this loop has to run before them.
            r.versionNow = v;
            if (!r.scaleKnown || v != r.scaleVersion) {
                r.scaleNow = glm::abs(t.LossyScale());
                r.scaleVersion = v;
                r.scaleKnown = true;
            }
        }
        // Controllers are always solid. A flipped flag moves the collider between a compound and
        // an object of its own, which is why both membership and shape are marked.
        const bool trigger = !r.isController && c.isTrigger;
        if (trigger != r.trigger) {
            r.trigger = trigger;
            r.needsMembership = true;
            r.needsShape = true;
        }
        // Compares the component with the values of the last build, so plain assignments to its
        // fields are noticed without setters.
        if (r.needsShape || !(PhysicsAccess::ShapeOf(c) == r.shapeBuilt) || c.center != r.centerBuilt ||
            r.scaleNow != r.scaleBuilt || !r.shape)
            r.needsShape = true;
        // Comes before the dirty check, because SolidPart depends on the body that is found here.
        if (r.needsMembership) ResolveMembership(r);
        if (r.needsShape || (!r.SolidPart() && (!r.inWorld || r.needsReAdd))) dirtyColliders_.push_back(&r);
    }
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        const Rigidbody& rb = *b.rigidbody;
        // These fields take effect only through RebuildBody, so any difference asks for a full
        // rebuild.
        if (rb.isKinematic != b.kinematic || rb.mass != b.massBuilt || rb.useGravity != b.gravityBuilt ||
            rb.constraints != b.constraintsBuilt)
            b.needsRebuild = true;
    }
    for (ColliderRecord* r : dirtyColliders_)
        if (r->needsShape && r->SolidPart()) r->body->needsRebuild = true;
    // Bodies to rebuild leave Bullet before the shapes they point at are replaced.
    for (auto& bp : bodies_)
        if (bp->needsRebuild || !bp->inWorld) {
            // Also covers bodies that Detach or Reset has left outside the world; they go back in
            // through RebuildBody below.
            TakeOut(*bp);
            dirtyBodies_.push_back(bp.get());
        }
    for (ColliderRecord* r : dirtyColliders_) {
        if (r->needsShape) BuildShape(*r);
        if (!r->SolidPart() && (!r->inWorld || r->needsReAdd)) {
            RemoveStandalone(*r);
            AddStandalone(*r);
        }
    }
    dirtyColliders_.clear();
    // Building a shape may have asked for more rebuilds.
    for (auto& bp : bodies_)
        if (bp->needsRebuild && std::find(dirtyBodies_.begin(), dirtyBodies_.end(), bp.get()) == dirtyBodies_.end())
            dirtyBodies_.push_back(bp.get());
    // Runs after the standalone loop, so the shapes that go into the compounds are the new ones.
    for (BodyRecord* b : dirtyBodies_) RebuildBody(*b);
    dirtyBodies_.clear();
    // Poses.
    if (moved) {
        for (auto& bp : bodies_) {
            // Order matters: the body's pose comes first and the forces last, as
            // ApplyPendingForces reads an inertia tensor that depends on the rotation.
            PoseBody(*bp, stepDt);
            UpdateRelativePoses(*bp);
            if (stepDt > 0) ApplyPendingForces(*bp, stepDt);
        }
        for (auto& rp : colliders_)
            if (!rp->SolidPart()) PoseStandalone(*rp, stepDt > 0);
    }
    seenChanges_ = Transform::ChangeCount();
}

// Brings the transform's pose into Bullet. A pending move target is used up only when stepping;
// otherwise a changed version means a teleport, and an equal one means there is nothing to do.
void WorldImpl::PoseBody(BodyRecord& b, float stepDt) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const Transform& t = *rb.GetTransform();
    const unsigned v = t.Version();
    const btTransform comOffset(btQuaternion::getIdentity(), ToBt(b.centerOfMass));
    auto& movePos = PhysicsAccess::MovePosition(rb);
    auto& moveRot = PhysicsAccess::MoveRotation(rb);
    if (stepDt > 0 && (movePos || moveRot)) {
        // A target given for only one of position and rotation takes the other from the transform.
        Pose target{movePos ? *movePos : t.Position(), moveRot ? *moveRot : t.Rotation()};
        movePos.reset();
        moveRot.reset();
        if (b.kinematic) {
            // Only the pose moves: Bullet derives the velocity from the last pose, so the sweep pushes.
            body.setWorldTransform(ToBt(target) * comOffset);
        } else {
            body.setCenterOfMassTransform(ToBt(target) * comOffset);
            body.activate(true);
        }
        b.hasMoveTarget = true;
        b.moveTarget = target;
        // The current version counts as handled, so the next Sync does not take this same state
        // for a teleport.
        b.poseVersion = v;
        return;
    }
    // WriteBack stores the version after its own writes, so a difference here means that something
    // else moved the object.
    if (v == b.poseVersion) return;
    // Moved by code: a teleport (no velocity from it).
    const btTransform pose = ToBt(Pose{t.Position(), t.Rotation()}) * comOffset;
    if (b.kinematic) {
        // Setting both transforms leaves no distance between the last pose and this one, from
        // which Bullet would derive a velocity.
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
    } else {
        body.setCenterOfMassTransform(pose);
        body.activate(true);
    }
    // During a step Bullet refreshes the bounds of everything awake itself.
    if (stepDt <= 0) world_->updateSingleAabb(&body);
    b.poseVersion = v;
}

// Follows child objects that move against their body without a full rebuild. The centre of mass
// and the inertia stay as RebuildBody set them.
void WorldImpl::UpdateRelativePoses(BodyRecord& b) {
    if (!b.partsBelow || !b.compound) return;
    const Transform& bt = *b.rigidbody->GetTransform();
    Pose bodyPose;
    bool bodyPosed = false;
    bool changed = false;
    for (ColliderRecord* s : b.solids) {
        if (s->collider->GetSceneObject() == b.rigidbody->GetSceneObject()) continue;
        const unsigned v = s->versionNow;
        if (v == s->poseVersion) continue;
        s->poseVersion = v;
        if (!bodyPosed) {
            bodyPose = Pose{bt.Position(), bt.Rotation()};
            bodyPosed = true;
        }
        Pose rel = RelativePose(*s, bodyPose);
        // A child's version also changes when only its body moved; its pose in body space is then
        // the same up to rounding, and the compound needs no work.
        if (Near(rel, s->relative)) continue;
        s->relative = rel;
        // The false puts off recomputing the compound's bounds, which is done once after the loop
        // for all changed children.
        b.compound->updateChildTransform(s->childIndex,
                                         ToBt(Pose{rel.position - b.centerOfMass, rel.rotation}), false);
        changed = true;
    }
    if (changed) {
        b.compound->recalculateLocalAabb();
        world_->updateSingleAabb(b.body.get());
    }
}

// Moves a collider that has its own object. versionNow must come from the same Sync.
void WorldImpl::PoseStandalone(ColliderRecord& r, bool stepping) {
    const unsigned v = r.versionNow;
    if (r.posed && v == r.poseVersion) return;
    btTransform pose = ToBt(ColliderWorldPose(r));
    r.object->setWorldTransform(pose);
    r.object->setInterpolationWorldTransform(pose);
    r.poseVersion = v;
    r.posed = true;
    if (!r.inWorld) return;
    // Only static colliders need waking; triggers on bodies and controllers never deactivate.
    if (!r.body && !r.isController) Wake(r);
    // Everything awake has its bounds refreshed by the step itself.
    if (!stepping) world_->updateSingleAabb(r.object.get());
}

// Turns the forces gathered since the last step into velocity and clears them, then applies drag.
// Runs once per step, so the force of one step does not leak into the next.
void WorldImpl::ApplyPendingForces(BodyRecord& b, float dt) {
    Rigidbody& rb = *b.rigidbody;
    Vector3& force = PhysicsAccess::PendingForce(rb);
    Vector3& accel = PhysicsAccess::PendingAcceleration(rb);
    Vector3& torque = PhysicsAccess::PendingTorque(rb);
    Vector3& angAccel = PhysicsAccess::PendingAngularAcceleration(rb);
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        // Cleared although unused, or they would all act at once when the body stops being
        // kinematic.
        force = accel = torque = angAccel = Vector3(0, 0, 0);
        b.velocityBeforeStep = FromBt(body.getLinearVelocity());
        return;
    }
    const Vector3 zero(0, 0, 0);
    if (force != zero || accel != zero || torque != zero || angAccel != zero) {
        // A force of 10 on mass 2 over 0.02 s adds 10 * 0.5 * 0.02 = 0.1 to the speed; an
        // acceleration of 10 adds 0.2 whatever the mass.
        btVector3 dv = (ToBt(force) * body.getInvMass() + ToBt(accel)) * dt;
        btVector3 dw = (body.getInvInertiaTensorWorld() * ToBt(torque) + ToBt(angAccel)) * dt;
        body.setLinearVelocity(body.getLinearVelocity() + dv * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() + dw * body.getAngularFactor());
        body.activate(true);
        force = accel = torque = angAccel = zero;
    }
    if (body.isActive()) {
        // Dividing instead of subtracting means that strong drag slows a body but cannot reverse
        // it: speed 10 with drag 0.5 and dt 0.02 becomes 10 / 1.01, about 9.9.
        if (rb.drag > 0) body.setLinearVelocity(body.getLinearVelocity() / (1.0f + rb.drag * dt));
        if (rb.angularDrag > 0) body.setAngularVelocity(body.getAngularVelocity() / (1.0f + rb.angularDrag * dt));
    }
    // Kept for VelocityOf, because after the step the solver has already changed the speed at
    // which two bodies met.
    b.velocityBeforeStep = FromBt(body.getLinearVelocity());
}

// ---- The step ----

void WorldImpl::Step(float dt) {
    unloadingScene_ = nullptr;
    Sync(dt);
    // Zero substeps makes Bullet take one step of exactly dt instead of saving up time for a fixed
    // step of its own.
    world_->stepSimulation(dt, 0, dt);
    for (ColliderRecord* r : woken_) {
        r->woken = false;
        if (r->inWorld && !r->body && !r->isController) r->object->forceActivationState(ISLAND_SLEEPING);
    }
    woken_.clear();
    WriteBack();
    GatherContacts();
    DispatchEvents();
}

// Copies the simulated poses back to the transforms. It has to run before events are sent, so that
// callbacks see where things are after the step.
void WorldImpl::WriteBack() {
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        Transform& t = *b.rigidbody->GetTransform();
        if (b.kinematic) {
            if (b.hasMoveTarget) {
                // Bullet does not move a kinematic body, so the transform takes the requested
                // target itself. Without a target it is left alone.
                t.SetPositionAndRotation(b.moveTarget.position, b.moveTarget.rotation);
                b.poseVersion = t.Version();
            }
            b.hasMoveTarget = false;
            continue;
        }
        b.hasMoveTarget = false;
        // Sleeping bodies have not moved, and writing them anyway would raise their version for
        // nothing.
        if (!b.inWorld || !b.body->isActive()) continue;
        const btTransform& w = b.body->getWorldTransform();
        Quaternion rot = FromBt(w.getRotation());
        // With the centre of mass 0.5 above the object's origin and no rotation, a Bullet position
        // of y = 2 puts the object at y = 1.5.
        t.SetPositionAndRotation(FromBt(w.getOrigin()) - rot * b.centerOfMass, rot);
        b.poseVersion = t.Version();
    }
}

// Finds the collider behind a hit. A standalone object answers for itself; a body needs the child
// index, and a missing index is accepted only if there is just one solid it could mean. Otherwise
// the result is null, and callers must check for it.
ColliderRecord* WorldImpl::ColliderAt(const ProxyInfo& p, int childIndex) const {
    if (p.collider) return p.collider;
    if (!p.body) return nullptr;
    const auto& s = p.body->solids;
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < s.size()) return s[static_cast<std::size_t>(childIndex)];
    return s.size() == 1 ? s[0] : nullptr;
}

// Decides whether two objects are worth testing: not within one body, not without something that
// can move, and always if a trigger is involved. A controller and a static wall make no pair here;
// its own sweeps handle walls.
bool WorldImpl::Paired(const ProxyInfo& a, const ProxyInfo& b) const {
    const BodyRecord* ba = a.collider ? a.collider->body : a.body;
    const BodyRecord* bb = b.collider ? b.collider->body : b.body;
    if (ba && ba == bb) return false;
    if ((a.body && a.body->solids.empty()) || (b.body && b.body->solids.empty())) return false;
    const bool movingA = ba || (a.collider && a.collider->isController);
    const bool movingB = bb || (b.collider && b.collider->isController);
    if (!movingA && !movingB) return false;
    if ((a.collider && a.collider->trigger) || (b.collider && b.collider->trigger)) return true;
    // Solid against solid: only a dynamic body makes it worth a contact.
    return (a.body && !a.body->kinematic) || (b.body && !b.body->kinematic);
}

// Speed of the whole body, without the part that comes from its spin. A static collider counts as
// still.
Vector3 WorldImpl::VelocityOf(const ColliderRecord& r) const {
    if (r.body) return r.body->velocityBeforeStep;
    if (r.isController) return static_cast<const CharacterController*>(r.collider)->Velocity();
    return {0, 0, 0};
}

// Reads Bullet's contacts after a step, compares them with the pairs known from before and queues
// the differences as events. It calls no component itself.
void WorldImpl::GatherContacts() {
    triggerHits_.clear();
    contactHits_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const ProxyInfo* pa = InfoOf(m->getBody0());
        const ProxyInfo* pb = InfoOf(m->getBody1());
        if (!pa || !pb) continue;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderRecord* ca = ColliderAt(*pa, p.m_index0);
            ColliderRecord* cb = ColliderAt(*pb, p.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool trigger = ca->trigger || cb->trigger;
            // A trigger needs real overlap, while solids count from slightly apart: a separation
            // of 0.005 is a collision but not a trigger hit.
            if (p.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
            // Bullet's normal points from b toward a.
            Vector3 normal = FromBt(p.m_normalWorldOnB);
            // Puts the lower id first, as PairKey does, so all points of one pair agree on who is
            // a. The normal is turned with the swap to keep pointing from b toward a.
            if (ca->collider->GetInstanceID() > cb->collider->GetInstanceID()) {
                std::swap(ca, cb);
                normal = -normal;
            }
            const std::uint64_t key = PairKey(ca->collider->GetInstanceID(), cb->collider->GetInstanceID());
            if (trigger) {
                triggerHits_.push_back({key, ca, cb});
                continue;
            }
            // With the normal pointing toward a, this is the push a receives; b receives its
            // opposite.
            ContactHit hit{key, ca, cb, {}, normal * p.getAppliedImpulse()};
            hit.point.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            hit.point.normal = normal;
            hit.point.separation = p.getDistance();
            hit.point.thisCollider = ca->collider;
            hit.point.otherCollider = cb->collider;
            contactHits_.push_back(hit);
        }
    }
    events_.clear();
    // Trigger pairs: exits for pairs no longer overlapping, enters for new ones, in key order.
    std::sort(triggerHits_.begin(), triggerHits_.end(), [](const TriggerHit& x, const TriggerHit& y) { return x.key < y.key; });
    // A pair with several contact points must still give one enter, and duplicates are neighbours
    // after the sort.
    triggerHits_.erase(std::unique(triggerHits_.begin(), triggerHits_.end(),
                                   [](const TriggerHit& x, const TriggerHit& y) { return x.key == y.key; }),
                       triggerHits_.end());
    {
        // Walks the known pairs and the new hits side by side, which relies on both being in
        // ascending key order. Known keys 1, 2, 4 against hits 2, 4, 5 give one exit, for 1; the
        // loop below then finds the enter for 5.
        auto hit = triggerHits_.begin();
        for (const auto& [key, pair] : triggerPairs_) {
            while (hit != triggerHits_.end() && hit->key < key) ++hit;
            if (hit == triggerHits_.end() || hit->key != key)
                events_.push_back({PendingEvent::Kind::TriggerExit, key, pair.a, pair.b, {}, {}});
        }
    }
    // triggerPairs_ is only read here. DispatchEvents changes it as each event is delivered, so
    // callbacks see pairs end and begin one by one.
    for (const TriggerHit& h : triggerHits_)
        if (!triggerPairs_.count(h.key))
            events_.push_back({PendingEvent::Kind::TriggerEnter, h.key, h.a->collider, h.b->collider, {}, {}});
    // Collision pairs: an enter for each pair that was not touching at the last step.
    std::stable_sort(contactHits_.begin(), contactHits_.end(),
                     [](const ContactHit& x, const ContactHit& y) { return x.key < y.key; });
    std::map<std::uint64_t, TrackedPair> touching;
    // Each pass handles the run of hits that share a key, from i up to end, and then jumps to end.
    for (std::size_t i = 0; i < contactHits_.size();) {
        std::size_t end = i;
        while (end < contactHits_.size() && contactHits_[end].key == contactHits_[i].key) ++end;
        ColliderRecord* a = contactHits_[i].a;
        ColliderRecord* b = contactHits_[i].b;
        touching[contactHits_[i].key] = {a->collider, b->collider};
        if (!collisionPairs_.count(contactHits_[i].key)) {
            // One event carries two views, since each side expects itself as thisCollider and the
            // other as the partner.
            PendingEvent e{PendingEvent::Kind::CollisionEnter, contactHits_[i].key, a->collider, b->collider, {}, {}};
            auto describe = [](Collision& c, const ColliderRecord& other) {
                c.collider = other.collider;
                c.rigidbody = other.body ? other.body->rigidbody : nullptr;
                c.transform = other.collider->GetTransform();
                c.sceneObject = other.collider->GetSceneObject();
            };
            describe(e.forA, *b);
            describe(e.forB, *a);
            const Vector3 va = VelocityOf(*a);
            const Vector3 vb = VelocityOf(*b);
            // If a stands still and b comes at -3 along x, a is told -3 and b is told 3.
            e.forA.relativeVelocity = vb - va;
            e.forB.relativeVelocity = va - vb;
            for (std::size_t k = i; k < end; ++k) {
                const ContactHit& h = contactHits_[k];
                e.forA.contacts.push_back(h.point);
                ContactPoint mirrored = h.point;
                mirrored.normal = -h.point.normal;
                std::swap(mirrored.thisCollider, mirrored.otherCollider);
                e.forB.contacts.push_back(mirrored);
                e.forA.impulse += h.impulse;
                e.forB.impulse -= h.impulse;
            }
            events_.push_back(std::move(e));
        }
        i = end;
    }
    // Pairs that no longer touch drop out without an event, so touching again later counts as a
    // new enter.
    collisionPairs_ = std::move(touching);
}

// Runs the queued events in order: trigger exits, trigger enters, then collisions. An earlier
// callback may have removed or disabled colliders, so each event is checked again just before
// delivery.
void WorldImpl::DispatchEvents() {
    std::vector<PendingEvent> events;
    // Moves the queue into a local list, so nothing a callback does to events_ can disturb the
    // loop.
    events.swap(events_);
    for (PendingEvent& e : events) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        switch (e.kind) {
            case PendingEvent::Kind::TriggerExit: {
                auto it = triggerPairs_.find(e.key);
                if (it == triggerPairs_.end()) break;
                // Erased before delivery and even if a collider is gone, so that a dead pair does
                // not linger and DropPairs cannot report the same exit again.
                triggerPairs_.erase(it);
                if (!a || !b) break;
                DeliverTrigger(*a, *b, false, e.key);
                if (e.a && e.b) DeliverTrigger(*b, *a, false, e.key);
                break;
            }
            case PendingEvent::Kind::TriggerEnter: {
                // A collider without a record was removed after the contacts were gathered and
                // gets no enter.
                if (!a || !b || !PhysicsAccess::Record(*a) || !PhysicsAccess::Record(*b)) break;
                if (triggerPairs_.count(e.key)) break;
                // Entered before the callbacks run: if one of them removes a collider, DropPairs
                // finds the pair here and can send the matching exit.
                triggerPairs_[e.key] = {a, b};
                DeliverTrigger(*a, *b, true, e.key);
                // The first delivery may have destroyed either collider, so both references are
                // tested again before the other side is told.
                if (e.a && e.b) DeliverTrigger(*b, *a, true, e.key);
                break;
            }
            case PendingEvent::Kind::CollisionEnter: {
                if (!a || !b || !PhysicsAccess::Record(*a) || !PhysicsAccess::Record(*b)) break;
                // DropPairs erases the pair when a collider is removed, which cancels the event.
                if (!collisionPairs_.count(e.key)) break;
                DeliverCollision(*a, e.forA, e.key);
                if (e.a && e.b) DeliverCollision(*b, e.forB, e.key);
                break;
            }
        }
    }
}

namespace {
// The objects a collider's callbacks go to: its own, then its body's when that is another object.
int CallbackObjects(Collider& c, SceneObject* out[2]) {
    // Writes one or two entries, so the caller's array of two is enough.
    int n = 0;
    out[n++] = c.GetSceneObject();
    if (Rigidbody* rb = c.AttachedRigidbody(); rb && rb->GetSceneObject() != c.GetSceneObject())
        out[n++] = rb->GetSceneObject();
    return n;
}

// A snapshot of the enabled components. Callbacks may add or remove components, which would upset
// a loop over the live list; the references show which ones have died since.
std::vector<Ref<Component>> LiveComponents(SceneObject* o) {
    std::vector<Ref<Component>> list;
    if (!IsAlive(o) || !o->ActiveInHierarchy()) return list;
    list.reserve(o->Components().size());
    for (const auto& c : o->Components())
        if (c->IsActiveAndEnabled()) list.emplace_back(c.get());
    return list;
}
}  // namespace

// Tells one side of a trigger pair about the other. Before each call it checks again that the
// component, both colliders and, for an enter, the pair itself still exist.
void WorldImpl::DeliverTrigger(Collider& to, Collider& other, bool enter, std::uint64_t key) {
    Ref<Collider> toRef(&to);
    Ref<Collider> otherRef(&other);
    SceneObject* objects[2];
    const int n = CallbackObjects(to, objects);
    Engine* engine = Engine::Current();
    for (int i = 0; i < n; ++i) {
        // While a scene is being unloaded, its own objects get no exit calls; objects in other
        // scenes still do.
        if (!enter && unloadingScene_ && objects[i]->GetScene() == unloadingScene_) continue;
        for (const Ref<Component>& ref : LiveComponents(objects[i])) {
            Component* c = ref.Get();
            if (!c || !c->IsActiveAndEnabled()) continue;
            // Both colliders are needed for the remaining calls, so the loss of either ends the
            // delivery and not just this component's turn.
            if (!toRef || !otherRef) return;
            // A callback before this one may have ended the pair already.
            if (enter && !triggerPairs_.count(key)) return;
            if (enter) engine->SafeCall(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
            else engine->SafeCall(c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
        }
    }
}

void WorldImpl::DeliverCollision(Collider& to, const Collision& collision, std::uint64_t key) {
    Ref<Collider> toRef(&to);
    Ref<Collider> otherRef(collision.collider);
    SceneObject* objects[2];
    const int n = CallbackObjects(to, objects);
    Engine* engine = Engine::Current();
    for (int i = 0; i < n; ++i) {
        for (const Ref<Component>& ref : LiveComponents(objects[i])) {
            Component* c = ref.Get();
            if (!c || !c->IsActiveAndEnabled()) continue;
            // Colliders disabled by an earlier callback have lost their pair, so the remaining
            // components are not told.
            if (!toRef || !otherRef || !collisionPairs_.count(key)) return;
            engine->SafeCall(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
        }
    }
}

// Forgets all pairs of a collider that is leaving. Collision pairs go silently; for trigger pairs
// the other side gets an exit, if notify is set.
void WorldImpl::DropPairs(Collider* c, int id, bool notify) {
    // Takes PairKey's halves apart. Casting back to int restores negative ids.
    auto involves = [id](std::uint64_t key) {
        return static_cast<int>(key >> 32) == id || static_cast<int>(key & 0xffffffffu) == id;
    };
    for (auto it = collisionPairs_.begin(); it != collisionPairs_.end();)
        it = involves(it->first) ? collisionPairs_.erase(it) : std::next(it);
    std::vector<std::pair<std::uint64_t, Ref<Collider>>> others;
    for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
        if (!involves(it->first)) {
            ++it;
            continue;
        }
        // Partners are collected first and called after the loop, since a callback may change
        // triggerPairs_ and spoil the iterator.
        others.emplace_back(it->first, it->second.a.Get() == c ? it->second.b : it->second.a);
        it = triggerPairs_.erase(it);
    }
    if (!notify) return;
    Ref<Collider> self(c);
    for (auto& [key, other] : others) {
        // An exit callback may destroy the leaving collider itself; then there is nothing left to
        // report to the others.
        if (!self) return;
        if (Collider* o = other.Get()) DeliverTrigger(*o, *c, false, key);
    }
}

}  // namespace Platform::Detail
