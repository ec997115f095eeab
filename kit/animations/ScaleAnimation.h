#pragma once
// Scales this component's own node uniformly to CalculatedTo.
#include "kit/animations/DAnimation.h"

namespace Tessel::Animations {

class ScaleAnimation : public DAnimation {
public:
    Platform::Tween CreateTween() override;
};

}  // namespace Tessel::Animations
