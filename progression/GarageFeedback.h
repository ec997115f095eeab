#pragma once
// The small feedback the garage and the upgrade buttons share: a light haptic pulse, and the pop
// (a quick scale to 1.1 and back) played on buttons and car models.
#include <string_view>

#include "platform/engine/Math.h"

namespace Platform {
class Transform;
}

namespace Kavo::Source::Cars::GarageFeedback {

// One light vibration (DHaptic's light strength); `source` names the caller in the developer overlay.
void HapticLight(std::string_view source);
// Kills the node's running tweens, sets its scale to 1, tweens it to 1.1 in 0.1 s and back to 1 in
// 0.1 s, both in-out circular.
void Pop(Platform::Transform& node);
// Takes the effect template from the pool at `position` (its root unrotated: effect templates turn
// their particles below the root), plays its particles and gives it back after `seconds` of game
// time. A missing or broken template is logged.
void Burst(std::string_view templateName, const Platform::Vector3& position, float seconds);

}  // namespace Kavo::Source::Cars::GarageFeedback
