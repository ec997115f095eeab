#pragma once
// Registration of the progression records and components with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Kavo::Source::Cars {

// Registers MathEffect, CarUpgradePreset, CarLeague, CarLeagues and CarLeagueLevelUp. Call once per
// executable, after the flow's registration; order against RegisterCarTypes does not matter.
void RegisterProgressionTypes(Platform::TypeRegistry& registry);

}  // namespace Kavo::Source::Cars
