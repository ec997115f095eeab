#pragma once
// One-call punch and shake effects with the house settings of TweenSettings, and restart by id.
#include <string_view>

#include "kit/animations/TweenSettings.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tween.h"

namespace Tessel::Utilities {

class TweenSugar {
public:
    // Punches the node's local scale by data.amplitude on every axis over data.duration seconds, eased
    // by data.ease. A punch still running on the same node is completed first, so punches in quick
    // succession always spring back to the rest scale.
    static Platform::Tween Punch(Platform::Transform& node, const Tessel::Animations::PunchData& data);
    // Punch with TweenSettings.UIPunch / GameplayPunch (throws NullReferenceException without settings).
    static Platform::Tween PunchUI(Platform::Transform& node);
    static Platform::Tween PunchGameplay(Platform::Transform& node);
    // Shakes the node's local position by up to data.amplitude, fading out, eased by data.ease. A shake
    // still running on the same node is completed first, so the node always comes back to its place.
    static Platform::Tween Shake(Platform::Transform& node, const Tessel::Animations::ShakeData& data);
    // Shake with TweenSettings.UIShake / GameplayShake (throws NullReferenceException without settings).
    static Platform::Tween ShakeUI(Platform::Transform& node);
    static Platform::Tween ShakeGameplay(Platform::Transform& node);
    // Restarts from their beginning (delay included) the tweens on `object` with this id; returns the
    // first of them, or an inactive handle when there is none (or no object).
    static Platform::Tween RestartTween(Platform::SceneObject* object, std::string_view id);
};

}  // namespace Tessel::Utilities
