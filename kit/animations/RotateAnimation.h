#pragma once
// Rotates this component's own node (world or local) to Euler angles, spinning through every degree
// (720 on an axis turns twice).
#include <optional>

#include "kit/animations/DAnimation.h"

namespace Tessel::Animations {

class RotateAnimation : public DAnimation {
public:
    Axis _axis = Axis::Z;
    Platform::Vector3 _endPoint{0, 0, 0};   // Euler angles, degrees
    Platform::Vector3 _endPoint2{0, 0, 0};  // Euler angles, degrees
    bool _isLocal = false;
    bool isEndPointMode = true;  // angles from _endPoint, else CalculatedTo about _axis
    std::optional<Platform::Vector3> _calculatedDestination;
    bool _isCustomDestination = false;

    Platform::Tween CreateTween() override;
    // Fixes the end angles at `endPoint` (degrees).
    DAnimation* SetEndPoint(const Platform::Vector3& endPoint) override;

    // The cached end angles, drawn when there are none.
    Platform::Vector3 CalculatedDestination();
};

}  // namespace Tessel::Animations
