#pragma once
// Registration of the car components and records with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Kavo::Source::Cars {

// Registers CarParameter, MovementType, CarConfig (with its editor ranges), GameplaySettings and its
// sub-records, the car entities and every car module. Call once per executable, after the runtime's,
// the flow's, the spline's, the physics' and the UI's registrations (their types are bases and
// field types here).
void RegisterCarTypes(Platform::TypeRegistry& registry);

}  // namespace Kavo::Source::Cars
