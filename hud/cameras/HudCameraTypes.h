#pragma once
// Registration of the race cameras' components, enum and shake-profile record with the type
// registry, so scenes and data files can name them.

namespace Platform {
class TypeRegistry;
}

namespace Kavo::Source::Cars {

// Registers every race-camera type; call once per executable, after the flow's, the cars' and the
// virtual cameras' registration (their types are bases and field types here).
void RegisterHudCameraTypes(Platform::TypeRegistry& registry);

}  // namespace Kavo::Source::Cars
