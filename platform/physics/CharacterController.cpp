// The character controller's move: lift by the step offset, slide sideways along what blocks it, then
// settle down onto the ground, with a few capsule sweeps through the world.
#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/physics/Internal.h"

namespace Platform {

using Detail::ColliderRecord;
using Detail::PhysicsAccess;
using Detail::WorldImpl;

namespace {
// Gap kept between the capsule and what it stands on or leans against, so the next sweep starts clear.
constexpr float kSkin = 0.005f;
constexpr int kSlideIterations = 4;

// Moves `pos` along `delta` up to kSkin short of the first surface; returns the distance moved.
float SweepStop(WorldImpl& w, ColliderRecord& rec, Vector3& pos, const Vector3& delta, RaycastHit& hit, bool& blocked) {
    blocked = false;
    const float len = glm::length(delta);
    if (len < 1e-6f) return 0;
    const Vector3 dir = delta / len;
    if (w.ControllerSweep(rec, pos, dir * (len + kSkin), hit)) {
        blocked = true;
        const float moved = std::clamp(hit.distance - kSkin, 0.0f, len);
        pos += dir * moved;
        return moved;
    }
    pos += delta;
    return len;
}

Vector3 CapsuleCenter(const CharacterController& c) {
    const Transform& t = *c.GetTransform();
    return t.Position() + t.Rotation() * (c.center * t.LossyScale());
}

struct Attempt {
    Vector3 pos;
    CollisionFlags flags = CollisionFlags::None;
};

// One try at a move: up by the vertical rise plus `lift`, sideways with slides, then down by the fall
// plus the lift again.
Attempt TryMove(WorldImpl& w, ColliderRecord& rec, const Vector3& from, const Vector3& motion, float lift,
                float walkable) {
    const Vector3 up(0, 1, 0);
    Attempt a{from};
    RaycastHit hit;
    bool blocked = false;
    const float vertical = motion.y;
    const Vector3 horizontal(motion.x, 0, motion.z);
    const float horizontalLength = glm::length(horizontal);

    float lifted = 0;
    const float rise = std::max(vertical, 0.0f);
    if (rise + lift > 0) {
        const float moved = SweepStop(w, rec, a.pos, up * (rise + lift), hit, blocked);
        if (blocked && vertical > 0 && moved < vertical) a.flags = a.flags | CollisionFlags::Above;
        lifted = std::max(0.0f, moved - rise);
    }

    if (horizontalLength > 1e-6f) {
        const Vector3 firstDir = horizontal / horizontalLength;
        Vector3 remaining = horizontal;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = glm::length(remaining);
            if (len < 1e-6f) break;
            const float moved = SweepStop(w, rec, a.pos, remaining, hit, blocked);
            if (!blocked) break;
            const Vector3 n = hit.normal;
            if (n.y > walkable) a.flags = a.flags | CollisionFlags::Below;
            else if (n.y < -walkable) a.flags = a.flags | CollisionFlags::Above;
            else a.flags = a.flags | CollisionFlags::Sides;
            // A surface too steep to walk is a wall: slide along it without climbing.
            Vector3 slideNormal = n;
            if (n.y <= walkable) {
                slideNormal.y = 0;
                const float l = glm::length(slideNormal);
                if (l < 1e-6f) break;
                slideNormal /= l;
            }
            const Vector3 left = remaining / len * (len - moved);
            remaining = left - slideNormal * glm::dot(left, slideNormal);
            if (glm::dot(remaining, firstDir) <= 1e-6f) break;
        }
    }

    const float fall = std::max(-vertical, 0.0f) + lifted;
    // Look a little further down than the move, so standing on ground reads as grounded.
    const float probe = 2 * kSkin;
    a.flags = static_cast<CollisionFlags>(static_cast<int>(a.flags) & ~static_cast<int>(CollisionFlags::Below));
    if (w.ControllerSweep(rec, a.pos, -up * (fall + kSkin + probe), hit)) {
        const float moved = std::clamp(hit.distance - kSkin, 0.0f, fall);
        a.pos -= up * moved;
        if (hit.normal.y > walkable) {
            a.flags = a.flags | CollisionFlags::Below;
        } else {
            a.flags = a.flags | CollisionFlags::Sides;
            // Too steep to stand on: slide down it with what is left of the fall.
            const Vector3 rest = -up * (fall - moved);
            const Vector3 along = rest - hit.normal * glm::dot(rest, hit.normal);
            RaycastHit second;
            SweepStop(w, rec, a.pos, along, second, blocked);
            if (blocked && second.normal.y > walkable) a.flags = a.flags | CollisionFlags::Below;
        }
    } else {
        a.pos -= up * fall;
    }
    return a;
}
}  // namespace

CollisionFlags CharacterController::Move(const Vector3& motion) {
    Transform& t = *GetTransform();
    const float dt = Time::DeltaTime();
    const bool wasGrounded = IsGrounded();
    ColliderRecord* rec = PhysicsAccess::Record(*this);
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) return flags_;
    if (glm::length(motion) < minMoveDistance) {
        velocity_ = Vector3(0, 0, 0);
        return flags_;
    }
    if (!rec) {
        // Outside a world there is nothing to collide with.
        t.SetPosition(t.Position() + motion);
        flags_ = CollisionFlags::None;
        velocity_ = dt > 0 ? motion / dt : Vector3(0, 0, 0);
        return flags_;
    }
    WorldImpl& w = *rec->world;
    if (!rec->inWorld || w.autoSync) w.Sync(0);

    const float walkable = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    const Vector3 start = CapsuleCenter(*this);
    const Vector3 clear = w.ControllerDepenetrate(*rec, start);
    const bool walking = wasGrounded && stepOffset > 0 && (std::abs(motion.x) > 1e-6f || std::abs(motion.z) > 1e-6f);
    // A lifted try climbs steps; it counts only when it ends on walkable ground, else the plain try stands.
    Attempt result;
    bool done = false;
    if (walking) {
        result = TryMove(w, *rec, clear, motion, stepOffset, walkable);
        done = HasFlag(result.flags, CollisionFlags::Below);
    }
    if (!done) result = TryMove(w, *rec, clear, motion, 0.0f, walkable);

    w.PlaceController(*rec, result.pos);
    const Vector3 delta = result.pos - start;
    t.SetPosition(t.Position() + delta);
    flags_ = result.flags;
    velocity_ = dt > 0 ? delta / dt : Vector3(0, 0, 0);
    return flags_;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    const float dt = Time::DeltaTime();
    ColliderRecord* rec = PhysicsAccess::Record(*this);
    const float gravity = rec ? rec->world->Gravity().y : PhysicsWorldDef{}.gravity.y;
    if (IsGrounded() && fallSpeed_ < 0) fallSpeed_ = 0;
    fallSpeed_ += gravity * dt;
    Move(Vector3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    if (IsGrounded()) fallSpeed_ = 0;
    return IsGrounded();
}

}  // namespace Platform
