#pragma once
// Registration of the car's visible model and its visual effects.

namespace Platform {
class TypeRegistry;
}

namespace Kavo::Source::Cars {

// Registers CarWheelType, CarWheel, CarViewModel, CarModelShape, CarSelectableView, CarExhaustPipe,
// SetEffectedExhaustOnPerfectRpm, PlayParticleOnEnable, CarWheelSpeed, TransformAroundRotation and
// FakeCarSuspension. After the render, tween, flow and car registrations; RegisterRaceTypes calls it.
void RegisterCarVisualTypes(Platform::TypeRegistry& registry);

}  // namespace Kavo::Source::Cars
