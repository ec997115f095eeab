#pragma once
// Registration of the game flow's components (state machine, state users, pausables, progression
// database, level marker) with the type registry, so scenes can place them.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::Core {

// Registers the flow components, their editor fields and enums; call once per executable, after
// the runtime skeleton's registration (the state users derive from its SmartScript).
void RegisterFlowTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::Core
