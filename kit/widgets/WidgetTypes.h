#pragma once
// Registration of the pointer animations and small widgets with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::UI {

// Call once per executable, after the UI kit's and the kit health's registrations (DButton, Player).
void RegisterKitWidgetTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::UI
