/*
 * Describes the kit's behaviours to the type registry: each chain gives a component, record or
 * enum its registered name, then lists the fields and methods that can be reached by name. Nothing
 * here runs behaviour code; the chains hold member pointers that the registry can apply to
 * instances. Members left out, such as drawn speeds, timers and drag state, are worked out by the
 * components themselves while they run. A derived type names its parent with Base and lists just
 * what it adds.
 */
#include "kit/behaviours/BehaviourTypes.h"

#include <limits>

#include "kit/behaviours/AudioPlayer.h"
#include "kit/behaviours/Behaviours.h"
#include "kit/behaviours/RayDrawer.h"
#include "kit/behaviours/RoutineResolver.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"  // Required for: the rotator's body field type
#include "platform/render/Camera.h"    // Required for: the camera field type
#include "runtime/ZellCache.h"

namespace Tessel::Common {

// Order matters to a maintainer adding entries: every base or enum registered here stands above
// the components that use it, as Lifetimer does above FadeoutLifetimer. SmartScript,
// GameStateMachineUser, ZellCache and Axis are used but not registered here, so they have to come
// from elsewhere.
void RegisterBehaviourTypes(Platform::TypeRegistry& reg) {
    // Stands for "no upper limit" in ranges that need just a floor of 0, while still fitting the
    // float fields they describe.
    constexpr double kMaxFloat = std::numeric_limits<float>::max();
    reg.Enum<UpdateType>("UpdateType")
        .Value("EachFrame", UpdateType::EachFrame)
        .Value("EachPhysicsStep", UpdateType::EachPhysicsStep)
        .Value("AfterFrame", UpdateType::AfterFrame);

    // The delay is one vector used as a pair, x the minimum and y the maximum, from which Start
    // draws.
    reg.Component<DoActionOnStart>("DoActionOnStart")
        .Field("action", &DoActionOnStart::action)
        .Field("delay", &DoActionOnStart::delay).MinMax();
    reg.Component<Lifetimer>("Lifetimer").Field("lifetime", &Lifetimer::lifetime).MinMax();
    reg.Component<FadeoutLifetimer>("FadeoutLifetimer")
        .Base<Lifetimer>()
        .Field("startFadeoutTime", &FadeoutLifetimer::startFadeoutTime).Range(0, kMaxFloat);
    // The drawn speed and the body are run-time state.
    reg.Component<Rotator>("Rotator")
        .Field("_speed", &Rotator::_speed).MinMax()
        .Field("speed", &Rotator::speed)
        .Field("_randomizeSign", &Rotator::_randomizeSign)
        .Field("_isLocal", &Rotator::_isLocal)
        .Field("_axis", &Rotator::_axis)
        .Field("_updateType", &Rotator::_updateType)
        .Field("_usePhysicsBody", &Rotator::_usePhysicsBody)
        .Field("speedFactor", &Rotator::speedFactor)
        .Field("isRandom", &Rotator::isRandom)
        .Method("RecalculateSpeed", &Rotator::RecalculateSpeed)
        .Method("SwitchRandomness", &Rotator::SwitchRandomness);
    // The initial position and rotation are not listed, since Awake overwrites them with the
    // object's pose.
    reg.Component<TransformFreezer>("TransformFreezer")
        .Field("freezeX", &TransformFreezer::freezeX)
        .Field("freezeY", &TransformFreezer::freezeY)
        .Field("freezeZ", &TransformFreezer::freezeZ)
        .Field("freezeRotation", &TransformFreezer::freezeRotation);
    // _initialSwift is data only while useInitialSwift is off; otherwise SetTarget replaces it
    // with the measured offset. _followVelocity is the smoothing's running state and stays
    // unregistered.
    reg.Component<TransformHook>("TransformHook")
        .Field("target", &TransformHook::target)
        .Field("hookRotation", &TransformHook::hookRotation)
        .Field("deattachParentOnStart", &TransformHook::deattachParentOnStart)
        .Field("useInitialSwift", &TransformHook::useInitialSwift)
        .Field("destroyOnParentNull", &TransformHook::destroyOnParentNull)
        .Field("_followAxes", &TransformHook::_followAxes)
        .Field("followSmoothness", &TransformHook::followSmoothness)
        .Field("_isEditor", &TransformHook::_isEditor).Hidden()
        .Field("_updateType", &TransformHook::_updateType)
        .Field("_initialSwift", &TransformHook::_initialSwift);
    reg.Component<PlayerHook>("PlayerHook").Base<TransformHook>();
    reg.Component<RotationIgnorer>("RotationIgnorer");
    // A camera set here is kept; the scene search in Start happens only when the field is empty.
    reg.Component<FaceToCamera>("FaceToCamera").Field("_mainCamera", &FaceToCamera::_mainCamera);
    reg.Component<AxisMover>("AxisMover")
        .Base<SmartScript>()
        .Field("_speed", &AxisMover::_speed)
        .Field("_axis", &AxisMover::_axis)
        .Field("canMove", &AxisMover::canMove);
    reg.Enum<PlayerSteering>("PlayerSteering")
        .Value("Forward", PlayerSteering::Forward)
        .Value("KeysOrDrag", PlayerSteering::KeysOrDrag);
    // The floor of 0 on _dragDeadZone matters: InputDirection divides by the drag length once it
    // exceeds the zone, and a negative zone would let an unmoved press divide 0 by 0.
    reg.Component<PlayerMovement>("PlayerMovement")
        .Base<Core::GameStateMachineUser>()
        .Field("_speed", &PlayerMovement::_speed)
        .Field("_canMove", &PlayerMovement::_canMove)
        .Field("_steering", &PlayerMovement::_steering)
        .Field("_turnSpeed", &PlayerMovement::_turnSpeed).Range(0, kMaxFloat)
        .Field("_dragDeadZone", &PlayerMovement::_dragDeadZone).Range(0, kMaxFloat);
    reg.Component<ParentDeattacher>("ParentDeattacher");
    reg.Component<RoutineResolver>("RoutineResolver").Base<SmartScript>();

    reg.Record<Audio::AudioData>("AudioData").Field("clips", &Audio::AudioData::clips);
    // Play is overloaded, so each cast picks one signature, and the delayed one gets its own name,
    // PlayAfter, to keep the two apart for callers by name.
    reg.Component<Audio::AudioPlayer>("AudioPlayer")
        .Field("audioResource", &Audio::AudioPlayer::audioResource)
        .Field("playOnStart", &Audio::AudioPlayer::playOnStart)
        .Field("isLooped", &Audio::AudioPlayer::isLooped)
        .Field("clipsAlwaysDifferent", &Audio::AudioPlayer::clipsAlwaysDifferent)
        .Method("Play", static_cast<void (Audio::AudioPlayer::*)()>(&Audio::AudioPlayer::Play))
        .Method("PlayAfter", static_cast<void (Audio::AudioPlayer::*)(float)>(&Audio::AudioPlayer::Play));
    reg.Component<Audio::CrossSceneAudio>("CrossSceneAudio").Base<Audio::AudioPlayer>();
    reg.Component<Utilities::FPSBooster>("FPSBooster").Field("_desiredFPS", &Utilities::FPSBooster::_desiredFPS).Range(1, 1000);
    reg.Component<Kavo::RayDrawer>("RayDrawer")
        .Base<Kavo::Global::Cache::ZellCache>()
        .Field("forward", &Kavo::RayDrawer::forward)
        .Field("color", &Kavo::RayDrawer::color);

    // The marks have no fields: being present on an object is all the information they carry.
    reg.Component<MainCanvasMark>("MainCanvasMark");
    reg.Component<MoneyBarMark>("MoneyBarMark");
    reg.Component<PlayerCameraMark>("PlayerCameraMark");
    reg.Component<Tag1>("Tag1");
    reg.Component<Tag2>("Tag2");
    reg.Component<Tag3>("Tag3");
    reg.Component<Tag4>("Tag4");
    reg.Component<ForceToClose>("ForceToClose").Field("_forceToClose", &ForceToClose::_forceToClose);
    reg.Component<GeneratorSample>("GeneratorSample").Field("_number", &GeneratorSample::_number);
    reg.Component<OrderSiblingByPositionY>("OrderSiblingByPositionY");
    reg.Component<PlayerSpawnUtilityPanel>("PlayerSpawnUtilityPanel")
        .Field("_currentSpawn", &PlayerSpawnUtilityPanel::_currentSpawn);
}

}  // namespace Tessel::Common
