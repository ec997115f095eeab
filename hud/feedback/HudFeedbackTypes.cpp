/*
 * Tells the type registry about the feedback effects: the two settings records and the components,
 * each with its name, its base where one is given, and the fields that data may set. Members that
 * the code fills in while running, such as references found in Awake or Start, are left out. A
 * Range or MinMax in a chain belongs to the field named just before it, so the order within a
 * chain matters.
 */
#include "hud/feedback/HudFeedbackTypes.h"

#include "cars/Car.h"
#include "hud/feedback/EnableWindOnHighRevolutions.h"
#include "hud/feedback/FlyingUI.h"
#include "hud/feedback/Haptic.h"
#include "hud/feedback/LevelFeedback.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Particles.h"

namespace Kavo::Source::Cars {

void RegisterHudFeedbackTypes(Platform::TypeRegistry& reg) {
    Platform::RegisterHapticsTypes(reg);
    // Checked where they are used (DHaptic logs a field outside its range once and clamps).
    using Tessel::Utilities::HapticSettings;
    reg.Record<HapticSettings>("HapticSettings")
        .Field("lightAmplitude", &HapticSettings::lightAmplitude)
        .Field("lightDuration", &HapticSettings::lightDuration)
        .Field("mediumAmplitude", &HapticSettings::mediumAmplitude)
        .Field("mediumDuration", &HapticSettings::mediumDuration)
        .Field("heavyAmplitude", &HapticSettings::heavyAmplitude)
        .Field("heavyDuration", &HapticSettings::heavyDuration);

    using Tessel::Core::GameStateMachineUser;
    // No fields: _feedbacks is found by Start on the component's own object.
    reg.Component<Tessel::GearSwitchFeedback>("GearSwitchFeedback").Base<GameStateMachineUser>();
    reg.Component<SpeedWindEffect>("SpeedWindEffect").Base<GameStateMachineUser>();
    reg.Component<LevelEffects>("LevelEffects")
        .Base<GameStateMachineUser>()
        .Field("_winEffect", &LevelEffects::_winEffect)
        .Field("_loseEffect", &LevelEffects::_loseEffect);
    // The limits 0 to 100000 apply to speedToEnable. _lastActive is state of the running component
    // and stays unregistered.
    reg.Component<EnableWindOnHighRevolutions>("EnableWindOnHighRevolutions")
        .Field("car", &EnableWindOnHighRevolutions::car)
        .Field("speedToEnable", &EnableWindOnHighRevolutions::speedToEnable)
        .Range(0, 100000)
        .Field("wind", &EnableWindOnHighRevolutions::wind);
    // _duration has no range because 0 and negative values have a meaning here: they keep the
    // confetti going until it is disabled. _timeOfStart and _canUpdate are set by the routine at
    // each start.
    reg.Component<Tessel::FastConfettiMaker>("FastConfettiMaker")
        .Field("vfx", &Tessel::FastConfettiMaker::vfx)
        .Field("_spawnDelay", &Tessel::FastConfettiMaker::_spawnDelay)
        .Range(0, 600)
        .Field("_spawnRange", &Tessel::FastConfettiMaker::_spawnRange)
        .Range(0, 10000)
        .Field("_duration", &Tessel::FastConfettiMaker::_duration)
        .Field("_spawnAsChildren", &Tessel::FastConfettiMaker::_spawnAsChildren);

    // MinMax marks the two numbers of amplitude as the ends of a range, which is how the spawner
    // draws from them, and not as a point.
    reg.Record<Tessel::FlyingUISpawnSettings>("FlyingUISpawnSettings")
        .Field("amplitude", &Tessel::FlyingUISpawnSettings::amplitude)
        .MinMax()
        .Field("swift", &Tessel::FlyingUISpawnSettings::swift)
        .Field("moneyAddPerEach", &Tessel::FlyingUISpawnSettings::moneyAddPerEach)
        .Field("needMoneyChange", &Tessel::FlyingUISpawnSettings::needMoneyChange)
        .Field("isRainAnimation", &Tessel::FlyingUISpawnSettings::isRainAnimation);
    // _originalScale is not a field, since Awake reads it from the node.
    reg.Component<Tessel::FlyingUIIcon>("FlyingUIIcon").Base<Tessel::SmartScript>();
    reg.Component<Tessel::FlyingUIPoolMember>("FlyingUIPoolMember").Base<Tessel::PoolMember>();
    // Needs just the pool and the fallback settings from data; Awake looks up the camera and the
    // coin icon.
    reg.Component<Tessel::FlyingUISpawner>("FlyingUISpawner")
        .Base<GameStateMachineUser>()
        .Field("_flyingUIPool", &Tessel::FlyingUISpawner::_flyingUIPool)
        .Field("_defaultSpawnSettings", &Tessel::FlyingUISpawner::_defaultSpawnSettings);
}

}  // namespace Kavo::Source::Cars
