/*
 * Describes the spawners, random appliers and child switchers to the type registry, each with its
 * name, fields, callable methods and base type. The strings are the names the registry receives,
 * and in a few places they differ from the C++ member, so renaming a member does not call for a
 * new string. Fields filled during the run, such as the lists of collected children, are mostly
 * left out.
 */
#include "kit/spawners/SpawnerTypes.h"

#include <limits>

#include "kit/spawners/Appliers.h"
#include "kit/spawners/Spawners.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"  // Required for: the body list's element type
#include "platform/render/Material.h"

namespace Tessel::Gameplay {

void RegisterSpawnerTypes(Platform::TypeRegistry& reg) {
    // Serves as the upper bound where only the lower one matters: it admits every finite float
    // from 0 up.
    constexpr double kMaxFloat = std::numeric_limits<float>::max();
    // Models and counts are run-time state.
    reg.Component<CloneSpawner>("CloneSpawner");
    reg.Component<TemplateSpawner>("TemplateSpawner")
        .Field("_templates", &TemplateSpawner::_templates)
        .Field("_pooled", &TemplateSpawner::_pooled);
    // The registered name is Trigger, but the method behind it is TriggerSpawn.
    reg.Component<SpawnTrigger>("SpawnTrigger").Method("Trigger", &SpawnTrigger::TriggerSpawn);
    // Names SpawnTrigger as its base and lists only the delay it adds itself.
    reg.Component<TimeSpawnTrigger>("TimeSpawnTrigger")
        .Base<SpawnTrigger>()
        .Field("_delayBetweenSpawns", &TimeSpawnTrigger::_delayBetweenSpawns).Range(0, kMaxFloat);
    // The field goes by "template", which is a C++ keyword, so the member carries a trailing
    // underscore. The delay is a pair of bounds, from which a new wait is drawn after each spawn.
    reg.Component<TimeSpawner>("TimeSpawner")
        .Field("template", &TimeSpawner::template_)
        .Field("_delayBetweenSpawns", &TimeSpawner::_delayBetweenSpawns).MinMax()
        .Field("_timeOfNextSpawn", &TimeSpawner::_timeOfNextSpawn)
        .Field("_pooled", &TimeSpawner::_pooled);

    // The last name, with two leading underscores, does not match its member torqueAxes_; the
    // string and the member have to be kept apart when either is edited.
    reg.Component<RandomForcesApplier>("RandomForcesApplier")
        .Field("_forceRange", &RandomForcesApplier::_forceRange)
        .Field("_forceAxes", &RandomForcesApplier::_forceAxes)
        .Field("_torqueRange", &RandomForcesApplier::_torqueRange)
        .Field("__torqueAxes", &RandomForcesApplier::torqueAxes_);
    reg.Component<RandomRotationApplier>("RandomRotationApplier")
        .Field("_amplitude", &RandomRotationApplier::_amplitude)
        .Field("_axes", &RandomRotationApplier::_axes);
    // The scale range is a (min, max) pair and not a scale per axis: one number is drawn from it
    // and used for x, y and z alike.
    reg.Component<RandomScaleApplier>("RandomScaleApplier")
        .Field("_scaleRange", &RandomScaleApplier::_scaleRange).MinMax()
        .Field("_isRelative", &RandomScaleApplier::_isRelative);
    reg.Component<RandomSwiftApplier>("RandomSwiftApplier")
        .Field("_amplitude", &RandomSwiftApplier::_amplitude)
        .Field("_axes", &RandomSwiftApplier::_axes);
    // Apply is registered as a method as well, so a new material can be drawn by name, besides at
    // start and on the key.
    reg.Component<RandomMaterialApplier>("RandomMaterialApplier")
        .Base<SmartScript>()
        .Field("_materials", &RandomMaterialApplier::_materials)
        .Method("Apply", &RandomMaterialApplier::Apply);
    // Has no fields: the choice is made among whatever children exist at start.
    reg.Component<RandomChildrenSwitcher>("RandomChildrenSwitcher");
    // Force and radius are (min, max) pairs. An empty _origin is a valid setting and means the
    // component's own object.
    reg.Component<ExplosionForceApplier>("ExplosionForceApplier")
        .Base<SmartScript>()
        .Field("_force", &ExplosionForceApplier::_force).MinMax()
        .Field("_radius", &ExplosionForceApplier::_radius).MinMax()
        .Field("_upwardsModifier", &ExplosionForceApplier::_upwardsModifier)
        .Field("_origin", &ExplosionForceApplier::_origin)
        .Field("_showGizmoo", &ExplosionForceApplier::_showGizmoo).Hidden();
    // SwitchColliders takes no argument and reads _isOn, so a caller sets the field first and then
    // calls the method.
    reg.Component<SwitchCollidersForChildren>("SwitchCollidersForChildren")
        .Base<SmartScript>()
        .Field("_isOn", &SwitchCollidersForChildren::_isOn)
        .Method("SwitchColliders", &SwitchCollidersForChildren::SwitchColliders);
    reg.Component<NumericSiblingActivator>("NumericSiblingActivator")
        .Base<SmartScript>()
        .Field("_isFromTopToBottom", &NumericSiblingActivator::_isFromTopToBottom)
        .Method("SetActiveChildrenCount", &NumericSiblingActivator::SetActiveChildrenCount);
    // The child list is left out because Start rebuilds it from the hierarchy.
    reg.Component<FactorChildSwitcher>("FactorChildSwitcher").Field("factor", &FactorChildSwitcher::factor);
    // SetNonKinematicCount has two overloads, so its bare address would be ambiguous; the cast
    // picks the one that takes just a number and passes on an empty action. The body list is
    // registered here, unlike the child list of FactorChildSwitcher, because it can be set by
    // hand.
    reg.Component<ChildNumericPhysicsBodyHandler>("ChildNumericPhysicsBodyHandler")
        .Base<SmartScript>()
        .Field("_isFromTop", &ChildNumericPhysicsBodyHandler::_isFromTop)
        .Field("_children", &ChildNumericPhysicsBodyHandler::_children)
        .Method("SetNonKinematicCount",
                static_cast<void (ChildNumericPhysicsBodyHandler::*)(int)>(&ChildNumericPhysicsBodyHandler::SetNonKinematicCount));

    // The strings stand for the enum's values, so a value added to AutoCountMode needs its own
    // line here.
    reg.Enum<AutoCountMode>("AutoCountMode")
        .Value("None", AutoCountMode::None)
        .Value("X", AutoCountMode::X)
        .Value("XZ", AutoCountMode::XZ);
    // The list of objects already built is not registered; Rebuild fills and empties it.
    reg.Component<ArraySpawner>("ArraySpawner")
        .Field("_count", &ArraySpawner::_count)
        .Field("_step", &ArraySpawner::_step)
        .Field("_templates", &ArraySpawner::_templates)
        .Field("_shuffle", &ArraySpawner::_shuffle)
        .Field("_rebuildOnStart", &ArraySpawner::_rebuildOnStart)
        .Field("_folder", &ArraySpawner::_folder)
        .Field("_fromMiddle", &ArraySpawner::_fromMiddle)
        .Field("_autoCountMode", &ArraySpawner::_autoCountMode)
        .Field("_showGizmo", &ArraySpawner::_showGizmo).Hidden()
        .Field("_replayOnRebuild", &ArraySpawner::_replayOnRebuild);
    reg.Component<TemplatePlacer>("TemplatePlacer")
        .Field("_templates", &TemplatePlacer::_templates)
        .Field("_offset", &TemplatePlacer::_offset);
}

}  // namespace Tessel::Gameplay
