/*
 * Describes the kit's health types to the type registry: their names, bases, fields and a few
 * methods. Each kit base is registered before the types derived from it, while SmartScript and
 * Core::GameStateMachineUser must already be known when this runs. The names are plain strings, so
 * renaming a C++ member does not change them.
 */
#include "kit/health/HealthTypes.h"

#include <limits>

#include "kit/health/Collectables.h"
#include "kit/health/Health.h"
#include "kit/health/HealthBar.h"
#include "kit/health/Interactors.h"
#include "kit/health/UnitHasher.h"
#include "kit/health/Units.h"
#include "platform/engine/TypeRegistry.h"
#include "runtime/SceneContext.h"

namespace Tessel::Gameplay {

void RegisterHealthTypes(Platform::TypeRegistry& reg) {
    // The largest float, held as a double, is the upper bound for the float field `_maxPoints`;
    // `maxPoints` is an int, so its bound is the int maximum.
    constexpr double kMaxFloat = std::numeric_limits<float>::max();
    reg.Record<HealthData>("HealthData").Field("maxPoints", &HealthData::maxPoints).Range(0, std::numeric_limits<int>::max());
    // Current points and the last attacker are run-time state.
    reg.Component<Health>("Health")
        .Field("_maxPoints", &Health::_maxPoints).Range(0, kMaxFloat)
        .Field("_healthData", &Health::_healthData)
        .Field("_hitEffect", &Health::_hitEffect)
        .Field("_deathEffect", &Health::_deathEffect)
        .Field("isHealthDataMode", &Health::isHealthDataMode)
        .Field("particlesAreEnabled", &Health::particlesAreEnabled)
        .Method("Heal", &Health::Heal);
    // `slider` is not listed: OnEnable replaces whatever it held with the slider on the bar's own
    // object.
    reg.Component<HealthBar>("HealthBar")
        .Field("targetHealth", &HealthBar::targetHealth)
        .Field("gradient", &HealthBar::gradient)
        .Field("fill", &HealthBar::fill);

    // Collectable is abstract; its registration gives Coin and InstantCureBonus a base to name and
    // holds the lifetime field they share.
    reg.Component<Collectable>("Collectable").Field("_lifeTimeAfterPick", &Collectable::_lifeTimeAfterPick);
    reg.Component<Coin>("Coin").Base<Collectable>().Field("_cost", &Coin::_cost).Field("_pickEffect", &Coin::_pickEffect);
    reg.Component<InstantCureBonus>("InstantCureBonus").Base<Collectable>().Field("_healPoints", &InstantCureBonus::_healPoints);
    reg.Component<CollectablesPicker>("CollectablesPicker");
    reg.Component<MagnetizeToPlayer>("MagnetizeToPlayer")
        .Field("magnetStartForce", &MagnetizeToPlayer::magnetStartForce)
        .Field("magnetForceIncrease", &MagnetizeToPlayer::magnetForceIncrease)
        .Method("StartMagnetize", &MagnetizeToPlayer::StartMagnetize);

    reg.Component<Unit>("Unit").Base<SmartScript>();
    reg.Component<Player>("Player").Base<Unit>();
    reg.Component<Enemy>("Enemy").Base<Unit>();
    // No fields to list: the enemy list is rebuilt while running.
    reg.Component<UnitHasher>("UnitHasher").Base<Core::GameStateMachineUser>();

    reg.Enum<InteractionType>("InteractionType")
        .Value("Trigger", InteractionType::Trigger)
        .Value("Collision", InteractionType::Collision)
        .Value("Both", InteractionType::Both);
    // A stored true makes the interactor count as used from the start, so it never reacts.
    reg.Component<OnceObjectInteractorBase>("OnceObjectInteractorBase")
        .Field("isObjectInside", &OnceObjectInteractorBase::isObjectInside);
    reg.Component<OnceMultiObjectInteractor>("OnceMultiObjectInteractor").Base<OnceObjectInteractorBase>();
    // This registers the instantiation for Player alone, template argument included in the name;
    // Finish names it as its base.
    reg.Component<OnceObjectInteractor<Player>>("OnceObjectInteractor<Player>").Base<OnceObjectInteractorBase>();
    reg.Component<Finish>("Finish").Base<OnceObjectInteractor<Player>>().Field("_activateOnWin", &Finish::_activateOnWin);
    // Again, now with its field: the runtime registered it before the kit's Finish was known.
    reg.Component<SceneContext>("SceneContext").Field("finish", &SceneContext::finish);
    // With `_once`, a stored `_playerEntersCount` above 0 keeps OnTriggerEnter from invoking
    // `_action` even the first time.
    reg.Component<DoActionOnPlayerEnter>("DoActionOnPlayerEnter")
        .Field("_action", &DoActionOnPlayerEnter::_action)
        .Field("_once", &DoActionOnPlayerEnter::_once)
        .Field("_playerEntersCount", &DoActionOnPlayerEnter::_playerEntersCount);
    reg.Component<SetActivityOnPlayerEnter>("SetActivityOnPlayerEnter")
        .Field("_activityStateOnPlayerEnter", &SetActivityOnPlayerEnter::_activityStateOnPlayerEnter)
        .Field("_target", &SetActivityOnPlayerEnter::_target);
}

}  // namespace Tessel::Gameplay
