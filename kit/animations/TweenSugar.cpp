#include "kit/animations/TweenSugar.h"

#include <algorithm>
#include <unordered_map>

namespace Tessel::Utilities {

using Platform::Tween;
using Tessel::Animations::Detail::RequireTweenSettings;

namespace {
// Effects started here, per node. Punches and shakes write absolute values around the rest value they
// read when they start: one started while another runs on the same node would take the displaced value
// as its rest and leave the node there. Keyed by the node object's instance id; process-wide, main
// thread only.
struct Running {
    Platform::Ref<Platform::SceneObject> object;
    Tween tween;
};
struct RunningTable {
    std::unordered_map<int, Running> byObject;
    std::size_t sweepAt = 64;  // entries of finished effects are dropped when the table reaches this
};
RunningTable& RunningOf(bool shake) {
    static RunningTable punches;
    static RunningTable shakes;
    return shake ? shakes : punches;
}

// Completes the effect of this kind still running on `node`, then starts the next and remembers it.
template <class Start>
Tween Replace(bool shake, Platform::Transform& node, Start&& start) {
    RunningTable& table = RunningOf(shake);
    Platform::SceneObject* object = node.GetSceneObject();
    const int key = object->GetInstanceID();
    if (auto it = table.byObject.find(key); it != table.byObject.end()) {
        Tween previous = it->second.tween;
        table.byObject.erase(it);
        // Instance ids are never reused, so the entry is this node's own.
        if (previous.IsActive() && !previous.IsComplete()) previous.Complete();
    }
    Tween tween = start();
    table.byObject[key] = {object, tween};
    if (table.byObject.size() >= table.sweepAt) {
        std::erase_if(table.byObject, [](const auto& entry) {
            const Running& r = entry.second;
            return !r.object || !r.tween.IsActive() || r.tween.IsComplete();
        });
        table.sweepAt = std::max<std::size_t>(64, table.byObject.size() * 2);
    }
    return tween;
}
}  // namespace

Tween TweenSugar::Punch(Platform::Transform& node, const Tessel::Animations::PunchData& data) {
    return Replace(false, node, [&] {
        Tween t = Platform::DOPunchScale(node, Platform::Vector3{data.amplitude}, data.duration, data.vibrato,
                                         data.elasticity);
        t.SetEase(data.ease);
        return t;
    });
}

Tween TweenSugar::PunchUI(Platform::Transform& node) { return Punch(node, RequireTweenSettings().UIPunch); }

Tween TweenSugar::PunchGameplay(Platform::Transform& node) { return Punch(node, RequireTweenSettings().GameplayPunch); }

Tween TweenSugar::Shake(Platform::Transform& node, const Tessel::Animations::ShakeData& data) {
    return Replace(true, node, [&] {
        Tween t = Platform::DOShakePosition(node, data.duration, data.amplitude, data.vibrato, data.randomness,
                                            /*fadeOut=*/true);
        t.SetEase(data.ease);
        return t;
    });
}

Tween TweenSugar::ShakeUI(Platform::Transform& node) { return Shake(node, RequireTweenSettings().UIShake); }

Tween TweenSugar::ShakeGameplay(Platform::Transform& node) { return Shake(node, RequireTweenSettings().GameplayShake); }

Tween TweenSugar::RestartTween(Platform::SceneObject* object, std::string_view id) {
    if (!Platform::IsAlive(object)) return {};
    Tween first;
    for (Tween t : Platform::TweenManager::Current().TweensOf(object)) {
        if (t.Id() != id) continue;
        t.Restart(true);
        if (!first.IsActive()) first = t;
    }
    return first;
}

}  // namespace Tessel::Utilities
