#pragma once
// Registration of the spawners, random appliers and child switchers with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::Gameplay {

// Call once per executable, after the render (Material) and runtime registrations.
void RegisterSpawnerTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::Gameplay
