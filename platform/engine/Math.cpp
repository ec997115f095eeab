/*
 * Supplies scalar, vector and rotation helpers plus gradient noise, all free of state kept between
 * calls; SmoothDamp instead updates a velocity that its caller owns. The vector and quaternion
 * helpers build on the scalar ones, chiefly to clamp blend factors and to keep acos and asin
 * inputs in range. Angles come in and go out in degrees and become radians only inside. Euler and
 * EulerAngles share one rotation order, so a change to either must be matched in the other.
 */
#include "platform/engine/Math.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>  // Required for: glm::rotation in FromToRotation

namespace Platform {

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

namespace Mathf {

// Lands exactly on the target once it is within reach, so repeated calls cannot oscillate around
// it. From 2 towards 10 with maxDelta 3 gives 5; from 9 it gives 10. A negative maxDelta moves
// away from the target.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

bool Approximately(float a, float b) {
    // The tolerance scales with the larger magnitude, about 0.001 for values near 1000. The
    // absolute floor keeps it above zero, otherwise two zeros would fail the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

// Using floor rather than truncation brings negative input into range: -30 with length 360 gives
// -30 + 360 = 330. The clamp absorbs rounding in the subtraction.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
    // One full cycle is twice the length, up and then down. With length 3, t = 4 stays 4 here and
    // the next line gives 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which the next
    // line turns into -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result is not wrapped: going from 350 to 10 ends at 370, the same direction as 10.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// nearbyint follows the current floating-point rounding mode, by default half to even: 2.5 gives 2
// and 3.5 gives 4.
float Round(float v) { return std::nearbyint(v); }
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Zero counts as positive, so the result is never 0.
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

namespace {
// Fixed permutation so noise is the same on every run and machine.
constexpr unsigned char kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
// The mask wraps any index into the table, negative ones included (-1 becomes 255), so the noise
// pattern repeats every 256 units along each axis.
int P(int i) { return kPerm[i & 255]; }
// Runs from 0 to 1 with zero first and second derivatives at both ends, which keeps neighbouring
// noise cells from showing a crease where they meet.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The low three hash bits pick one of eight gradient directions; the result is its dot product
// with the offset from the cell corner.
float Grad(int hash, float x, float y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}
}  // namespace

float PerlinNoise(float x, float y) {
    int xi = static_cast<int>(std::floor(x));
    int yi = static_cast<int>(std::floor(y));
    float xf = x - static_cast<float>(xi), yf = y - static_cast<float>(yi);
    float u = Fade(xf), v = Fade(yf);
    // Hashes the four corners of the cell. A neighbouring cell derives the same hash for a shared
    // corner, which is what makes the noise continuous. At whole-number coordinates the offset and
    // both weights are 0, so the result there is 0.5.
    int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1), ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
    float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
    float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
    // Gradients here span about [-1, 1]; map to [0, 1].
    return Clamp01((LerpUnclamped(x1, x2, v) + 1.0f) * 0.5f);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // Cubic ease 3t² - 2t³: t = 0.25 becomes 0.15625, so a blend from 0 to 10 gives 1.5625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Steps a critically damped spring towards the target. The velocity is both read and written, so
// the caller must keep one variable per smoothed value and pass it back on each step.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance still to cover is how maxSpeed takes effect. The target is then
    // shifted to match, while originalTo keeps the real one for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * expo;
    float output = target + (change + temp) * expo;
    // Both sides agree when the step has passed the real target, so the value stops there instead
    // of swinging back.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

}  // namespace Mathf

namespace Vec {
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
float Magnitude(const Vector3& v) { return glm::length(v); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
Vector3 Normalized(const Vector3& v) {
    float m = glm::length(v);
    return m > 1e-5f ? v / m : Vector3{0, 0, 0};
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 d = target - current;
    float m = glm::length(d);
    // The zero test matters when maxDistance is negative, where the first test fails and d / m
    // would divide by zero.
    if (m <= maxDistance || m == 0.0f) return target;
    return current + d / m * maxDistance;
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float m = glm::length(v);
    return m > maxLength && m > 0.0f ? v / m * maxLength : v;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    float sq = glm::dot(normal, normal);
    if (sq < Mathf::Epsilon) return v;
    // Dividing by the squared length means the normal need not be unit: (1, 2, 0) against (0, 2,
    // 0) gives (1, 0, 0).
    return v - normal * (glm::dot(v, normal) / sq);
}
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    float d = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // Positive when the turn follows the axis: Forward to Right around Up is +90.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}
float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
}  // namespace Vec

namespace Quat {
Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

Quaternion Euler(const Vector3& d) {
    Quaternion qx = glm::angleAxis(d.x * Mathf::Deg2Rad, Vector3{1, 0, 0});
    Quaternion qy = glm::angleAxis(d.y * Mathf::Deg2Rad, Vector3{0, 1, 0});
    Quaternion qz = glm::angleAxis(d.z * Mathf::Deg2Rad, Vector3{0, 0, 1});
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    // fmod keeps the sign of its input, hence the correction below: -30 becomes 330. Values within
    // 1e-4 of a full turn then snap to 0, so a tiny negative angle does not read as almost 360.
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& qIn) {
    // R = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // For this rotation order the element equals -sin(x). Near ±1 the cosine of x vanishes and
    // with it the atan2 inputs for y and z, so the other branch takes over beyond roughly 89.7
    // degrees.
    float r12 = m[2][1];
    float x, y, z;
    if (std::fabs(r12) < 0.99999f) {
        x = std::asin(Mathf::Clamp(-r12, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into y.
        x = r12 < 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        // At x = 90 only y - z can be recovered: Euler(90, 50, 20) reads back as (90, 30, 0), the
        // same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Vec::Normalized(axis));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec::Normalized(forward);
    // f is either unit length or zero, so 0.5 cleanly separates the two cases.
    if (glm::dot(f, f) < 0.5f) return Identity();
    Vector3 r = glm::cross(up, f);
    // An up that is zero or parallel to forward gives no right vector, so the X axis stands in,
    // then Z if forward itself lies along X.
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(Vector3{1, 0, 0}, f);
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(Vector3{0, 0, 1}, f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping the sign takes the shorter way round. The result is
    // normalised because a straight blend shortens the quaternion.
    Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                     a.z + (bb.z - a.z) * t));
}
float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // The dot product gives the cosine of half the angle, hence the doubling. Angles under about
    // 0.16 degrees read as exactly 0, which RotateTowards relies on to avoid dividing by zero.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}
Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    return glm::rotation(Vec::Normalized(from), Vec::Normalized(to));
}
}  // namespace Quat

}  // namespace Platform
