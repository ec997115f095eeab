#include "kit/ui/TrackableValueUI.h"

namespace Tessel::UI::Detail {

Platform::Tween PunchUI(Platform::Transform& node) {
    // The house UI punch: 0.3 s, amplitude 0.2 on every axis, in-out sine, vibrato 8, full elasticity.
    return Platform::DOPunchScale(node, Platform::Vector3{0.2f, 0.2f, 0.2f}, 0.3f, 8, 1.0f)
        .SetEase(Platform::Ease::InOutSine);
}

}  // namespace Tessel::UI::Detail
