/*
 * Prepares an engine for the game in two independent steps: one fills the global type registry,
 * the other adds the engine systems the game relies on. Both can be called again without doing the
 * work twice, the first through a static flag and the second by asking the engine what it already
 * has. In both, the order of the calls matters and is part of what the code guarantees.
 */
#include "app/GameSetup.h"

#include "app/DevPanels.h"

#include "flow/FinishScreenTypes.h"
#include "cars/CarTypes.h"
#include "cars/RaceTypes.h"
#include "flow/FlowTypes.h"
#include "flow/LaunchSystem.h"
#include "flow/LevelTypes.h"
#include "hud/cameras/HudCameraTypes.h"
#include "hud/display/HudDisplayTypes.h"
#include "hud/race/HudRaceTypes.h"
#include "hud/settings/PlayerSettings.h"
#include "hud/feedback/HudFeedbackTypes.h"
#include "kit/animations/AnimationTypes.h"
#include "kit/behaviours/BehaviourTypes.h"
#include "kit/health/HealthTypes.h"
#include "kit/input/InputTypes.h"
#include "kit/pools/PoolTypes.h"
#include "kit/showcase/ShowcaseTypes.h"
#include "kit/spawners/SpawnerTypes.h"
#include "kit/ui/UiKitTypes.h"
#include "kit/utilities/UtilitiesTypes.h"
#include "kit/widgets/WidgetTypes.h"
#include "platform/animation/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/save/SaveSystem.h"
#include "platform/spline/Spline.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "platform/vcam/VirtualCamera.h"
#include "progression/GarageTypes.h"
#include "progression/ProgressionTypes.h"
#include "runtime/RuntimeTypes.h"
#include "samples/ai/SampleAiTypes.h"
#include "samples/gathering/GatheringTypes.h"
#include "units/UnitTypes.h"
#include "units/arena/Arena.h"

namespace App {

void RegisterGameTypes() {
    // The flag lives as long as the process, like the global registry it guards, so a second
    // engine in the same process finds the types already registered.
    static bool done = false;
    if (done) return;
    done = true;
    // Every call below fills this one registry. A new subsystem needs its own call here, placed
    // after the subsystems whose types it names as bases or fields.
    Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
    // Engine facilities first: game types name them as bases and field types.
    Platform::RegisterPhysicsTypes(reg);
    Platform::RegisterSplineTypes(reg);
    Platform::RegisterTweenTypes(reg);
    Platform::RegisterCameraTypes(reg);
    Platform::RegisterVirtualCameraTypes(reg);
    Platform::RegisterRenderTypes(reg);
    Platform::RegisterUiTypes(reg);
    Platform::RegisterAudioTypes(reg);
    Platform::RegisterNavigationTypes(reg);
    Platform::RegisterAnimatorTypes(reg);
    // The game's subsystems, in the order they build on each other.
    Kavo::Global::RegisterRuntimeTypes(reg);
    Tessel::Utilities::RegisterUtilitiesTypes(reg);
    Kavo::Global::Pool::RegisterPoolTypes(reg);
    Tessel::Animations::RegisterAnimationTypes(reg);
    Tessel::Core::RegisterFlowTypes(reg);
    Tessel::Core::RegisterLevelTypes(reg);
    Tessel::Utilities::RegisterKitInputTypes(reg);
    Tessel::UI::RegisterKitUiTypes(reg);
    Tessel::Gameplay::RegisterHealthTypes(reg);
    Tessel::Common::RegisterBehaviourTypes(reg);
    Tessel::UI::RegisterKitWidgetTypes(reg);
    Tessel::Gameplay::RegisterSpawnerTypes(reg);
    Tessel::Showcase::RegisterShowcaseTypes(reg);
    Tessel::UI::RegisterFinishScreenTypes(reg);
    Kavo::Source::Cars::RegisterCarTypes(reg);
    Kavo::Source::Cars::RegisterProgressionTypes(reg);
    Kavo::Source::Cars::RegisterRaceTypes(reg);
    Kavo::Source::Cars::RegisterHudCameraTypes(reg);
    Kavo::Source::Cars::RegisterHudDisplayTypes(reg);
    Kavo::Source::Cars::RegisterHudRaceTypes(reg);
    Kavo::Source::Cars::RegisterHudSettingsTypes(reg);
    Kavo::Source::Cars::RegisterHudFeedbackTypes(reg);
    Kavo::Source::Cars::RegisterGarageTypes(reg);
    Development::Global::Code::Units::RegisterUnitTypes(reg);
    Development::Global::Code::Units::Arena::RegisterUnitsArenaTypes(reg);
    // Samples, which the game itself does not use.
    Tessel::RegisterSampleAiTypes(reg);
    RegisterGatheringTypes(reg);
}

void InstallGameSystems(Platform::Engine& engine) {
    // Each system is added only if the engine has none of its type, so one that the host added
    // earlier is kept, along with its state and its place in the order.
    if (!engine.GetSystem<Platform::TweenManager>()) engine.AddSystem<Platform::TweenManager>();
    // Stays below the tween manager: a late tween moves its target first, then the camera brain
    // reads the new position in the same frame. The other way round, the camera would follow where
    // the target was before the tween.
    Platform::VirtualCameraSystem::Of(engine);
    if (!engine.GetSystem<Platform::PhysicsWorld>()) engine.AddSystem<Platform::PhysicsWorld>();
    if (!engine.GetSystem<Tessel::Core::LaunchSystem>()) engine.AddSystem<Tessel::Core::LaunchSystem>();
    if (!engine.GetSystem<Platform::SaveSystem>()) engine.AddSystem<Platform::SaveSystem>();
    // Works in runs without an overlay too: the panels are registered through static functions,
    // and the frame hook returns early when the engine has no overlay system.
    if (!engine.GetSystem<DevPanels>()) engine.AddSystem<DevPanels>();
    if (!engine.GetSystem<Kavo::Source::Cars::PlayerSettingsSystem>())
        engine.AddSystem<Kavo::Source::Cars::PlayerSettingsSystem>();
}

}  // namespace App
