#pragma once
// Registration of the timing, motion and audio behaviours with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::Common {

// Call once per executable, after the runtime's, flow's, audio's, animations' (Axis) and the kit
// health's registrations.
void RegisterBehaviourTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::Common
