#pragma once
// Registration of the driving display's components with the type registry, so the HUD template and
// the scenes can name them.

namespace Platform {
class TypeRegistry;
}

namespace Kavo::Source::Cars {

// Registers every driving-display type; call once per executable, after the UI's, the flow's, the UI
// kit's and the cars' registration (their types are bases and field types here).
void RegisterHudDisplayTypes(Platform::TypeRegistry& registry);

}  // namespace Kavo::Source::Cars
