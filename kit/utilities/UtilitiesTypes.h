#pragma once
// Registration of the utilities' data types (records edited as data) with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::Utilities {

// Registers RangeCurve, OverlapSettings with OverlapType, and the DRay component; call once per
// executable, after the physics and runtime registrations (LayerMask, SmartScriptAlloc).
void RegisterUtilitiesTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::Utilities
