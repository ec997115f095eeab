#pragma once
// Registration of the level components (scene loader, level loaders, transition animation, analytics)
// with the type registry, so scenes can place them.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::Core {

// Registers the scene loader, the level loaders, SceneTransitionAnimations, GiveMeMoney, Analytics,
// PlayTimeCounter and LevelFinishedResult. Call once per executable, after RegisterFlowTypes.
void RegisterLevelTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::Core
