#pragma once
// Registration of the kit showcase's components with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::Showcase {

// Call once per executable, after every other kit registration.
void RegisterShowcaseTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::Showcase
