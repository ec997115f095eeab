#pragma once
// Registration of the pools' components and records with the type registry.
namespace Platform {
class TypeRegistry;
}

namespace Kavo::Global::Pool {
// After the runtime's registration (ZellCache, SmartScript).
void RegisterPoolTypes(Platform::TypeRegistry& reg);
}  // namespace Kavo::Global::Pool
