#pragma once
// Keyframed curves edited as data: easing shapes, response curves, custom tween curves.
#include <vector>

namespace Platform {

struct Keyframe {
    float time = 0;
    float value = 0;
    // Slopes (value per unit of time) leaving the key to the left and to the right.
    float inTangent = 0;
    float outTangent = 0;
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1); tangents match the slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Ease in and out from (t0, v0) to (t1, v1): flat tangents at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Cubic Hermite between the keys around `time`; clamps to the first/last key outside; 0 when empty.
    float Evaluate(float time) const;

    // Keys sorted by time.
    const std::vector<Keyframe>& Keys() const { return keys_; }
    // Inserts keeping the keys sorted by time.
    void AddKey(const Keyframe& key);
    void SetKeys(std::vector<Keyframe> keys);
    std::size_t Length() const { return keys_.size(); }
    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace Platform
