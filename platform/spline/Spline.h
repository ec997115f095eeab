#pragma once
// Spline paths and a follower that moves its object along one at a speed in world units per second.
// The curve is a centripetal Catmull-Rom through the control points (no loops or cusps at uneven
// spacing); an arc-length table makes percent and distance uniform along it.
#include <vector>  // Required for: control points and the arc-length table

#include "platform/engine/Component.h"  // Required for: Component base, Ref
#include "platform/engine/Event.h"      // Required for: onEndReached
#include "platform/engine/Math.h"       // Required for: Vector3, Quaternion

namespace Platform {

class TypeRegistry;

// One point of a path in world space.
struct SplineSample {
    Vector3 position{0, 0, 0};
    Vector3 direction{0, 0, 1};  // unit tangent in the direction of increasing percent
    float distance = 0;          // world units from the start
    float percent = 0;           // distance / Length(), 0 to 1
};

// A smooth path through control points given in the object's local space; every query answers in
// world space through the object's transform (moving, rotating or scaling the object moves the path).
class SplinePath : public Component {
public:
    std::vector<Vector3> points;  // local space; the curve passes through each, in order
    bool closed = false;          // joins the last point back to the first
    int samplesPerSegment = 24;   // arc-length table resolution; 8..64 is usual

    // World length of the path; 0 with fewer than two points.
    float Length() const;
    // World position at `percent` of the length (clamped to [0, 1]; wrapped on a closed path).
    Vector3 EvaluatePosition(float percent) const;
    // Unit world tangent at `percent`.
    Vector3 EvaluateDirection(float percent) const;
    // Position, direction, distance and percent at `percent`.
    SplineSample Evaluate(float percent) const;
    // The same at `distance` world units from the start (clamped to [0, Length()]; wrapped when closed).
    SplineSample EvaluateAtDistance(float distance) const;
    // The percent of the point on the path nearest to `worldPoint`.
    float Project(const Vector3& worldPoint) const;
    // Conversions between percent and world distance along the path.
    float PercentToDistance(float percent) const;
    float DistanceToPercent(float distance) const;
    // The up direction used to orient things on the path: the object's world up.
    Vector3 Up() const;

private:
    struct Segment {
        Vector3 a, b, c, d;  // local cubic a*u^3 + b*u^2 + c*u + d, u in [0, 1]
    };
    struct TableEntry {
        float distance;    // world units from the start
        float param;       // segment index + u
        Vector3 position;  // world position, for nearest-point searches
    };
    void EnsureTable() const;
    float WrapOrClampDistance(float distance) const;
    float ParamAtDistance(float distance) const;
    Vector3 LocalPosition(float param) const;
    Vector3 LocalDerivative(float param) const;
    SplineSample SampleAt(float distance) const;

    // Cache, rebuilt when the points, the closed flag, the resolution or the transform change.
    mutable std::vector<Segment> segments_;
    mutable std::vector<TableEntry> table_;
    mutable std::vector<Vector3> cachedPoints_;
    mutable bool cachedClosed_ = false;
    mutable int cachedSamples_ = 0;
    mutable unsigned cachedVersion_ = 0;
    mutable bool cacheValid_ = false;
    mutable float length_ = 0;
};

enum class SplineWrapMode { Stop = 0, Loop = 1 };
// When the follower advances: in Update (usual), LateUpdate, FixedUpdate, or only through Advance().
enum class SplineUpdatePhase { Update = 0, LateUpdate = 1, FixedUpdate = 2, Manual = 3 };
// How startPosition is read: a percent of the length, or world units from the start.
enum class SplineStartUnit { Percent = 0, Distance = 1 };

// Moves its object along a path by followSpeed x time and turns it to face along the path.
class SplineFollower : public Component {
public:
    float followSpeed = 0.0f;  // world units per second; negative runs towards the start
    bool follow = true;        // off: the object stays where it is, whatever the speed
    SplineStartUnit startUnit = SplineStartUnit::Percent;
    float startPosition = 0.0f;  // where the object is placed when a path is assigned or at Start
    SplineWrapMode wrapMode = SplineWrapMode::Stop;
    SplineUpdatePhase updatePhase = SplineUpdatePhase::Update;
    bool faceDirection = true;  // rotate the object so its forward (+Z) runs along the path

    // Raised when the object reaches the end it runs towards: once per arrival with Stop, once per
    // lap with Loop. Listeners may change the follower (SetPercent, followSpeed) safely.
    Event<> onEndReached;

    // The path followed, or nullptr when none (or destroyed).
    SplinePath* Spline() const { return spline_.Get(); }
    // Assigns the path and places the object at the start position at once.
    void SetSpline(SplinePath* path);
    // Where the object is on the path.
    float CurrentPercent() const;
    float CurrentDistance() const { return distance_; }
    // Place the object at once at a percent (clamped to [0, 1]) or a distance (clamped to the length;
    // both wrapped with Loop). Non-finite values throw ArgumentOutOfRangeException.
    void SetPercent(float percent);
    void SetDistance(float distance);
    // True while the object rests at the end it runs towards (Stop mode).
    bool EndReached() const { return endReached_; }
    // Advances by followSpeed x seconds (when follow is on) and places the object; the phase calls it.
    void Advance(float seconds);

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    friend void RegisterSplineTypes(TypeRegistry& registry);
    void PlaceAtStart();
    void Place(float distance);
    void ApplyPose();

    Ref<SplinePath> spline_;
    float distance_ = 0.0f;
    bool placed_ = false;
    bool endReached_ = false;
};

// Registers SplinePath, SplineFollower and their enums with the type registry.
void RegisterSplineTypes(TypeRegistry& registry);

}  // namespace Platform
