#pragma once
// Registration of the AI machine's components and its settings record with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Tessel {

// Registers AIBase, SampleAI, Samples and GeneralAISettings; after the flow's registration.
void RegisterSampleAiTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel
