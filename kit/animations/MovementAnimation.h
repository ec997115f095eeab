#pragma once
// Moves the target (world or local position) to a destination: an end point (or a random point of the
// box between two) or CalculatedTo along one axis.
#include <optional>

#include "kit/animations/DAnimation.h"

namespace Tessel::Animations {

class MovementAnimation : public DAnimation {
public:
    Axis _axis = Axis::X;
    bool _isFrom = false;  // kept for data; has no effect
    bool _isLocal = false;
    Platform::Vector3 _endPoint{0, 0, 0};
    Platform::Vector3 _endPoint2{0, 0, 0};
    // On the first play the target steps back by the destination, so the move is centred on its start.
    bool _isHalf = false;
    bool _recalculateEveryLoop = false;  // kept for data; has no effect
    bool isEndPointModee = true;  // destination from the end points, else from CalculatedTo on _axis
    std::optional<Platform::Vector3> _calculatedDestination;
    bool _isCustomDestination = false;  // set by SetEndPoint: the destination is kept

    Platform::Tween CreateTween() override;
    // Fixes the destination at `endPoint`.
    DAnimation* SetEndPoint(const Platform::Vector3& endPoint) override;
    void OnBeforeFirstPlayAndInit() override;

    // The cached destination, drawn when there is none.
    Platform::Vector3 CalculatedDestination();
};

}  // namespace Tessel::Animations
