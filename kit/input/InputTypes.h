#pragma once
// Registration of the input kit's components and enums with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::Utilities {

// Registers SwipeDirection, KeyCode (by key name), DSwipes, DoActionOnTap, DoActionOnKeyDown and
// DragByMouseOnSurface; call once per executable, after the physics and runtime registrations
// (LayerMask, SmartScript).
void RegisterKitInputTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::Utilities
