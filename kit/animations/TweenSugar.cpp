#include "kit/animations/TweenSugar.h"

#include <functional>
#include <utility>
#include <vector>

namespace Tessel::Utilities {

using Platform::Tween;
using Tessel::Animations::Detail::RequireTweenSettings;

namespace {
// Effects started here, per node. Punches and shakes write absolute values around the rest value they
// read when they start: one started while another runs on the same node would take the displaced value
// as its rest and leave the node there. Process-wide, main thread only; dead entries are dropped as
// they are met.
struct Running {
    Platform::Ref<Platform::SceneObject> object;
    Tween tween;
};
std::vector<Running>& RunningOf(bool shake) {
    static std::vector<Running> punches;
    static std::vector<Running> shakes;
    return shake ? shakes : punches;
}

// Completes the effect of this kind still running on `node`, then remembers `next` for it.
void Replace(bool shake, Platform::Transform& node, const std::function<Tween()>& start, Tween& out) {
    std::vector<Running>& running = RunningOf(shake);
    std::erase_if(running, [](const Running& r) { return !r.object || !r.tween.IsActive() || r.tween.IsComplete(); });
    Platform::SceneObject* object = node.GetSceneObject();
    for (auto it = running.begin(); it != running.end(); ++it)
        if (it->object.Get() == object) {
            Tween previous = it->tween;
            running.erase(it);
            previous.Complete();
            break;
        }
    out = start();
    running.push_back({object, out});
}
}  // namespace

Tween TweenSugar::Punch(Platform::Transform& node, const Tessel::Animations::PunchData& data) {
    Tween tween;
    Replace(false, node, [&] {
        Tween t = Platform::DOPunchScale(node, Platform::Vector3{data.amplitude}, data.duration, data.vibrato,
                                         data.elasticity);
        t.SetEase(data.ease);
        return t;
    }, tween);
    return tween;
}

Tween TweenSugar::PunchUI(Platform::Transform& node) { return Punch(node, RequireTweenSettings().UIPunch); }

Tween TweenSugar::PunchGameplay(Platform::Transform& node) { return Punch(node, RequireTweenSettings().GameplayPunch); }

Tween TweenSugar::Shake(Platform::Transform& node, const Tessel::Animations::ShakeData& data) {
    Tween tween;
    Replace(true, node, [&] {
        Tween t = Platform::DOShakePosition(node, data.duration, data.amplitude, data.vibrato, data.randomness,
                                            /*fadeOut=*/true);
        t.SetEase(data.ease);
        return t;
    }, tween);
    return tween;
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
