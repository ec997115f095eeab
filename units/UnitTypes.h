#pragma once
namespace Platform {
class TypeRegistry;
}

namespace Development::Global::Code::Units {

// Registers the units framework's components, records, plain records and enums. After the engine
// facilities' (physics, navigation, animator, audio, render), the runtime's and the kit's registrations.
void RegisterUnitTypes(Platform::TypeRegistry& registry);

}  // namespace Development::Global::Code::Units
