/*
 * Turns control points into a smooth curve measured in world distance and moves scene objects
 * along it. Path queries first bring the cached cubic segments and distance table up to date, then
 * map a percent or distance to a curve parameter, and that to a position and direction. The
 * follower's place is a single distance; placing and advancing change it and then write the pose
 * to the transform. The path's closed flag and the follower's wrap mode are separate settings, so
 * a follower can loop over an open path.
 */
#include "platform/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine/Errors.h"  // Required for: ArgumentOutOfRangeException
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"  // Required for: RegisterSplineTypes

namespace Platform {

namespace {

// Knot spacing of the centripetal variant: sqrt of the chord, never zero so repeated points stay finite.
float KnotStep(const Vector3& a, const Vector3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); }

}  // namespace

// ---- SplinePath ------------------------------------------------------------------------------

void SplinePath::EnsureTable() const {
    // The transform's version is part of the cache key because the table holds world positions and
    // distances, which scaling or moving the object changes. LocalPosition, ParamAtDistance and
    // SampleAt read the cache without checking it, so a query has to come through here first.
    const Transform& t = *GetTransform();
    const int samples = std::clamp(samplesPerSegment, 1, 1024);
    // Bitwise comparison: cheap enough for every query, and any edit of a point rebuilds.
    if (cacheValid_ && cachedVersion_ == t.Version() && cachedClosed_ == closed && cachedSamples_ == samples &&
        cachedPoints_.size() == points.size() &&
        (points.empty() || std::memcmp(cachedPoints_.data(), points.data(), points.size() * sizeof(Vector3)) == 0))
        return;
    // The key is stored before the return for fewer than two points, so such a path is cached as
    // well: segments_ and table_ stay empty and length_ 0, which SampleAt and Project test for.
    cachedPoints_ = points;
    cachedClosed_ = closed;
    cachedSamples_ = samples;
    cachedVersion_ = t.Version();
    cacheValid_ = true;
    segments_.clear();
    table_.clear();
    length_ = 0;

    const int n = static_cast<int>(points.size());
    if (n < 2) return;
    // A closed path has one more segment, from the last point back to the first: 4 points give 4
    // segments closed and 3 open.
    const int segmentCount = closed ? n : n - 1;
    auto at = [&](int i) -> Vector3 {
        if (closed) return points[static_cast<std::size_t>(((i % n) + n) % n)];
        // Open ends get a mirrored phantom point so the curve leaves the end point along its chord.
        if (i < 0) return points[0] * 2.0f - points[1];
        if (i >= n) return points[static_cast<std::size_t>(n - 1)] * 2.0f - points[static_cast<std::size_t>(n - 2)];
        return points[static_cast<std::size_t>(i)];
    };
    segments_.reserve(static_cast<std::size_t>(segmentCount));
    for (int i = 0; i < segmentCount; ++i) {
        Vector3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        float d01 = KnotStep(p0, p1), d12 = KnotStep(p1, p2), d23 = KnotStep(p2, p3);
        // Tangents of the non-uniform Catmull-Rom, rescaled to the segment's [0, 1] parameter.
        Vector3 m1 = ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12) * d12;
        Vector3 m2 = ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23) * d12;
        Segment s;
        // Cubic coefficients from the Hermite form: u = 0 gives p1, and at u = 1 the four sum to
        // p2, so neighbouring segments meet at the control points.
        s.a = 2.0f * p1 - 2.0f * p2 + m1 + m2;
        s.b = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
        s.c = m1;
        s.d = p1;
        segments_.push_back(s);
    }

    table_.reserve(static_cast<std::size_t>(segmentCount * samples + 1));
    Vector3 previous = t.TransformPoint(segments_[0].d);
    table_.push_back({0.0f, 0.0f, previous});
    double total = 0;
    for (int i = 0; i < segmentCount; ++i) {
        for (int k = 1; k <= samples; ++k) {
            // The whole part is the segment and the fraction the place inside it: segment 2 with k
            // = 8 of 16 samples gives 2.5.
            float param = static_cast<float>(i) + static_cast<float>(k) / static_cast<float>(samples);
            Vector3 p = t.TransformPoint(LocalPosition(param));
            total += static_cast<double>(glm::length(p - previous));
            previous = p;
            table_.push_back({static_cast<float>(total), param, p});
        }
    }
    length_ = static_cast<float>(total);
}

Vector3 SplinePath::LocalPosition(float param) const {
    const int count = static_cast<int>(segments_.size());
    // The largest parameter equals the segment count and clamps to the last segment with u = 1:
    // with 3 segments, 3.0 reads the end of segment 2. Needs at least one segment.
    int i = std::clamp(static_cast<int>(std::floor(param)), 0, count - 1);
    float u = Mathf::Clamp01(param - static_cast<float>(i));
    const Segment& s = segments_[static_cast<std::size_t>(i)];
    return ((s.a * u + s.b) * u + s.c) * u + s.d;
}

Vector3 SplinePath::LocalDerivative(float param) const {
    const int count = static_cast<int>(segments_.size());
    int i = std::clamp(static_cast<int>(std::floor(param)), 0, count - 1);
    float u = Mathf::Clamp01(param - static_cast<float>(i));
    const Segment& s = segments_[static_cast<std::size_t>(i)];
    return (3.0f * s.a * u + 2.0f * s.b) * u + s.c;
}

float SplinePath::Length() const {
    EnsureTable();
    return length_;
}

// On a closed path of length 10, 23 becomes 3 and -3 becomes 7: fmod keeps the sign, so a negative
// remainder is lifted by one length. Exactly 10 stays 10, so the end keeps percent 1. An open path
// clamps, and a non-finite distance counts as 0.
float SplinePath::WrapOrClampDistance(float distance) const {
    if (!std::isfinite(distance)) distance = 0;
    if (length_ <= 0) return 0;
    if (closed && (distance < 0 || distance > length_)) {
        float r = std::fmod(distance, length_);
        return r < 0 ? r + length_ : r;
    }
    return Mathf::Clamp(distance, 0.0f, length_);
}

float SplinePath::ParamAtDistance(float distance) const {
    // Binary search for the table interval holding the distance, then linear inside it.
    auto it = std::lower_bound(table_.begin(), table_.end(), distance,
                               [](const TableEntry& e, float d) { return e.distance < d; });
    if (it == table_.begin()) return table_.front().param;
    if (it == table_.end()) return table_.back().param;
    // Entries at distance 4 (param 1.0) and 6 (param 1.5) turn distance 5 into f = 0.5 and param
    // 1.25.
    const TableEntry& hi = *it;
    const TableEntry& lo = *(it - 1);
    float span = hi.distance - lo.distance;
    float f = span > 0 ? (distance - lo.distance) / span : 0.0f;
    return lo.param + (hi.param - lo.param) * f;
}

SplineSample SplinePath::SampleAt(float distance) const {
    const Transform& t = *GetTransform();
    SplineSample s;
    // Without a segment there is no curve: the result is the lone point, or the object's own
    // position when there is none, facing the object's forward.
    if (segments_.empty()) {
        s.position = points.empty() ? t.Position() : t.TransformPoint(points[0]);
        s.direction = t.Forward();
        return s;
    }
    float d = WrapOrClampDistance(distance);
    float param = ParamAtDistance(d);
    s.position = t.TransformPoint(LocalPosition(param));
    Vector3 dir = Vec::Normalized(t.TransformVector(LocalDerivative(param)));
    if (dir == Vector3{0, 0, 0}) {
        // A stationary point of the curve (repeated control points): fall back to the chord.
        float h = std::max(length_ * 1e-3f, 1e-4f);
        // The step is a thousandth of the length, at least 1e-4: on a length of 50 it looks 0.05
        // back and ahead. Both ends are clamped to the path, so at its start or end the chord is
        // one-sided.
        Vector3 a = t.TransformPoint(LocalPosition(ParamAtDistance(std::max(0.0f, d - h))));
        Vector3 b = t.TransformPoint(LocalPosition(ParamAtDistance(std::min(length_, d + h))));
        dir = Vec::Normalized(b - a);
        if (dir == Vector3{0, 0, 0}) dir = t.Forward();
    }
    s.direction = dir;
    s.distance = d;
    s.percent = length_ > 0 ? d / length_ : 0.0f;
    return s;
}

// A closed path lets percents outside 0 to 1 through for SampleAt to wrap: 1.25 on a length of 40
// gives 50, which samples at 10. An open path clamps here.
float SplinePath::PercentToDistance(float percent) const {
    EnsureTable();
    if (!std::isfinite(percent)) percent = 0;
    if (!closed) percent = Mathf::Clamp01(percent);
    return percent * length_;
}

float SplinePath::DistanceToPercent(float distance) const {
    EnsureTable();
    return length_ > 0 ? WrapOrClampDistance(distance) / length_ : 0.0f;
}

SplineSample SplinePath::Evaluate(float percent) const {
    return SampleAt(PercentToDistance(percent));
}

SplineSample SplinePath::EvaluateAtDistance(float distance) const {
    EnsureTable();
    return SampleAt(distance);
}

Vector3 SplinePath::EvaluatePosition(float percent) const { return Evaluate(percent).position; }
Vector3 SplinePath::EvaluateDirection(float percent) const { return Evaluate(percent).direction; }
Vector3 SplinePath::Up() const { return GetTransform()->Up(); }

float SplinePath::Project(const Vector3& worldPoint) const {
    EnsureTable();
    if (segments_.empty() || length_ <= 0) return 0.0f;
    const Transform& t = *GetTransform();
    // Coarse: the nearest chord of the table. Fine: golden-section search on the curve around it.
    float bestDistance = 0;
    float bestSq = std::numeric_limits<float>::max();
    float bestSpan = 0;
    Vector3 a = table_[0].position;
    for (std::size_t i = 1; i < table_.size(); ++i) {
        const Vector3& b = table_[i].position;
        Vector3 ab = b - a;
        float len2 = glm::dot(ab, ab);
        // Nearest point on the chord, held within its ends; a zero-length chord from repeated
        // points uses its start instead of dividing by zero.
        float f = len2 > 0 ? Mathf::Clamp01(glm::dot(worldPoint - a, ab) / len2) : 0.0f;
        Vector3 q = a + ab * f;
        float sq = glm::dot(worldPoint - q, worldPoint - q);
        if (sq < bestSq) {
            bestSq = sq;
            float span = table_[i].distance - table_[i - 1].distance;
            bestDistance = table_[i - 1].distance + span * f;
            bestSpan = span;
        }
        a = b;
    }
    auto distSq = [&](float d) {
        Vector3 p = t.TransformPoint(LocalPosition(ParamAtDistance(d)));
        return glm::dot(worldPoint - p, worldPoint - p);
    };
    // The bracket reaches one table interval to either side of the coarse hit and stops at 0 and
    // length_, so it does not cross the seam of a closed path.
    float lo = std::max(0.0f, bestDistance - bestSpan), hi = std::min(length_, bestDistance + bestSpan);
    const float g = 0.6180339887f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = distSq(x1), f2 = distSq(x2);
    // Each round keeps about 0.618 of the bracket and reuses one of the two probes, so it costs
    // one new curve evaluation. After 24 rounds the bracket is about a hundred-thousandth of its
    // first width.
    for (int iter = 0; iter < 24; ++iter) {
        if (f1 < f2) {
            hi = x2, x2 = x1, f2 = f1;
            x1 = hi - g * (hi - lo), f1 = distSq(x1);
        } else {
            lo = x1, x1 = x2, f1 = f2;
            x2 = lo + g * (hi - lo), f2 = distSq(x2);
        }
    }
    float refined = 0.5f * (lo + hi);
    if (distSq(refined) > bestSq) refined = bestDistance;
    return refined / length_;
}

// ---- SplineFollower --------------------------------------------------------------------------

void SplineFollower::SetSpline(SplinePath* path) {
    spline_.Reset(path);
    endReached_ = false;
    if (path != nullptr)
        PlaceAtStart();
    else
        placed_ = false;
}

float SplineFollower::CurrentPercent() const {
    SplinePath* path = Spline();
    if (path == nullptr) return 0.0f;
    float length = path->Length();
    // Clamped because the path may have become shorter since distance_ was set.
    return length > 0 ? Mathf::Clamp01(distance_ / length) : 0.0f;
}

void SplineFollower::SetPercent(float percent) {
    if (!std::isfinite(percent)) throw ArgumentOutOfRangeException("percent");
    SplinePath* path = Spline();
    if (path == nullptr) {
        Log::Warning("SplineFollower on {0}: SetPercent({1}) without a path does nothing", GetSceneObject()->Path(),
                     percent);
        return;
    }
    // Looping wraps only what lies outside 0 to 1, so 1.25 becomes 0.25 while exactly 1 still
    // means the end of the path.
    float length = path->Length();
    float p = wrapMode == SplineWrapMode::Loop && (percent < 0 || percent > 1) ? Mathf::Repeat(percent, 1.0f)
                                                                              : Mathf::Clamp01(percent);
    Place(p * length);
}

void SplineFollower::SetDistance(float distance) {
    if (!std::isfinite(distance)) throw ArgumentOutOfRangeException("distance");
    if (Spline() == nullptr) {
        Log::Warning("SplineFollower on {0}: SetDistance({1}) without a path does nothing", GetSceneObject()->Path(),
                     distance);
        return;
    }
    Place(distance);
}

void SplineFollower::PlaceAtStart() {
    SplinePath* path = Spline();
    if (path == nullptr) return;
    float length = path->Length();
    // A non-finite start counts as 0 rather than throwing, unlike in SetPercent and SetDistance.
    // With Percent, 0.25 on a length of 40 starts at 10; with Distance, Place wraps or clamps the
    // value.
    float d = startUnit == SplineStartUnit::Percent ? Mathf::Clamp01(std::isfinite(startPosition) ? startPosition : 0) * length
                                                    : (std::isfinite(startPosition) ? startPosition : 0.0f);
    Place(d);
}

// Needs a path, which the callers check. On a length of 40, Loop turns 95 into 15 and -5 into 35.
// Clearing endReached_ re-arms the event, so a follower placed on the end of a Stop path raises it
// on its next Advance towards that end.
void SplineFollower::Place(float distance) {
    SplinePath* path = Spline();
    float length = path->Length();
    if (wrapMode == SplineWrapMode::Loop && length > 0 && (distance < 0 || distance > length)) {
        distance = std::fmod(distance, length);
        if (distance < 0) distance += length;
    }
    distance_ = Mathf::Clamp(distance, 0.0f, std::max(length, 0.0f));
    placed_ = true;
    endReached_ = false;
    ApplyPose();
}

void SplineFollower::ApplyPose() {
    SplinePath* path = Spline();
    if (path == nullptr) return;
    SplineSample s = path->EvaluateAtDistance(distance_);
    Transform& t = *GetTransform();
    if (faceDirection)
        t.SetPositionAndRotation(s.position, Quat::LookRotation(s.direction, path->Up()));
    else
        t.SetPosition(s.position);
}

void SplineFollower::Advance(float seconds) {
    SplinePath* path = Spline();
    if (path == nullptr || !follow) return;
    float length = path->Length();
    float d = distance_ + followSpeed * seconds;
    bool arrived = false;
    if (length <= 0) {
        d = 0;
    } else if (wrapMode == SplineWrapMode::Loop) {
        // At length 40, distance 39 plus a step of 2 gives 41 and lands on 1. Running over either
        // end counts as arriving, and a step over several laps still raises the event once.
        if (d >= length || d < 0) {
            d = std::fmod(d, length);
            if (d < 0) d += length;
            arrived = true;
        }
    } else {
        d = Mathf::Clamp(d, 0.0f, length);
        // Under Stop the end is the one ahead: the full length going forward, 0 going backward.
        // endReached_ latches so that waiting there raises the event once; turning round and
        // moving off clears it, which lets the other end raise its own. At speed 0 the latch stays
        // as it is.
        if (followSpeed != 0.0f) {
            bool atEnd = followSpeed > 0 ? d >= length : d <= 0.0f;
            arrived = atEnd && !endReached_;
            endReached_ = atEnd;
        }
    }
    distance_ = d;
    ApplyPose();
    // Raised after the state is final, so a listener sees (and may change) the arrived position.
    if (arrived) onEndReached.Invoke();
}

void SplineFollower::Start() {
    // SetSpline, SetPercent or SetDistance may have placed the follower before Start; placed_
    // keeps that position from being reset.
    if (!placed_ && Spline() != nullptr) PlaceAtStart();
}

// At most one of the three callbacks matches updatePhase, so movement is not applied twice. Manual
// matches none of them, which leaves Advance to be called from elsewhere.
void SplineFollower::Update() {
    if (updatePhase == SplineUpdatePhase::Update) Advance(Time::DeltaTime());
}

void SplineFollower::LateUpdate() {
    if (updatePhase == SplineUpdatePhase::LateUpdate) Advance(Time::DeltaTime());
}

void SplineFollower::FixedUpdate() {
    if (updatePhase == SplineUpdatePhase::FixedUpdate) Advance(Time::DeltaTime());
}

// ---- Registration ----------------------------------------------------------------------------

void RegisterSplineTypes(TypeRegistry& reg) {
    reg.Enum<SplineWrapMode>("SplineWrapMode").Value("Stop", SplineWrapMode::Stop).Value("Loop", SplineWrapMode::Loop);
    reg.Enum<SplineUpdatePhase>("SplineUpdatePhase")
        .Value("Update", SplineUpdatePhase::Update)
        .Value("LateUpdate", SplineUpdatePhase::LateUpdate)
        .Value("FixedUpdate", SplineUpdatePhase::FixedUpdate)
        .Value("Manual", SplineUpdatePhase::Manual);
    reg.Enum<SplineStartUnit>("SplineStartUnit")
        .Value("Percent", SplineStartUnit::Percent)
        .Value("Distance", SplineStartUnit::Distance);
    reg.Component<SplinePath>("SplinePath")
        .Field("points", &SplinePath::points)
        .Field("closed", &SplinePath::closed)
        .Field("samplesPerSegment", &SplinePath::samplesPerSegment).Range(1, 1024);
    reg.Component<SplineFollower>("SplineFollower")
        .Field("spline", &SplineFollower::spline_)
        .Field("followSpeed", &SplineFollower::followSpeed)
        .Field("follow", &SplineFollower::follow)
        .Field("startUnit", &SplineFollower::startUnit)
        .Field("startPosition", &SplineFollower::startPosition)
        .Field("wrapMode", &SplineFollower::wrapMode)
        .Field("updatePhase", &SplineFollower::updatePhase)
        .Field("faceDirection", &SplineFollower::faceDirection);
}

}  // namespace Platform
