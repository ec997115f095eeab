#include "platform/ui/Gradient.h"

#include <algorithm>

namespace Platform {
namespace {

// The keys around t found by scanning, so unsorted lists work; ties keep list order (the later key
// of two at the same time wins past it, as a hard edge expects).
template <class Key, class Value, class Get>
Value EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    const Key* before = nullptr;  // last key with time <= t
    const Key* after = nullptr;   // first key with time >= t
    for (const Key& k : keys) {
        if (k.time <= t && (!before || k.time >= before->time)) before = &k;
        if (k.time >= t && (!after || k.time < after->time)) after = &k;
    }
    if (!before) return get(*after);
    if (!after) return get(*before);
    if (mode == GradientMode::Fixed) return get(*after);
    float span = after->time - before->time;
    if (span <= 0) return get(*before);
    float k = (t - before->time) / span;
    return Value(get(*before) + (get(*after) - get(*before)) * k);
}

}  // namespace

Gradient::Gradient() {
    colorKeys = {{Color::White(), 0.0f}, {Color::White(), 1.0f}};
    alphaKeys = {{1.0f, 0.0f}, {1.0f, 1.0f}};
}

void Gradient::SetKeys(std::vector<GradientColorKey> newColorKeys, std::vector<GradientAlphaKey> newAlphaKeys) {
    for (auto& k : newColorKeys) k.time = Mathf::Clamp01(k.time);
    for (auto& k : newAlphaKeys) k.time = Mathf::Clamp01(k.time);
    // Stable, so keys sharing a time keep the order they were given in (a hard edge).
    std::stable_sort(newColorKeys.begin(), newColorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(newAlphaKeys.begin(), newAlphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    colorKeys = std::move(newColorKeys);
    alphaKeys = std::move(newAlphaKeys);
}

Color Gradient::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    Color c = EvaluateKeys(colorKeys, t, mode, Color::White(), [](const GradientColorKey& k) { return k.color; });
    float a = EvaluateKeys(alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {c.r, c.g, c.b, a};
}

}  // namespace Platform
