#include "platform/ui/Gradient.h"

#include <algorithm>

namespace Platform {
namespace {

template <class Key, class Value, class Get>
Value EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        if (t > b.time) continue;
        const Key& a = keys[i - 1];
        if (mode == GradientMode::Fixed) return get(b);
        float span = b.time - a.time;
        float k = span > 0 ? (t - a.time) / span : 1.0f;
        return Value(get(a) + (get(b) - get(a)) * k);
    }
    return get(keys.back());
}

}  // namespace

Gradient::Gradient() {
    colorKeys_ = {{Color::White(), 0.0f}, {Color::White(), 1.0f}};
    alphaKeys_ = {{1.0f, 0.0f}, {1.0f, 1.0f}};
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    for (auto& k : colorKeys) k.time = Mathf::Clamp01(k.time);
    for (auto& k : alphaKeys) k.time = Mathf::Clamp01(k.time);
    // Stable, so keys sharing a time keep the order they were given in (a hard edge).
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    Color c = EvaluateKeys(colorKeys_, t, mode, Color::White(), [](const GradientColorKey& k) { return k.color; });
    float a = EvaluateKeys(alphaKeys_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {c.r, c.g, c.b, a};
}

}  // namespace Platform
