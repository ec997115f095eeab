#pragma once
// Registration of the utilities' data types (records edited as data) with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::Utilities {

// Registers RangeCurve (and the other serialisable utility records); call once per executable.
void RegisterUtilitiesTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::Utilities
