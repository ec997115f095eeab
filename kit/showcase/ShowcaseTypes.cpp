/*
 * Describes the showcase's components to the type registry: a name for each, its settable fields,
 * limits for some numbers and the base type where one is shared. Counters and subscriptions are
 * left out because they are built up during the run.
 */
#include "kit/showcase/ShowcaseTypes.h"

#include "kit/behaviours/AudioPlayer.h"
#include "kit/behaviours/Behaviours.h"
#include "kit/health/Collectables.h"
#include "kit/health/Health.h"
#include "kit/showcase/KitShowcase.h"
#include "kit/spawners/Appliers.h"
#include "platform/engine/TypeRegistry.h"

namespace Tessel::Showcase {

void RegisterShowcaseTypes(Platform::TypeRegistry& reg) {
    reg.Component<KitShowcase>("KitShowcase")
        .Field("_picker", &KitShowcase::_picker)
        .Field("_playerHealth", &KitShowcase::_playerHealth)
        .Field("_pickSound", &KitShowcase::_pickSound)
        .Field("_mood", &KitShowcase::_mood)
        .Field("_moneyPulse", &KitShowcase::_moneyPulse)
        .Field("_healthValue", &KitShowcase::_healthValue);
    // The lower bound stays above zero because with a reach of 0 a waypoint would count only at a
    // ground distance of exactly 0.
    reg.Component<KitShowcaseTour>("KitShowcaseTour")
        .Field("_movement", &KitShowcaseTour::_movement)
        .Field("_route", &KitShowcaseTour::_route)
        .Field("_reachDistance", &KitShowcaseTour::_reachDistance).Range(0.01, 1000)
        .Field("_handOverOnInput", &KitShowcaseTour::_handOverOnInput);
    // A negative damage lies outside the range; its number would be shown as a gain.
    reg.Component<DamageOnPlayerEnter>("DamageOnPlayerEnter")
        .Field("_damage", &DamageOnPlayerEnter::_damage).Range(0, 1e9)
        .Field("_hitNumberTemplate", &DamageOnPlayerEnter::_hitNumberTemplate);
    reg.Component<ShowcaseCoinDots>("ShowcaseCoinDots").Base<UI::DotView>();
    reg.Component<ShowcaseBell>("ShowcaseBell").Base<OnceMultiObjectInteractor>().Field("_ring", &ShowcaseBell::_ring);
}

}  // namespace Tessel::Showcase
