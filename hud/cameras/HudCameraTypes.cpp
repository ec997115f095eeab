/*
 * Describes the race camera components, the zoom hub's enum and the shake profile to the type
 * registry in one pass. Each chain binds text names to members, and a Range call belongs to the
 * field just before it. Data files use these names, so renaming one here breaks the files that
 * hold the old name. Types that others build on come first: the enum before the hub, ShakeProfile
 * and CameraShaker before GameplayCameraShaker.
 */
#include "hud/cameras/HudCameraTypes.h"

#include <limits>

#include "cars/CarTransmission.h"
#include "hud/cameras/AttachSelfToCameraOnStart.h"
#include "hud/cameras/CameraPlayerAutoFollow.h"
#include "hud/cameras/CameraPriorities.h"
#include "hud/cameras/CameraShake.h"
#include "hud/cameras/CameraZoom.h"
#include "hud/cameras/ShakeCameraOnGearSwitchedUp.h"
#include "hud/cameras/VirtualCameras.h"
#include "platform/engine/TypeRegistry.h"

namespace Kavo::Source::Cars {
namespace {
// Durations, delays and gains below 0 are mistakes in data, not special values.
constexpr double kMax = std::numeric_limits<float>::max();
}  // namespace

void RegisterHudCameraTypes(Platform::TypeRegistry& reg) {
    using Tessel::AnimatedZoomHub;
    using Tessel::AttachSelfToCameraOnStart;
    using Tessel::CameraDistanceAnimation;
    using Tessel::Cameras::CameraShaker;
    using Tessel::Cameras::GameplayCameraShaker;
    using Tessel::Cameras::ShakeProfile;
    using Tessel::Core::GameStateMachineUser;

    reg.Component<VirtualCameras>("VirtualCameras")
        .Field("brain", &VirtualCameras::brain)
        .Field("main", &VirtualCameras::main);
    reg.Component<CarFinishTag>("CarFinishTag");
    // May stay empty in data: FinishVCam::Awake then takes the VirtualCamera on its own object.
    reg.Component<FinishVCam>("FinishVCam").Field("virtualCamera", &FinishVCam::virtualCamera);

    // _priority is unranged, so a negative one is not treated as a data mistake.
    reg.Component<SetCameraPriorityOnGameRun>("SetCameraPriorityOnGameRun")
        .Base<GameStateMachineUser>()
        .Field("_priority", &SetCameraPriorityOnGameRun::_priority);
    reg.Component<SetCameraPriorityOnGameWin>("SetCameraPriorityOnGameWin")
        .Base<GameStateMachineUser>()
        .Field("_priority", &SetCameraPriorityOnGameWin::_priority);
    // The range covers _after only and includes 0. kMax is the largest finite float, so in
    // practice just the lower bound restricts anything.
    reg.Component<SetCameraPriorityAfter>("SetCameraPriorityAfter")
        .Field("_priority", &SetCameraPriorityAfter::_priority)
        .Field("_after", &SetCameraPriorityAfter::_after)
        .Range(0, kMax);
    reg.Component<CameraPlayerAutoFollow>("CameraPlayerAutoFollow")
        .Field("_follow", &CameraPlayerAutoFollow::_follow)
        .Field("_lookAt", &CameraPlayerAutoFollow::_lookAt);

    reg.Enum<AnimatedZoomHub::UpdateType>("AnimatedZoomHub.UpdateType")
        .Value("PerFrame", AnimatedZoomHub::UpdateType::PerFrame)
        .Value("PerPhysicsStep", AnimatedZoomHub::UpdateType::PerPhysicsStep)
        .Value("AfterFrame", AnimatedZoomHub::UpdateType::AfterFrame);
    // _to is a signed change and so has no range: -2 takes a distance of 10 to 8.
    reg.Component<AnimatedZoomHub>("AnimatedZoomHub")
        .Field("_ease", &AnimatedZoomHub::_ease)
        .Field("_updateType", &AnimatedZoomHub::_updateType)
        .Field("_to", &AnimatedZoomHub::_to)
        .Field("_duration", &AnimatedZoomHub::_duration)
        .Range(0, kMax)
        .Method("AddRelativeZoomDebug", &AnimatedZoomHub::AddRelativeZoomDebug);
    // Only the two durations are ranged. The amount is signed: a negative value moves the camera
    // in first and then out by the same distance.
    reg.Component<SmoothZoomOnGearSwitch>("SmoothZoomOnGearSwitch")
        .Base<GameStateMachineUser>()
        .Field("_zoomOutDependOnSpeed", &SmoothZoomOnGearSwitch::_zoomOutDependOnSpeed)
        .Field("_zoomOutDuration", &SmoothZoomOnGearSwitch::_zoomOutDuration)
        .Range(0, kMax)
        .Field("_zoomInDuration", &SmoothZoomOnGearSwitch::_zoomInDuration)
        .Range(0, kMax);
    // A negative start delay is the documented "never", so it has no range.
    reg.Component<CameraDistanceAnimation>("CameraDistanceAnimation")
        .Field("_startDelay", &CameraDistanceAnimation::_startDelay)
        .Field("_to", &CameraDistanceAnimation::_to)
        .Field("_duration", &CameraDistanceAnimation::_duration)
        .Range(0, kMax)
        .Field("_ease", &CameraDistanceAnimation::_ease);

    // 0 is allowed in all four fields; with time 0, ShakeUsingProfile sets the amplitude gain to 0
    // instead of starting a fall.
    reg.Record<ShakeProfile>("ShakeProfile")
        .Field("frequency", &ShakeProfile::frequency)
        .Range(0, kMax)
        .Field("intensity", &ShakeProfile::intensity)
        .Range(0, kMax)
        .Field("time", &ShakeProfile::time)
        .Range(0, kMax)
        .Field("delay", &ShakeProfile::delay)
        .Range(0, kMax);
    // The name is the constant that Shake passes to Invoke; sharing it keeps the delayed start and
    // this entry from drifting apart.
    reg.Component<CameraShaker>("CameraShaker").Method(CameraShaker::kShakeMethod, &CameraShaker::ShakeUsingProfile);
    reg.Component<GameplayCameraShaker>("GameplayCameraShaker")
        .Base<CameraShaker>()
        .Field("_winShake", &GameplayCameraShaker::_winShake)
        .Field("_loseShake", &GameplayCameraShaker::_loseShake);
    // shakeProfile may be left unset, since Shake returns on nullptr, but without a
    // carTransmission OnEnable logs an error and listens to nothing.
    reg.Component<ShakeCameraOnGearSwitchedUp>("ShakeCameraOnGearSwitchedUp")
        .Field("carTransmission", &ShakeCameraOnGearSwitchedUp::carTransmission)
        .Field("shakeProfile", &ShakeCameraOnGearSwitchedUp::shakeProfile);

    reg.Component<AttachSelfToCameraOnStart>("AttachSelfToCameraOnStart")
        .Field("_isZeroLocalPosition", &AttachSelfToCameraOnStart::_isZeroLocalPosition)
        .Field("swift", &AttachSelfToCameraOnStart::swift);
}

}  // namespace Kavo::Source::Cars
