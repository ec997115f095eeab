/*
 * Computes angles, limited values, level turns and distances from plain vectors and nodes, and
 * keeps no state between calls. The node forms of LookAtOnlyY and DistanceTo read world positions
 * and hand them to the vector forms. Both signed clamps end in the float Clamp, the vector one
 * component by component.
 */
#include "kit/utilities/MathSugar.h"

#include <cmath>

namespace Tessel::Utilities {
using Platform::Transform;
using Platform::Vector2;
using Platform::Vector3;

namespace {
Vector2 Normalized(Vector2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A zero direction normalises to zero, as the engine's vectors do, instead of NaN.
    return length > 1e-5f ? v / length : Vector2{0, 0};
}
}  // namespace

float MathSugar::Angle360(Vector2 p1, Vector2 p2, Vector2 o) {
    if (o.x != 0.0f || o.y != 0.0f) {
        p1 -= o;
        p2 -= o;
    }
    const Vector2 a = Normalized(p1);
    const Vector2 b = Normalized(p2);
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN.
    const float dot = std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f);
    float angle = std::acos(dot) * Platform::Mathf::Rad2Deg;
    // The arccosine only covers 0 to 180 degrees, so the sign of the cross product picks the side.
    // From (1, 0) to (0, -1) the dot is 0, which gives 90, and the cross is -1, which turns it
    // into 270.
    const float crossZ = a.x * b.y - a.y * b.x;
    if (crossZ < 0.0f) angle = 360.0f - angle;
    // A vanishing clockwise angle would read 360; the range is half-open.
    return angle >= 360.0f ? 0.0f : angle;
}

float MathSugar::Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }

float MathSugar::Clamp(int value, int min, int max) {
    return static_cast<float>(value < min ? min : (value > max ? max : value));
}

float MathSugar::SignedClamp(float value, float range) { return Clamp(value, -range, range); }

Vector3 MathSugar::SignedClamp(const Vector3& v, const Vector3& limits) {
    return {SignedClamp(v.x, limits.x), SignedClamp(v.y, limits.y), SignedClamp(v.z, limits.z)};
}

float MathSugar::FactorRange(float factor, float min, float max) {
    const float hi = std::max(min, max);
    const float lo = std::min(min, max);
    return hi + (hi - lo) * factor;
}

void MathSugar::LookAtOnlyY(Transform& origin, const Transform& target) { LookAtOnlyY(origin, target.Position()); }

void MathSugar::LookAtOnlyY(Transform& origin, Vector3 target, std::optional<Vector3> axis) {
    // Levelling the target keeps the look direction horizontal, so origin does not pitch up or
    // down.
    target.y = origin.Position().y;
    origin.LookAt(target, axis.value_or(Platform::Vectors::Up));
}

float MathSugar::DistanceTo(const Vector3& a, const Vector3& b) { return Platform::Vec::Distance(a, b); }

float MathSugar::DistanceTo(const Transform& a, const Transform& b) { return DistanceTo(a.Position(), b.Position()); }

bool MathSugar::InRange(const Transform& from, const Transform& to, float d) {
    // Comparing squares avoids a square root; a node exactly d away is out of range.
    return Platform::Vec::SqrMagnitude(to.Position() - from.Position()) < d * d;
}

}  // namespace Tessel::Utilities
