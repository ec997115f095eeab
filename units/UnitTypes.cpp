/*
 * Describes the units framework to the type registry: components, records, structs and enums each
 * get a name, a base where one is declared, and the members that can be found by name.
 * RegisterUnitTypes runs straight down without branches and keeps no state of its own; what it
 * adds lives in the registry passed in. Bases come before the types that name them, and new
 * entries should keep to that order. ModuleType holds what the unit modules share, while types
 * built on a module name that module as their base.
 */
#include "units/UnitTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "runtime/ZellCache.h"
#include "units/UnitAnimation.h"
#include "units/UnitAttack.h"
#include "units/UnitDeath.h"
#include "units/UnitDisplays.h"
#include "units/UnitHealth.h"
#include "units/UnitRespawn.h"
#include "units/UnitSpawning.h"
#include "units/UnitViews.h"

namespace Development::Global::Code::Units {

namespace {
using namespace N1::Main;
using namespace N3::Movables;
using Kavo::Global::Cache::ZellCache;

// Starts the entry of a unit module: component T under the given name, ZellCache as its base and
// autoInit as its first field. The builder comes back so the caller can chain further fields onto
// the same entry, as UnitAnimator and UnitSelectableView do. T needs an accessible autoInit
// member, or the instantiation does not compile.
template <class T>
Platform::TypeBuilder<T> ModuleType(Platform::TypeRegistry& reg, const char* name) {
    auto builder = reg.Component<T>(name);
    // The template keyword is required because the builder's type depends on T; without it the
    // compiler reads the < after Base as less-than.
    builder.template Base<ZellCache>().Field("autoInit", &T::autoInit);
    return builder;
}
}  // namespace

// Each Field pairs a string with a member pointer. Renaming a C++ member breaks the pointer at
// compile time, but the string stays as it was and has to be kept in step by hand. Range belongs
// to the Field just before it in the chain, so moving a Field without its Range would bound
// another member.
void RegisterUnitTypes(Platform::TypeRegistry& reg) {
    // The entity and its kinds.
    reg.Record<UnitConfig>("UnitConfig")
        .Field("unitName", &UnitConfig::unitName)
        .Field("health", &UnitConfig::health)
        .Field("damage", &UnitConfig::damage)
        .Field("speed", &UnitConfig::speed).Range(0, 1e4);
    reg.Record<Pickup::PickupResult>("PickupResult");
    // Unit goes through Component instead of ModuleType, so autoInit is not listed for it. Its
    // name carries the prefix Units., unlike the other names registered here.
    reg.Component<Unit>("Units.Unit").Base<ZellCache>().Field("unitConfig", &Unit::unitConfig);
    reg.Component<N2::Types::PlayerUnit>("PlayerUnit").Base<Unit>();
    reg.Component<N2::Types::EnemyUnit>("EnemyUnit").Base<Unit>();

    // Health, damage, death and respawn.
    ModuleType<UnitHealth>(reg, "UnitHealth");
    ModuleType<UnitDamageable>(reg, "UnitDamageable");
    // Built on UnitDamageable, so it names that as its base instead of ZellCache and lists only
    // what it adds. The deaths, respawn, movers, attacks and first-person animator below follow
    // the same pattern.
    reg.Component<UnitBossDamageable>("UnitBossDamageable").Base<UnitDamageable>().Field("damageDivisor", &UnitBossDamageable::damageDivisor);
    ModuleType<UnitDeath>(reg, "UnitDeath");
    reg.Component<UnitDefaultDeath>("UnitDefaultDeath")
        .Base<UnitDeath>()
        .Field("delayUntilDeathAnimationEnded", &UnitDefaultDeath::delayUntilDeathAnimationEnded).Range(0, 1e4)
        .Field("delayUntilDisable", &UnitDefaultDeath::delayUntilDisable).Range(0, 1e4);
    // Only the delay is bounded, from 0 to 10000; the force settings take no Range, so a negative
    // forcePower is not ruled out here.
    reg.Component<UnitRagDollDeath>("UnitRagDollDeath")
        .Base<UnitDeath>()
        .Field("forceMode", &UnitRagDollDeath::forceMode)
        .Field("forcePower", &UnitRagDollDeath::forcePower)
        .Field("applyForce", &UnitRagDollDeath::applyForce)
        .Field("delayUntilDespawn", &UnitRagDollDeath::delayUntilDespawn).Range(0, 1e4)
        .Field("rigidbodiesContainer", &UnitRagDollDeath::rigidbodiesContainer);
    reg.Component<N7::Components::UnitDeathEmpty>("UnitDeathEmpty").Base<UnitDeath>();
    ModuleType<UnitRespawn>(reg, "UnitRespawn");
    reg.Component<UnitDefaultRespawn>("UnitDefaultRespawn")
        .Base<UnitRespawn>()
        .Field("particleSpawnEffect", &UnitDefaultRespawn::particleSpawnEffect)
        .Field("particleEffectDuration", &UnitDefaultRespawn::particleEffectDuration).Range(0, 1e4)
        .Field("dontPlayParticle", &UnitDefaultRespawn::dontPlayParticle);
    // A plain component rather than a module: no ZellCache base and no autoInit. It lives in
    // Kavo::Global::Units, not in the namespace this function sits in, hence the full name on each
    // member.
    reg.Component<Kavo::Global::Units::RigidbodiesContainer>("RigidbodiesContainer")
        .Field("root", &Kavo::Global::Units::RigidbodiesContainer::root)
        .Field("isKinematic", &Kavo::Global::Units::RigidbodiesContainer::isKinematic)
        .Field("useGravity", &Kavo::Global::Units::RigidbodiesContainer::useGravity)
        .Field("rigidbodies", &Kavo::Global::Units::RigidbodiesContainer::rigidbodies)
        .Field("autoDetectInRoot", &Kavo::Global::Units::RigidbodiesContainer::autoDetectInRoot);

    // Spawning, counting and view models.
    reg.Component<UnitCounter>("UnitCounter");
    // UnitSpawner inherits the pure virtual Spawn without overriding it, so no object can be
    // exactly this type. The entry serves as the base of the zone spawner below and lists
    // unitCounter once for it.
    reg.Component<UnitSpawner>("UnitSpawner").Field("unitCounter", &UnitSpawner::unitCounter);
    // Spawn is the one method registered by name in this function. unitAmount may go up to
    // 1000000, while the delay between two units stops at 10000 seconds.
    reg.Component<UnitDangerZoneSpawner>("UnitDangerZoneSpawner")
        .Base<UnitSpawner>()
        .Field("spawnColliderZone", &UnitDangerZoneSpawner::spawnColliderZone)
        .Field("unitAmount", &UnitDangerZoneSpawner::unitAmount).Range(0, 1e6)
        .Field("dangerZoneSpawnDelay", &UnitDangerZoneSpawner::dangerZoneSpawnDelay).Range(0, 1e4)
        .Field("unitTemplates", &UnitDangerZoneSpawner::unitTemplates)
        .Method("Spawn", &UnitDangerZoneSpawner::Spawn);
    // cachedCollider is public on the class but is not among the registered fields. unitSpawner
    // refers to the base type, so it can hold any spawner derived from UnitSpawner.
    reg.Component<InvokeUnitSpawnerTrigger>("InvokeUnitSpawnerTrigger")
        .Field("unitSpawner", &InvokeUnitSpawnerTrigger::unitSpawner)
        .Field("destroy", &InvokeUnitSpawnerTrigger::destroy);
    reg.Component<UnitViewModel>("UnitViewModel").Field("cachedTransform", &UnitViewModel::cachedTransform);
    ModuleType<UnitSelectableView>(reg, "UnitSelectableView")
        .Field("viewModelRoot", &UnitSelectableView::viewModelRoot)
        .Field("unitViewModel", &UnitSelectableView::unitViewModel);
    reg.Component<UnitInstallViewModel>("UnitInstallViewModel")
        .Field("selectableView", &UnitInstallViewModel::selectableView)
        .Field("viewModelTemplate", &UnitInstallViewModel::viewModelTemplate);

    // Movement.
    reg.Record<UnitMovableTarget>("UnitMovableTarget");
    // The arena's NearestEnemyTarget extends the same UnitMovableTarget, so the arena types have
    // to be registered after this function.
    reg.Record<PlayerTarget>("PlayerTarget").Base<UnitMovableTarget>();
    reg.Record<NearbyEnemyTarget>("NearbyEnemyTarget").Base<UnitMovableTarget>().Field("searchMask", &NearbyEnemyTarget::searchMask);
    reg.Record<UnitMovableState>("UnitMovableState");
    reg.Record<UnitMeleeMovement>("UnitMeleeMovement").Base<UnitMovableState>().Field("attackDistance", &UnitMeleeMovement::attackDistance).Range(0, 1e4);
    reg.Record<UnitProjectileMovement>("UnitProjectileMovement")
        .Base<UnitMovableState>()
        .Field("attackDistance", &UnitProjectileMovement::attackDistance).Range(0, 1e4);
    reg.Record<UnitMeleeProjectileMovement>("UnitMeleeProjectileMovement")
        .Base<UnitMovableState>()
        .Field("meleeAttackDistance", &UnitMeleeProjectileMovement::meleeAttackDistance).Range(0, 1e4)
        .Field("projectileAttackDistance", &UnitMeleeProjectileMovement::projectileAttackDistance).Range(0, 1e4);
    ModuleType<UnitMovable>(reg, "UnitMovable").Field("allowMovement", &UnitMovable::allowMovement);
    reg.Component<UnitMovableNavMeshAgentAttached>("UnitMovableNavMeshAgentAttached")
        .Base<UnitMovable>()
        .Field("unitAgent", &UnitMovableNavMeshAgentAttached::unitAgent)
        .Field("unitMovableTarget", &UnitMovableNavMeshAgentAttached::unitMovableTarget)
        .Field("unitMovableState", &UnitMovableNavMeshAgentAttached::unitMovableState)
        .Field("updateDestinationTimeStep", &UnitMovableNavMeshAgentAttached::updateDestinationTimeStep).Range(0, 1e4);
    reg.Component<UnitMovableCharacterControllerAttached>("UnitMovableCharacterControllerAttached")
        .Base<UnitMovable>()
        .Field("characterController", &UnitMovableCharacterControllerAttached::characterController)
        .Field("gravityPower", &UnitMovableCharacterControllerAttached::gravityPower)
        .Field("applyGravity", &UnitMovableCharacterControllerAttached::applyGravity);
    reg.Struct<GroundCheckParameters>("GroundCheckParameters")
        .Field("groundMask", &GroundCheckParameters::groundMask)
        .Field("groundCheckSphere", &GroundCheckParameters::groundCheckSphere)
        .Field("groundDistance", &GroundCheckParameters::groundDistance).Range(0, 1e4);
    // gravityForce has no Range, so either sign can be entered, while jumpForce has 0 as its lower
    // bound.
    reg.Component<UnitFirstPersonMovable>("UnitFirstPersonMovable")
        .Base<UnitMovable>()
        .Field("characterController", &UnitFirstPersonMovable::characterController)
        .Field("gravityForce", &UnitFirstPersonMovable::gravityForce)
        .Field("jumpForce", &UnitFirstPersonMovable::jumpForce).Range(0, 1e4)
        .Field("groundCheck", &UnitFirstPersonMovable::groundCheck)
        .Field("horizontalAxis", &UnitFirstPersonMovable::horizontalAxis)
        .Field("verticalAxis", &UnitFirstPersonMovable::verticalAxis);

    // Attack.
    using AT = AttackType;
    // Each Value ties a text name to an enumerator. A newly added enumerator needs its own Value
    // here, or the registry has no name for it.
    reg.Enum<AttackType>("AttackType")
        .Value("Other", AT::Other).Value("Melee", AT::Melee).Value("Projectile", AT::Projectile).Value("MeleeProjectile", AT::MeleeProjectile);
    reg.Enum<ReactionTag>("ReactionTag").Value("Player", ReactionTag::Player).Value("Enemy", ReactionTag::Enemy);
    reg.Struct<AttackTimings>("AttackTimings")
        .Field("delayUntilTryPerformAttack", &AttackTimings::delayUntilTryPerformAttack).Range(0, 1e4)
        .Field("delayUntilAttackEnded", &AttackTimings::delayUntilAttackEnded).Range(0, 1e4)
        .Field("delayUntilNextAttack", &AttackTimings::delayUntilNextAttack).Range(0, 1e4);
    reg.Struct<UnitAttackSettings>("UnitAttackSettings")
        .Field("overlap", &UnitAttackSettings::overlap)
        .Field("timings", &UnitAttackSettings::timings);
    ModuleType<UnitAttack>(reg, "UnitAttack");
    reg.Component<UnitMeleeProjectileAttack>("UnitMeleeProjectileAttack")
        .Base<UnitAttack>()
        .Field("attackType", &UnitMeleeProjectileAttack::attackType)
        .Field("unitAttackSettings", &UnitMeleeProjectileAttack::unitAttackSettings);
    reg.Component<UnitNoAttack>("UnitNoAttack").Base<UnitAttack>();

    // Animation and sound.
    ModuleType<UnitAnimator>(reg, "UnitAnimator")
        .Field("AdditionalLayer", &UnitAnimator::AdditionalLayer).Range(0, 64)
        .Field("crossFadeTime", &UnitAnimator::crossFadeTime).Range(0, 1e4)
        .Field("canCrossFade", &UnitAnimator::canCrossFade)
        .Field("animatorComponent", &UnitAnimator::animatorComponent);
    reg.Component<UnitFirstPersonAnimator>("UnitFirstPersonAnimator").Base<UnitAnimator>();
    ModuleType<UnitAudio>(reg, "UnitAudio").Field("audioSource", &UnitAudio::audioSource);

    // What shows a unit's state.
    using namespace Kavo::Source::Code::UI;
    reg.Component<UnitHealthDisplay>("UnitHealthDisplay")
        .Field("unitHealth", &UnitHealthDisplay::unitHealth)
        .Field("valueContainer", &UnitHealthDisplay::valueContainer);
    reg.Component<HitMessage>("HitMessage");
    // The two offsets have no Range, so they may be negative; the four times are bounded from 0 to
    // 10000.
    reg.Component<UnitHitMessages>("UnitHitMessages")
        .Field("unitDamageable", &UnitHitMessages::unitDamageable)
        .Field("hitMessageTemplate", &UnitHitMessages::hitMessageTemplate)
        .Field("positionOffset", &UnitHitMessages::positionOffset)
        .Field("endPositionOffsetY", &UnitHitMessages::endPositionOffsetY)
        .Field("scaleDuration", &UnitHitMessages::scaleDuration).Range(0, 1e4)
        .Field("moveDuration", &UnitHitMessages::moveDuration).Range(0, 1e4)
        .Field("delayUntilZeroScale", &UnitHitMessages::delayUntilZeroScale).Range(0, 1e4)
        .Field("despawnDelay", &UnitHitMessages::despawnDelay).Range(0, 1e4);
    reg.Component<UnitSpawnSound>("UnitSpawnSound")
        .Field("unitRespawn", &UnitSpawnSound::unitRespawn)
        .Field("unitAudio", &UnitSpawnSound::unitAudio)
        .Field("spawnSound", &UnitSpawnSound::spawnSound);
}

}  // namespace Development::Global::Code::Units
