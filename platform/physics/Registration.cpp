// The physics types as data files name them: fields of bodies and colliders, the constraint flags, force
// modes and layer masks for other components' fields.
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"

namespace Platform {

// Tells the type registry which names data files may use for physics enums, the layer mask, bodies
// and colliders, and which member each name stands for. Each chain registers one type, with Range
// giving the limits of the numeric field just before it. The strings are part of the file format,
// so renaming one breaks data that uses it, while a renamed C++ member only needs its pointer
// changed here.
void RegisterPhysicsTypes(TypeRegistry& reg) {
    using RC = RigidbodyConstraints;
    reg.Enum<RigidbodyConstraints>("RigidbodyConstraints")
        .Value("None", RC::None)
        .Value("FreezePositionX", RC::FreezePositionX)
        .Value("FreezePositionY", RC::FreezePositionY)
        .Value("FreezePositionZ", RC::FreezePositionZ)
        .Value("FreezeRotationX", RC::FreezeRotationX)
        .Value("FreezeRotationY", RC::FreezeRotationY)
        .Value("FreezeRotationZ", RC::FreezeRotationZ)
        .Value("FreezePosition", RC::FreezePosition)
        .Value("FreezeRotation", RC::FreezeRotation)
        .Value("FreezeAll", RC::FreezeAll);
    reg.Enum<ForceMode>("ForceMode")
        .Value("Force", ForceMode::Force)
        .Value("Acceleration", ForceMode::Acceleration)
        .Value("Impulse", ForceMode::Impulse)
        .Value("VelocityChange", ForceMode::VelocityChange);
    reg.Struct<LayerMask>("LayerMask").Field("value", &LayerMask::value);

    // The lower limit for mass stays above 0 because RebuildBody logs an error and falls back to 1
    // for a mass of 0 or less.
    reg.Component<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass).Range(1e-7, 1e9)
        .Field("drag", &Rigidbody::drag).Range(0, 1e9)
        .Field("angularDrag", &Rigidbody::angularDrag).Range(0, 1e9)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints);

    reg.Component<Collider>("Collider").Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
    reg.Component<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
    reg.Component<SphereCollider>("SphereCollider").Base<Collider>().Field("radius", &SphereCollider::radius).Range(0, 1e6);
    // direction is an axis index, 0 for X, 1 for Y and 2 for Z; MakeShape warns and uses Y for
    // other values.
    reg.Component<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("radius", &CapsuleCollider::radius).Range(0, 1e6)
        .Field("height", &CapsuleCollider::height).Range(0, 1e6)
        .Field("direction", &CapsuleCollider::direction).Range(0, 2);
    // Collider is named as base here too, but Sync ignores isTrigger on a controller.
    reg.Component<CharacterController>("CharacterController")
        .Base<Collider>()
        .Field("radius", &CharacterController::radius).Range(0, 1e6)
        .Field("height", &CharacterController::height).Range(0, 1e6)
        .Field("stepOffset", &CharacterController::stepOffset).Range(0, 1e6)
        .Field("slopeLimit", &CharacterController::slopeLimit).Range(0, 180)
        .Field("minMoveDistance", &CharacterController::minMoveDistance).Range(0, 1e6);
}

}  // namespace Platform
