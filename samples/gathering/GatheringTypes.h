#pragma once
// Registration of the resource-gathering demonstration's components with the type registry.

namespace Platform {
class TypeRegistry;
}

// Registers the worker, piles, stockpile, beast, dropper, labels, the tree planter and the report;
// after the AI machine's registration.
void RegisterGatheringTypes(Platform::TypeRegistry& registry);
