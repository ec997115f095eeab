#pragma once
// Physics on Bullet: rigid bodies, box/sphere/capsule colliders, triggers and contacts, ray and overlap
// queries against layer masks, and a character controller. Bullet itself stays inside platform/physics.
//
// How bodies, colliders and contacts relate (the one place this is written down):
//  - A collider belongs to the nearest enabled Rigidbody on its object or a parent (own object first);
//    without one it is static. A CharacterController is a kinematic body of its own.
//  - Two colliders interact only when at least one belongs to a body (dynamic, kinematic or a controller).
//    Colliders of the same body never interact. So static triggers never trip each other or static
//    colliders; a trigger on a kinematic body, or a kinematic body entering a static trigger, does.
//  - Trigger enter/exit: either collider is a trigger and the two overlap (touching counts).
//    Collision enter: two solid colliders touch and at least one is on a dynamic body.
//  - Callbacks go to the enabled components of the collider's object and, when its body sits on another
//    object, of the body's object; the collider with the lower instance id is told first. Enter comes once
//    per overlapping pair of colliders. Exit comes once: when they part (at a fixed step), or at once when
//    one of them is disabled, destroyed or deactivated; then only the other side is told.
//  - Each fixed step: kinematic bodies and static colliders take their transforms (a transform write is a
//    teleport; MovePosition/MoveRotation sweep a kinematic body with velocity), the world steps, dynamic
//    bodies write their pose back to their transforms, then contact callbacks run.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"  // Required for: Component, the base of bodies and colliders
#include "platform/engine/Engine.h"     // Required for: EngineSystem
#include "platform/engine/Math.h"       // Required for: Vector3, Quaternion

namespace Platform {

class Rigidbody;
class PhysicsWorld;
class TypeRegistry;
namespace Detail {
struct ColliderRecord;
struct BodyRecord;
class WorldImpl;
struct PhysicsAccess;
}  // namespace Detail

// Layers 0..31. A mask has bit `layer` set for each layer it selects.
struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }

    // Layer index of a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Name of a layer; empty for an unnamed layer or one outside 0..31.
    static std::string LayerToName(int layer);
    // Mask of the named layers; an unknown name logs a warning and adds nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
    // Names a layer (process-wide). 0 "Default" and 2 "Ignore Raycast" are fixed; an empty name clears.
    // Throws ArgumentOutOfRangeException("layer") outside 0..31 or for the fixed layers.
    static void SetLayerName(int layer, std::string name);
    // Back to the built-in names: 0 Default, 1 TransparentFX, 2 Ignore Raycast, 4 Water, 5 UI.
    static void ResetLayerNames();
};

enum class ForceMode {
    Force,           // newtons, over the next step: dv = F / m * dt
    Acceleration,    // m/s^2, over the next step, mass ignored: dv = a * dt
    Impulse,         // N*s, at once: dv = J / m
    VelocityChange,  // m/s, at once, mass ignored
};

// World-space axes a dynamic body may not move along or turn about. Values as usual engines store them.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// Whether a query reports triggers: as the world's queriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Which sides of a CharacterController touched something during its last move.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// Base of every collider. Fields are read at each fixed step (and before queries), so edits take effect then.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center{0, 0, 0};  // in the object's local space, scaled with it

    ~Collider() override;
    // The body this collider is part of, or nullptr for a static collider and a controller. Valid this frame.
    Rigidbody* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // The shape before the object's scale: box size, sphere/capsule radius, capsule height and axis.
    struct Shape {
        enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
        Vector3 size{1, 1, 1};
        float radius = 0.5f;
        float height = 2.0f;
        int direction = 1;  // capsule axis: 0 X, 1 Y, 2 Z
        bool operator==(const Shape&) const = default;
    };

protected:
    virtual Shape GetShape() const = 0;
    virtual bool IsController() const { return false; }

private:
    friend struct Detail::PhysicsAccess;
    Detail::ColliderRecord* record_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};  // full edge lengths in local units

protected:
    Shape GetShape() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // scaled by the largest axis of the object's scale

protected:
    Shape GetShape() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included; below 2 * radius it is a sphere
    int direction = 1;    // axis: 0 X, 1 Y, 2 Z

protected:
    Shape GetShape() const override;
};

// One point of a contact, seen from the object being told.
struct ContactPoint {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // unit, pointing from the other collider toward this one
    float separation = 0;     // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A collision as one object sees it. Pointers are valid during the callback only.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body, or nullptr when static
    Transform* transform = nullptr;    // the other collider's transform
    SceneObject* sceneObject = nullptr;  // the other collider's object
    Vector3 relativeVelocity{0, 0, 0};  // velocity of the other minus this one's, just before the impact
    Vector3 impulse{0, 0, 0};           // total impulse the solver applied to this side, N*s
    std::vector<ContactPoint> contacts;
};

// A dynamic or kinematic body. Fields are read at each fixed step; velocities and forces act on the body.
class Rigidbody : public Component {
public:
    float mass = 1.0f;         // kg, above 0
    float drag = 0.0f;         // linear damping per second: v /= 1 + drag * dt
    float angularDrag = 0.05f;  // the same for angular velocity
    bool useGravity = true;
    bool isKinematic = false;  // moved by its transform or MovePosition/MoveRotation, never by forces
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    ~Rigidbody() override;

    // Linear velocity in m/s; setting wakes the body (and does nothing for a kinematic one at the next step).
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    // Angular velocity in radians per second, world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);

    // Adds a world-space force at the centre of mass; ignored by kinematic bodies. See ForceMode for units.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // The same with the force in the body's local axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // World-space torque (N*m for Force); Acceleration/VelocityChange ignore the inertia.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A force applied at a world point: the force plus the torque it makes about the centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // Pushes away from `explosionPosition` (moved down by `upwardsModifier`) toward the centre of mass, with
    // `explosionForce` falling off linearly to 0 at `explosionRadius` (0: no falloff, no range limit).
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // Moves to a world position at the next fixed step: a kinematic body sweeps there with velocity (it trips
    // triggers and pushes bodies on the way); a dynamic one is placed there.
    void MovePosition(const Vector3& position);
    // The same for a world rotation.
    void MoveRotation(const Quaternion& rotation);

    // World pose of the body (its object's transform); setting teleports at the next step, like the transform.
    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    // Centre of mass in world space: the volume-weighted centre of the body's solid colliders.
    Vector3 WorldCenterOfMass() const;

    // A resting body sleeps until touched, moved or pushed.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct Detail::PhysicsAccess;
    Detail::BodyRecord* record_ = nullptr;
    // Kept while the body is outside a world; the world reads and clears the pending parts each step.
    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};
    Vector3 pendingForce_{0, 0, 0};
    Vector3 pendingAcceleration_{0, 0, 0};
    Vector3 pendingTorque_{0, 0, 0};
    Vector3 pendingAngularAcceleration_{0, 0, 0};
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
};

// An upright capsule moved by code: Move slides along what it hits, climbs steps up to stepOffset and
// slopes up to slopeLimit. It is blocked by every solid collider except those on its own object, pushes
// nothing itself, and trips triggers like a kinematic body. `isTrigger` is ignored.
class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;           // end to end, caps included
    float stepOffset = 0.3f;       // highest step climbed without jumping, in units
    float slopeLimit = 45.0f;      // steepest walkable slope, degrees
    float minMoveDistance = 0.0f;  // moves shorter than this are skipped

    // Moves by `motion` (world units) with collisions; returns the sides touched. Call from FixedUpdate
    // or Update; the result is seen by queries at once and by triggers at the next fixed step.
    CollisionFlags Move(const Vector3& motion);
    // Moves at `speed` (units per second, y ignored) for this frame's delta time, with gravity; returns
    // whether it stands on ground afterwards.
    bool SimpleMove(const Vector3& speed);
    // Whether the last move ended on walkable ground.
    bool IsGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags LastCollisionFlags() const { return flags_; }
    // Displacement of the last move divided by the delta time it was made in, units per second.
    Vector3 Velocity() const { return velocity_; }

protected:
    Shape GetShape() const override;
    bool IsController() const override { return true; }

private:
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_{0, 0, 0};
    float fallSpeed_ = 0.0f;  // SimpleMove's own vertical speed
};

// Where a ray or a sweep hit. Pointers are valid this frame; keep a Ref<> to hold on to them longer.
struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // surface normal at the point, unit
    float distance = 0;       // from the origin along the direction
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or nullptr
    Transform* transform = nullptr;  // the collider's transform
};

struct PhysicsWorldDef {
    Vector3 gravity{0, -9.81f, 0};  // m/s^2
    bool queriesHitTriggers = true;  // what QueryTriggerInteraction::UseGlobal means
    // Bring transform and field edits into the world before each query (else only at fixed steps).
    bool autoSyncTransforms = true;
    int solverIterations = 10;
};

// The physics facility: one Bullet world for the active scene (made anew when a scene unloads; objects kept
// across loads carry over). Add it to the engine before physics components are enabled.
class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(const PhysicsWorldDef& def = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, or nullptr when it has none.
    static PhysicsWorld* Current();

    void OnFixedStep(float fixedDeltaTime) override;
    void OnSceneUnloading(Scene& scene) override;
    void OnSceneLoaded(Scene& scene) override;

    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);
    bool QueriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);
    // Brings transform and field edits into the world now (queries do it themselves when autoSyncTransforms).
    void SyncTransforms();
    // Registered colliders and bodies (diagnostics).
    int ColliderCount() const;
    int BodyCount() const;

    Detail::WorldImpl& Impl() { return *impl_; }

private:
    std::unique_ptr<Detail::WorldImpl> impl_;
};

// Queries against the current engine's physics world. Without a world they find nothing.
// Layer masks select by the collider's object layer; maxDistance is clamped to 100000 units.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static void SyncTransforms();

    // Closest hit along the ray; a ray starting inside a collider does not hit that collider.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first (one per collider).
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest results.size() hits, nearest first; returns how many were written.
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                               float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray; colliders it overlaps at the start are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders overlapping the sphere, by instance id (touching counts).
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Writes at most results.size() of them and returns how many it wrote.
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                                             int layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                  const Quaternion& orientation = Quaternion(1, 0, 0, 0), int layerMask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether anything overlaps the sphere / box.
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                         const Quaternion& orientation = Quaternion(1, 0, 0, 0), int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

// Registers the physics components (their serialisable fields), RigidbodyConstraints and LayerMask.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace Platform
