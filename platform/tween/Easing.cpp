// The easing curves. Each maps normalised time 0..1 to progress with f(0) = 0 and f(1) = 1.
#include <cmath>

#include "platform/tween/Tween.h"

namespace Platform {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDefaultOvershoot = 1.70158f;

// Four parabolas that meet at 1, because n equals d squared. At t = 1/d the first gives 1; the
// second dips to 0.75 at 1.5/d and is back at 0.75 + 0.25 = 1 at 2/d. A change to n, d or an
// offset opens a jump between pieces.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic with amplitude a (>= 1) and period p; s is where the sine starts so f(0) = 0 and f(1) = 1.
float InElastic(float t, float a, float p) {
    // The decaying power is still 2^-10 at the far end, so the ends are returned exactly.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // Needs a >= 1, or asin yields NaN. With a = 1 and p = 0.3, s is 0.075, a quarter period.
    float s = p / (2 * kPi) * std::asin(1.0f / a);
    t -= 1.0f;
    return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2 * kPi) / p));
}

float OutElastic(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    float s = p / (2 * kPi) * std::asin(1.0f / a);
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2 * kPi) / p) + 1.0f;
}

float InOutElastic(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    float s = p / (2 * kPi) * std::asin(1.0f / a);
    // Maps time to -1..1, with a half-size curve on each side; both formulas give 0.5 at the
    // middle.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2 * kPi) / p));
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2 * kPi) / p) * 0.5f + 1.0f;
}
}  // namespace

// Passes -1 and 0 to select the default overshoot, amplitude and period.
float EaseValue(Ease ease, float t) { return EaseValue(ease, t, -1.0f, 0.0f); }

float EaseValue(Ease ease, float t, float overshootOrAmplitude, float period) {
    // One parameter serves two families: Back curves read it as overshoot, where 0 is valid and
    // leaves a plain cubic, and Elastic curves as amplitude, raised to at least 1.
    const float s = overshootOrAmplitude >= 0.0f ? overshootOrAmplitude : kDefaultOvershoot;
    const float amplitude = std::max(1.0f, overshootOrAmplitude);
    switch (ease) {
        case Ease::Linear:
        case Ease::Custom: return t;
        // The float cosine of a quarter turn is not exactly 0, so the end is returned as 1.
        case Ease::InSine: return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        // The in-out powers join two mirrored halves at 0.5: here t = 0.25 gives 0.125 and t =
        // 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1.0f - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1.0f - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1.0f - std::pow(1.0f - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1.0f - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1.0f - std::pow(1.0f - t, 5.0f);
        case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1.0f - std::pow(-2 * t + 2, 5.0f) / 2;
        case Ease::InExpo: return t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : std::pow(2.0f, 10 * t - 10));
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : (t <= 0.0f ? 0.0f : 1.0f - std::pow(2.0f, -10 * t));
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2.0f - std::pow(2.0f, -20 * t + 10)) / 2;
        // The max keeps the root from turning NaN when t passes 1: at 1.01 the result is 1.
        case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::OutCirc: return std::sqrt(std::max(0.0f, 1.0f - (t - 1) * (t - 1)));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4 * t * t))) / 2
                            : (std::sqrt(std::max(0.0f, 1.0f - std::pow(-2 * t + 2, 2.0f))) + 1) / 2;
        case Ease::InElastic: return InElastic(t, amplitude, period > 0 ? period : 0.3f);
        case Ease::OutElastic: return OutElastic(t, amplitude, period > 0 ? period : 0.3f);
        case Ease::InOutElastic: return InOutElastic(t, amplitude, period > 0 ? period : 0.45f);
        // Dips below 0 before rising: with the default s, t = 0.5 gives about -0.088. Callers must
        // accept progress outside 0..1.
        case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + (s + 1) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // Both halves equal 0.5 at t = 0.5 whatever c is, so the scale changes only the depth
            // of the swing.
            float c = s * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        // OutBounce mirrored in time and value: t = 0.5 gives 1 - 0.765625 = 0.234375.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1.0f - OutBounce(1.0f - 2 * t)) / 2 : (1.0f + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enum, which is eased linearly.
    return t;
}

}  // namespace Platform
