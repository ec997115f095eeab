#include "kit/utilities/RangeCurve.h"

namespace Tessel::Utilities {

float RangeCurve::Compute(float value) const {
    const float lo = Min();
    const float hi = Max();
    if (value < lo) return curve.Evaluate(0.0f) * factor;
    if (value > hi) return curve.Evaluate(1.0f) * factor;
    // lo == hi leaves value == lo: the division would be 0 / 0.
    const float t = hi > lo ? (value - lo) / (hi - lo) : 0.0f;
    return curve.Evaluate(t) * factor;
}

}  // namespace Tessel::Utilities
