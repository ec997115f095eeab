#pragma once
// Registration of health, collectables, unit markers and once-only interactors with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::Gameplay {

// Call once per executable, after the runtime's, flow's, physics' and UI's registrations (SmartScript,
// GameStateMachineUser, Gradient, Image).
void RegisterHealthTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::Gameplay
