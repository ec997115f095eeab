/*
 * Describes the utilities' editable records to the type registry as chained calls: each Field ties
 * a data name to a member pointer, and a Range follows the field it bounds. The strings are
 * separate from the C++ names, so renaming a member leaves its data name unchanged until the
 * string is edited too.
 */
#include "kit/utilities/UtilitiesTypes.h"

#include "kit/utilities/DRay.h"
#include "kit/utilities/OverlapExt.h"
#include "kit/utilities/RangeCurve.h"
#include "platform/engine/TypeRegistry.h"

namespace Tessel::Utilities {

// Only what is listed here is described to the registry; a new member of these types needs its own
// Field line.
void RegisterUtilitiesTypes(Platform::TypeRegistry& registry) {
    registry.Struct<RangeCurve>("RangeCurve")
        .Field("factor", &RangeCurve::factor)
        .Field("curve", &RangeCurve::curve)
        .Field("range", &RangeCurve::range)
        .MinMax();

    // Needs the physics registration for LayerMask and the runtime's for SmartScriptAlloc.
    registry.Component<Tessel::DRay>("DRay")
        .Base<Tessel::SmartScriptAlloc>()
        .Field("_layer", &Tessel::DRay::_layer)
        .Field("_distance", &Tessel::DRay::_distance)
        .Range(0, 100000)
        .Field("_checkFramesDelay", &Tessel::DRay::_checkFramesDelay);

    // The query's results (Colliders, size) are run-time state, not data.
    using Development::Global::Code::System::OverlapSettings;
    using Development::Global::Code::System::OverlapType;
    // The enum goes in before OverlapSettings, whose overlapType field has this type.
    registry.Enum<OverlapType>("OverlapType").Value("Box", OverlapType::Box).Value("Sphere", OverlapType::Sphere);
    registry.Struct<OverlapSettings>("OverlapSettings")
        .Field("searchLayer", &OverlapSettings::searchLayer)
        .Field("unitRoot", &OverlapSettings::unitRoot)
        .Field("overlapType", &OverlapSettings::overlapType)
        .Field("boxSize", &OverlapSettings::boxSize)
        .Field("positionOffset", &OverlapSettings::positionOffset)
        .Field("sphereRadius", &OverlapSettings::sphereRadius)
        .Range(0, 100000)
        .Field("gizmosColor", &OverlapSettings::gizmosColor)
        .Field("drawGizmos", &OverlapSettings::drawGizmos);
}

}  // namespace Tessel::Utilities
