#pragma once
// Jumps this component's own node (world or local) to an end point in hops.
#include "kit/animations/DAnimation.h"

namespace Tessel {

class JumpAnimation : public Tessel::Animations::DAnimation {
public:
    bool _isLocal = false;
    float power = 1;  // hop height, world units
    Platform::Vector2 _power{1, 1};
    std::int32_t steps = 1;  // number of hops
    Platform::Vector2 _steps{1, 1};
    Platform::Vector3 _endPoint{0, 0, 0};
    Platform::Vector3 _endPoint2{0, 0, 0};
    bool _isCustomEndPoint = false;  // set by SetEndPoint: no random end point

    Platform::Tween CreateTween() override;
    // Jumps to `endPoint` from now on and re-initialises.
    Tessel::Animations::DAnimation* SetEndPoint(const Platform::Vector3& endPoint) override;

    // (min, max) ranges of the hop height and count.
    Platform::Vector2 Power() const { return isRandomnessSupported ? _power : Platform::Vector2{power, power}; }
    Platform::Vector2 Steps() const {
        return isRandomnessSupported ? _steps : Platform::Vector2{static_cast<float>(steps), static_cast<float>(steps)};
    }
};

}  // namespace Tessel
