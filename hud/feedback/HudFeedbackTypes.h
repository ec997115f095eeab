#pragma once
// Registration of the feedback effects with the type registry.
namespace Platform {
class TypeRegistry;
}

namespace Kavo::Source::Cars {
// After the pools', the animations', the flow's and the cars' registrations.
void RegisterHudFeedbackTypes(Platform::TypeRegistry& reg);
}  // namespace Kavo::Source::Cars
