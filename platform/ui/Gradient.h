#pragma once
// Colour gradients: colour keys and alpha keys over t in [0, 1], blended or stepped.
#include <vector>

#include "platform/engine/Math.h"  // Required for: Color

namespace Platform {

struct GradientColorKey {
    Color color{1, 1, 1, 1};
    float time = 0;  // 0..1
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;  // 0..1
};

enum class GradientMode {
    Blend,  // linear between neighbouring keys
    Fixed,  // each span takes the colour of the key that ends it
};

class Gradient {
public:
    // White and opaque over the whole range (two colour keys and two alpha keys).
    Gradient();

    // Replaces both key lists; keys are sorted by time and times clamped to [0, 1]. Empty lists mean white/opaque.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    // Colour at t (clamped to [0, 1]); before the first key the first key's value, after the last the last's.
    // Keys need not be sorted (data files may list them in any order).
    Color Evaluate(float t) const;

    GradientMode mode = GradientMode::Blend;
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
};

}  // namespace Platform
