#pragma once
// Small math and geometry helpers over the engine's vectors and nodes (transforms).
#include <limits>
#include <optional>
#include <ranges>

#include "platform/engine/Errors.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Tessel::Utilities {

namespace Detail {
// The node a collection item stands for, or nullptr when the item is absent.
inline const Platform::Transform* NodeOf(const Platform::Transform* t) { return t; }
inline const Platform::Transform* NodeOf(const Platform::Component* c) {
    return Platform::IsAlive(c) && c->GetSceneObject() ? c->GetTransform() : nullptr;
}
inline const Platform::Transform* NodeOf(const Platform::SceneObject* o) {
    return Platform::IsAlive(o) ? &o->GetTransform() : nullptr;
}
template <class T>
const Platform::Transform* NodeOf(const Platform::Ref<T>& r) {
    return NodeOf(r.Get());
}
}  // namespace Detail

class MathSugar {
public:
    // a <= i <= b.
    static bool Between(float i, float a, float b) { return a <= i && i <= b; }
    // Counter-clockwise angle in degrees, in [0, 360), from direction p1 to p2, both taken from o.
    static float Angle360(Platform::Vector2 p1, Platform::Vector2 p2, Platform::Vector2 o = {0, 0});
    // value limited to [min, max].
    static float Clamp(float value, float min, float max);
    // The integer form; the result is a float.
    static float Clamp(int value, int min, int max);
    // value limited to [-range, range].
    static float SignedClamp(float value, float range);
    // Each component limited to [-limit, limit] of the matching component.
    static Platform::Vector3 SignedClamp(const Platform::Vector3& v, const Platform::Vector3& limits);
    // min(value, max).
    static float LimitMax(float value, float max) { return value < max ? value : max; }
    static int LimitMax(int value, int max) { return value < max ? value : max; }
    // max(value, min).
    static float LimitMin(float value, float min) { return value > min ? value : min; }
    static int LimitMin(int value, int min) { return value > min ? value : min; }
    // |value|.
    static float Abs(float value) { return value < 0 ? -value : value; }
    static int Abs(int value) { return value < 0 ? -value : value; }
    // hi + (hi - lo) x factor, with hi and lo the larger and smaller of min and max.
    static float FactorRange(float factor, float min, float max);
    // Turns origin toward the target's position at origin's own height (a turn about the vertical only).
    static void LookAtOnlyY(Platform::Transform& origin, const Platform::Transform& target);
    // The same toward a world point; axis, when given, is the up direction.
    static void LookAtOnlyY(Platform::Transform& origin, Platform::Vector3 target,
                            std::optional<Platform::Vector3> axis = std::nullopt);
    // v with y replaced.
    static Platform::Vector3 SetY(Platform::Vector3 v, float value) {
        v.y = value;
        return v;
    }
    // Euclidean distance between points, or between the world positions of two nodes.
    static float DistanceTo(const Platform::Vector3& a, const Platform::Vector3& b);
    static float DistanceTo(const Platform::Transform& a, const Platform::Transform& b);
    // Squared world distance below d squared.
    static bool InRange(const Platform::Transform& from, const Platform::Transform& to, float d);
    // World distance from t to the scene's kit Player (the gameplay facade's), infinity without one.
    // Defined with the player (kit/health); callers link dr_kit_health.
    static float DistanceToPlayer(const Platform::Transform& t);

    // Item whose node is nearest to from (the first of equals); absent items are skipped and nothing
    // is returned when every item is absent. An empty collection fails with an out-of-range "index".
    template <std::ranges::input_range R>
    static std::ranges::range_value_t<R> Closest(const Platform::Transform& from, const R& items) {
        if (std::ranges::empty(items)) throw Platform::ArgumentOutOfRangeException("index");
        const Platform::Vector3 origin = from.Position();
        std::ranges::range_value_t<R> best{};
        float bestDistance = std::numeric_limits<float>::infinity();
        bool found = false;
        for (const auto& item : items) {
            const Platform::Transform* node = Detail::NodeOf(item);
            if (!node) continue;
            const Platform::Vector3 d = node->Position() - origin;
            const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
            if (!found || distance < bestDistance) {
                best = item;
                bestDistance = distance;
                found = true;
            }
        }
        return best;
    }

    // Mean world position of the present items; zero for none (instead of dividing by zero).
    template <std::ranges::input_range R>
    static Platform::Vector3 AveragePosition(const R& nodes) {
        Platform::Vector3 sum{0, 0, 0};
        int count = 0;
        for (const auto& item : nodes) {
            const Platform::Transform* node = Detail::NodeOf(item);
            if (!node) continue;
            sum += node->Position();
            ++count;
        }
        return count > 0 ? sum / static_cast<float>(count) : sum;
    }
};

}  // namespace Tessel::Utilities
