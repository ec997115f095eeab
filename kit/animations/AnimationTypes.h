#pragma once
// Registration of the animation components, their enums and the tween settings records.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::Animations {

// Registers AnimationPlayMode, Axis, DAnimation and its subclasses, TweenData/PunchData/ShakeData,
// DurationData, TweenSettings and the Move/Rotation/Scale settings; call once per executable after
// Platform::RegisterTweenTypes (the Ease enum).
void RegisterAnimationTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::Animations
