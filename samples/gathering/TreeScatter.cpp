/*
 * Fills a rectangle with trees by trial. Awake draws a random point, drops it if it lies too near
 * a cleared object or an earlier tree, and otherwise instantiates a template there with a random
 * yaw and scale. The draws share one LayoutRandom, so adding or removing one changes the trees
 * that follow.
 */
#include "samples/gathering/TreeScatter.h"

#include <cstdint>

#include "platform/data/Data.h"  // Required for: Instantiate
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace {
// A generator of its own, so the layout depends on the seed alone and not on the run's random state.
class LayoutRandom {
public:
    // Unsigned arithmetic wraps modulo 2^32, so negative seeds work too; seed 0 gives the state
    // 0x9E3779B9.
    explicit LayoutRandom(int seed) : _state(static_cast<std::uint32_t>(seed) * 2654435761u + 0x9E3779B9u) {
        // Shifts and xors of 0 give 0 again, so a zero state would return 0 forever.
        if (_state == 0) _state = 1;
    }
    float Value() {  // [0, 1)
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // The top 24 bits fit a float exactly: the largest result is 16777215/16777216, still
        // below 1.
        return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Value(); }

private:
    std::uint32_t _state;
};
}  // namespace

void TreeScatter::Awake() {
    if (_templates.empty() || _count <= 0) return;
    LayoutRandom random(_seed);
    const Platform::Vector3 centre = GetTransform()->Position();
    std::vector<Platform::Vector3> clear;
    for (const auto& ref : _keepClear)
        if (const Platform::SceneObject* o = ref.Get()) clear.push_back(o->GetTransform().Position());
    std::vector<Platform::Vector3> planted;
    // A bounded number of tries: a crowded rectangle plants fewer trees rather than looping.
    for (int attempt = 0; attempt < _count * 30 && static_cast<int>(planted.size()) < _count; ++attempt) {
        // The offset follows the world axes, not the object's rotation; a _size.x of 20 spans -10
        // to 10.
        const Platform::Vector3 p = centre + Platform::Vector3(random.Range(-0.5f, 0.5f) * _size.x, 0,
                                                               random.Range(-0.5f, 0.5f) * _size.y);
        auto tooClose = [&](const std::vector<Platform::Vector3>& points, float r) {
            for (const Platform::Vector3& q : points) {
                const Platform::Vector3 d = p - q;
                // Height is ignored and squares are compared: with r = 1.5, points 1 apart in both
                // x and z give 2 < 2.25, too close.
                if (d.x * d.x + d.z * d.z < r * r) return true;
            }
            return false;
        };
        if (tooClose(clear, _clearRadius) || tooClose(planted, _minSpacing)) continue;
        const std::string& name = _templates[static_cast<std::size_t>(random.Value() * _templates.size()) % _templates.size()];
        const float yaw = random.Range(0, 360);
        const float scale = random.Range(_scaleRange.x, _scaleRange.y);
        Platform::SceneObject* tree = nullptr;
        // The first template that fails ends the planting, so a bad name is logged once and not on
        // each attempt.
        try {
            tree = Platform::Instantiate(name, GetTransform(), p, Platform::Quat::Euler({0, yaw, 0}));
        } catch (const Platform::DataError& e) {
            Platform::Log::Error("{0}: cannot plant '{1}': {2}", GetSceneObject()->Path(), name, e.what());
            return;
        }
        tree->GetTransform().SetLocalScale({scale, scale, scale});
        planted.push_back(p);
    }
    _planted = static_cast<int>(planted.size());
}
