#include "kit/utilities/UtilitiesTypes.h"

#include "kit/utilities/RangeCurve.h"
#include "platform/engine/TypeRegistry.h"

namespace Tessel::Utilities {

void RegisterUtilitiesTypes(Platform::TypeRegistry& registry) {
    registry.Struct<RangeCurve>("RangeCurve")
        .Field("factor", &RangeCurve::factor)
        .Field("curve", &RangeCurve::curve)
        .Field("range", &RangeCurve::range)
        .MinMax();
}

}  // namespace Tessel::Utilities
