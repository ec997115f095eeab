#pragma once
// Registration of the runtime skeleton's components and settings records with the type registry, so
// scenes and data files can name them.

namespace Platform {
class TypeRegistry;
}

namespace Kavo::Global {

// Registers the dispatcher entry, installers, lazy-member entry, start-up, markers, the core settings
// record and its nested records; call once per executable.
void RegisterRuntimeTypes(Platform::TypeRegistry& registry);

}  // namespace Kavo::Global
