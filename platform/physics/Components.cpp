// Colliders, rigid bodies, the PhysicsWorld system and the Physics query facade: the component side,
// which forwards to the world's records.
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Internal.h"

namespace Platform {

using Detail::PhysicsAccess;
using Detail::WorldImpl;

namespace {
// Called from OnEnable when no world is found. The component is then left without a record, and
// nothing here tries again until it is next enabled, which is why the message asks for the world
// to be added first.
void WarnNoWorld(const Component& c) {
    Log::Warning("{0} on '{1}' has no effect: the engine has no PhysicsWorld; add one with "
                 "engine.AddSystem<PhysicsWorld>() before creating physics objects",
                 c.TypeName(), c.GetSceneObject()->Path());
}

// Zeroes the frozen axes of a vector and passes the others through; `angular` picks the rotation
// flags over the position flags. With FreezePositionY set, (3, 5, 2) becomes (3, 0, 2).
Vector3 Masked(const Vector3& v, RigidbodyConstraints c, bool angular) {
    using RC = RigidbodyConstraints;
    // The axes tested are those of the vector as given. The callers pass world-space vectors, so a
    // freeze holds a world axis, not one that turns with the object.
    return {HasConstraint(c, angular ? RC::FreezeRotationX : RC::FreezePositionX) ? 0.0f : v.x,
            HasConstraint(c, angular ? RC::FreezeRotationY : RC::FreezePositionY) ? 0.0f : v.y,
            HasConstraint(c, angular ? RC::FreezeRotationZ : RC::FreezePositionZ) ? 0.0f : v.z};
}
}  // namespace

// ---- Colliders ----

Collider::~Collider() {
    // Covers a collider destroyed while it still has a record, which would otherwise keep pointing
    // at a dead component. Nothing in this class resets record_, so RemoveCollider has to do it,
    // or the destructor would remove a record a second time after OnDisable.
    if (record_) record_->world->RemoveCollider(record_, false);
}

void Collider::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        WarnNoWorld(*this);
        return;
    }
    // A collider has at most one record, so one that is already registered is not added again.
    if (!record_) world->Impl().AddCollider(*this);
}

void Collider::OnDisable() {
    if (record_) record_->world->RemoveCollider(record_, true);
}

// Looks the body up through the collider's record on each call. The result is null while the
// collider is outside a world and also when no body is found for it, so callers must check it.
Rigidbody* Collider::AttachedRigidbody() const {
    if (!record_) return nullptr;
    Detail::BodyRecord* body = record_->world->FindBody(*record_);
    return body ? body->rigidbody : nullptr;
}

// Fills in just the fields that the shape's kind uses. The sizes are the component's own values,
// with no transform scale applied here.
Collider::Shape BoxCollider::GetShape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.size = size;
    return s;
}

Collider::Shape SphereCollider::GetShape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.radius = radius;
    return s;
}

Collider::Shape CapsuleCollider::GetShape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

// Described as a capsule like CapsuleCollider, but with a fixed direction instead of a field,
// because Move treats world Y as up.
Collider::Shape CharacterController::GetShape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = 1;
    return s;
}

// ---- Rigidbody ----

Rigidbody::~Rigidbody() {
    // Same pattern as the colliders: the record goes before the component it refers to does.
    if (record_) record_->world->RemoveBody(record_);
}

void Rigidbody::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        WarnNoWorld(*this);
        return;
    }
    if (!record_) world->Impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (record_) record_->world->RemoveBody(record_);
}

// With a record the world holds the true velocity; velocity_ counts only while there is none. Code
// that reads velocity_ directly would miss what the simulation did.
Vector3 Rigidbody::Velocity() const { return record_ ? record_->world->BodyVelocity(*record_) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& velocity) {
    // Masking comes before the branch, so a frozen axis is dropped both for the live body and for
    // the stored value.
    const Vector3 v = Masked(velocity, constraints, false);
    if (record_) record_->world->SetBodyVelocity(*record_, v);
    else velocity_ = v;
}

Vector3 Rigidbody::AngularVelocity() const {
    return record_ ? record_->world->BodyAngularVelocity(*record_) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    const Vector3 w = Masked(velocity, constraints, true);
    if (record_) record_->world->SetBodyAngularVelocity(*record_, w);
    else angularVelocity_ = w;
}

// Force and Acceleration are gathered in pending fields, while Impulse and VelocityChange alter
// the velocity at once. Kinematic bodies ignore all four modes.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        // Repeated calls add up: two forces of (0, 10, 0) leave (0, 20, 0) pending. The velocity
        // itself is not touched here.
        case ForceMode::Force: pendingForce_ += force; return;
        case ForceMode::Acceleration: pendingAcceleration_ += force; return;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: break;
    }
    // Of the two immediate modes only Impulse depends on mass; VelocityChange is applied as given.
    const bool massScaled = mode == ForceMode::Impulse;
    if (record_) {
        record_->world->ApplyImpulse(*record_, force, Vector3(0, 0, 0), massScaled);
        return;
    }
    // An impulse of (10, 0, 0) on mass 2 adds 5 to x, while a VelocityChange adds the full 10. A
    // mass of zero or less counts as 1, which avoids a division by zero.
    velocity_ += Masked(massScaled ? force / (mass > 0 ? mass : 1.0f) : force, constraints, false);
}

// Turns the force from the object's axes into world axes using the rotation at the time of the
// call; later turning does not redirect a pending force.
void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(GetTransform()->Rotation() * force, mode);
}

// The angular twin of AddForce, with its own pending fields and the same split between gathered
// and immediate modes.
void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force: pendingTorque_ += torque; return;
        case ForceMode::Acceleration: pendingAngularAcceleration_ += torque; return;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: break;
    }
    const bool massScaled = mode == ForceMode::Impulse;
    if (record_) {
        record_->world->ApplyImpulse(*record_, Vector3(0, 0, 0), torque, massScaled);
        return;
    }
    // Outside a world there is no inertia yet: that of a unit cube of this mass.
    const float inertia = (mass > 0 ? mass : 1.0f) / 6.0f;
    // For mass 2 the inertia is 2 / 6, so an impulse of 1 about an axis adds 3 to the angular
    // velocity there, unless that rotation is frozen.
    angularVelocity_ += Masked(massScaled ? torque / inertia : torque, constraints, true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(GetTransform()->Rotation() * torque, mode);
}

// Splits an off-centre push into a force and the torque of its lever arm about the centre of mass.
// A force of (0, 0, 10) applied 2 units along +x gives a torque of (0, -20, 0); one aimed through
// the centre gives none.
void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    AddForce(force, mode);
    AddTorque(glm::cross(position - WorldCenterOfMass(), force), mode);
}

// Pushes the body away from a point with a strength that falls linearly to zero at the radius. It
// acts through AddForce alone, so it adds no torque.
void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    const Vector3 com = WorldCenterOfMass();
    const float distance = glm::length(com - explosionPosition);
    // A radius of zero or less means no limit: nothing is out of reach and the full force applies.
    if (explosionRadius > 0 && distance > explosionRadius) return;
    // With force 100, radius 10 and distance 4 the falloff is 0.6, so the push is 60. The distance
    // is to the real centre, so upwardsModifier does not weaken it.
    const float falloff = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
    // Moving the apparent centre down makes the push lift what it hits.
    const Vector3 from = explosionPosition - Vector3(0, upwardsModifier, 0);
    // For an explosion at the origin, a body at (3, 0, 0) and a modifier of 1, this is (3, 1, 0):
    // mostly sideways, slightly up.
    const Vector3 away = com - from;
    const float len = glm::length(away);
    // A body right at the apparent centre has no direction away from it, so it is pushed straight
    // up instead of dividing by zero.
    const Vector3 dir = len > 1e-6f ? away / len : Vector3(0, 1, 0);
    AddForce(dir * (explosionForce * falloff), mode);
}

// Stores a request without moving the transform. A later call replaces an earlier one that has not
// been used yet.
void Rigidbody::MovePosition(const Vector3& position) { movePosition_ = position; }

// Normalised because only a unit quaternion is a pure rotation, and a caller's product of several
// can drift from unit length.
void Rigidbody::MoveRotation(const Quaternion& rotation) { moveRotation_ = glm::normalize(rotation); }

Vector3 Rigidbody::Position() const { return GetTransform()->Position(); }
// Unlike MovePosition, this writes the transform at once.
void Rigidbody::SetPosition(const Vector3& position) { GetTransform()->SetPosition(position); }
Quaternion Rigidbody::Rotation() const { return GetTransform()->Rotation(); }
void Rigidbody::SetRotation(const Quaternion& rotation) { GetTransform()->SetRotation(rotation); }

// The record's offset is in the object's space, so it is rotated into the world but not scaled.
// Without a record the object's origin stands in for the centre.
Vector3 Rigidbody::WorldCenterOfMass() const {
    const Transform& t = *GetTransform();
    return record_ ? t.Position() + t.Rotation() * record_->centerOfMass : t.Position();
}

// A body without a record reads as awake, and the two calls below do nothing for it.
bool Rigidbody::IsSleeping() const { return record_ && record_->world->BodySleeping(*record_); }

void Rigidbody::Sleep() {
    if (record_) record_->world->SetBodySleeping(*record_, true);
}

void Rigidbody::WakeUp() {
    if (record_) record_->world->SetBodySleeping(*record_, false);
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) : impl_(std::make_unique<WorldImpl>(def)) {}

// Defaulted here rather than in the class because unique_ptr needs the complete WorldImpl type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Engine::Current() throws when no engine runs. Turning that into null lets the component and
// query code handle a missing engine and a missing world with one check.
PhysicsWorld* PhysicsWorld::Current() {
    try {
        return Engine::Current()->GetSystem<PhysicsWorld>();
    } catch (const InvalidOperationException&) {
        return nullptr;  // no engine running
    }
}

void PhysicsWorld::OnFixedStep(float fixedDeltaTime) {
    // A step of zero or less is skipped, so the solver never gets an empty or backward time step.
    if (fixedDeltaTime > 0) impl_->Step(fixedDeltaTime);
}

void PhysicsWorld::OnSceneUnloading(Scene& scene) {
    Engine* engine = Engine::Current();
    // Unloading a scene other than the active one must not reset the world, since the active
    // scene's objects are still using it.
    if (engine->ActiveScene() != &scene) return;
    // The mark is set before the reset and stays until OnSceneLoaded clears it, so the world can
    // tell during that time which scene is going away.
    impl_->SetUnloadingScene(&scene);
    // A level starts from a fresh world, so it plays the same however it was reached.
    impl_->Reset();
}

void PhysicsWorld::OnSceneLoaded(Scene&) { impl_->SetUnloadingScene(nullptr); }

Vector3 PhysicsWorld::Gravity() const { return impl_->Gravity(); }
void PhysicsWorld::SetGravity(const Vector3& gravity) { impl_->SetGravity(gravity); }
bool PhysicsWorld::QueriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }
void PhysicsWorld::SyncTransforms() { impl_->Sync(0); }
int PhysicsWorld::ColliderCount() const { return impl_->ColliderCount(); }
int PhysicsWorld::BodyCount() const { return impl_->BodyCount(); }

// ---- Physics ----

namespace {
// The common entry of the queries below. Going through SyncForQuery here means no query can forget
// it; null means no world, which callers report as no hit or an empty result.
WorldImpl* QueryWorld() {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return nullptr;
    w->Impl().SyncForQuery();
    return &w->Impl();
}

WorldImpl::QueryFilter Filter(const WorldImpl& w, int layerMask, QueryTriggerInteraction triggers) {
    WorldImpl::QueryFilter f;
    f.layerMask = layerMask;
    // An explicit Collide wins over the world's setting, and UseGlobal follows it. Any other value
    // leaves triggers out.
    f.triggers = triggers == QueryTriggerInteraction::Collide ||
                 (triggers == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
    return f;
}

template <class T>
int CopyInto(const std::vector<T>& from, std::span<T> to) {
    // Copies what fits and silently drops the rest: 5 hits into a span of 3 returns 3. A return
    // value equal to the span's size may therefore mean there were more.
    const std::size_t n = std::min(from.size(), to.size());
    std::copy_n(from.begin(), n, to.begin());
    return static_cast<int>(n);
}
}  // namespace

Vector3 Physics::Gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a world the answer comes from a default PhysicsWorldDef, the same source SimpleMove
    // uses for its gravity.
    return w ? w->Gravity() : PhysicsWorldDef{}.gravity;
}

void Physics::SetGravity(const Vector3& gravity) {
    // Without a world the value is dropped, not kept for one created later.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(gravity);
}

bool Physics::QueriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->QueriesHitTriggers() : PhysicsWorldDef{}.queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetQueriesHitTriggers(hit);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                      int layerMask, QueryTriggerInteraction triggers) {
    WorldImpl* w = QueryWorld();
    // The null check must come first, since Filter dereferences the world. The other two overloads
    // end up here.
    return w && w->RayClosest(origin, direction, maxDistance, Filter(*w, layerMask, triggers), hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return Raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // The main overload needs somewhere to write its hit; this one only reports whether there was
    // one.
    RaycastHit ignored;
    return Raycast(origin, direction, maxDistance, ignored, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    if (WorldImpl* w = QueryWorld()) w->RayAll(origin, direction, maxDistance, Filter(*w, layerMask, triggers), hits);
    return hits;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    WorldImpl* w = QueryWorld();
    if (!w) return 0;
    // Gathers every hit in the world's shared scratch vector before copying, so repeated calls can
    // reuse its capacity. The next such query overwrites it, so no reference into it may be kept.
    w->RayAll(origin, direction, maxDistance, Filter(*w, layerMask, triggers), w->rayScratch);
    return CopyInto(w->rayScratch, results);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    WorldImpl* w = QueryWorld();
    return w && w->SphereSweep(origin, radius, direction, maxDistance, Filter(*w, layerMask, triggers), hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (WorldImpl* w = QueryWorld()) w->OverlapSphere(center, radius, Filter(*w, layerMask, triggers), out);
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction triggers) {
    WorldImpl* w = QueryWorld();
    if (!w) return 0;
    // overlapScratch is shared with the box version and both Check functions, so these queries
    // must not run at the same time on one world.
    w->OverlapSphere(center, radius, Filter(*w, layerMask, triggers), w->overlapScratch);
    return CopyInto(w->overlapScratch, results);
}

// Takes half sizes: a box of 2 x 4 x 2 is passed as (1, 2, 1).
std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (WorldImpl* w = QueryWorld())
        w->OverlapBox(center, halfExtents, orientation, Filter(*w, layerMask, triggers), out);
    return out;
}

// Orientation comes after the result span here, but before the layer mask as in OverlapBox.
int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                const Quaternion& orientation, int layerMask, QueryTriggerInteraction triggers) {
    WorldImpl* w = QueryWorld();
    if (!w) return 0;
    w->OverlapBox(center, halfExtents, orientation, Filter(*w, layerMask, triggers), w->overlapScratch);
    return CopyInto(w->overlapScratch, results);
}

// Runs the full overlap and asks only whether anything was found, so it costs about as much as the
// listing query.
bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    WorldImpl* w = QueryWorld();
    if (!w) return false;
    w->OverlapSphere(center, radius, Filter(*w, layerMask, triggers), w->overlapScratch);
    return !w->overlapScratch.empty();
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       int layerMask, QueryTriggerInteraction triggers) {
    WorldImpl* w = QueryWorld();
    if (!w) return false;
    w->OverlapBox(center, halfExtents, orientation, Filter(*w, layerMask, triggers), w->overlapScratch);
    // The scratch vector is not cleared here, so the answer relies on OverlapBox replacing what an
    // earlier query left in it.
    return !w->overlapScratch.empty();
}

}  // namespace Platform
