#pragma once
// Punches the target's scale and springs back: by CalculatedTo, or with the house UI punch.
#include "kit/animations/DAnimation.h"

namespace Tessel {

class PunchAnimation : public Tessel::Animations::DAnimation {
public:
    bool _isPunchUI = false;  // use TweenSettings.UIPunch instead of this component's values
    std::int32_t _vibratio = 0;  // swings per second
    float _elasity = 0;          // 0..1: how far each swing goes past the rest scale

    Platform::Tween CreateTween() override;
};

}  // namespace Tessel
