#pragma once
// A response curve over an input range: maps a value in [Min, Max] onto a keyframed curve over [0, 1]
// and scales the result by `factor`. Edited as data (registered by RegisterUtilitiesTypes).
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Math.h"

namespace Tessel::Utilities {

struct RangeCurve {
    float factor = 1;
    Platform::AnimationCurve curve;
    // Input range; the two ends may be given in either order.
    Platform::Vector2 range{0, 1};

    // The smaller end of `range`.
    float Min() const { return range.x < range.y ? range.x : range.y; }
    // The larger end of `range`.
    float Max() const { return range.x < range.y ? range.y : range.x; }
    // curve((value - Min) / (Max - Min)) x factor; curve(0) below Min, curve(1) above Max; an empty
    // range reads curve(0) at its single point.
    float Compute(float value) const;
};

}  // namespace Tessel::Utilities
