/*
 * Turns one transmission's gear events into camera shakes. Awake fetches the shaker, OnEnable
 * subscribes, and OnDisable undoes that subscription, which matters because the handler captures a
 * plain this.
 */
#include "hud/cameras/ShakeCameraOnGearSwitchedUp.h"

#include "cars/CarTransmission.h"
#include "hud/cameras/CameraShake.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;

void ShakeCameraOnGearSwitchedUp::Awake() { _cameraShaker = Refs::Get<Tessel::Cameras::CameraShaker>(); }

void ShakeCameraOnGearSwitchedUp::OnEnable() {
    CarTransmission* transmission = carTransmission.Get();
    if (!transmission) {
        Platform::Log::Error("ShakeCameraOnGearSwitchedUp on '{0}': no carTransmission to listen to",
                             GetSceneObject()->Name());
        return;
    }
    // Remembered separately because carTransmission may be reassigned while enabled; OnDisable
    // must unsubscribe from the object that issued the id.
    _listened = transmission;
    _subscription = transmission->OnGearChanged.Subscribe([this](int gear) { ShakeOnGearChanged(gear); }, this);
}

void ShakeCameraOnGearSwitchedUp::OnDisable() {
    if (CarTransmission* transmission = _listened.Get()) transmission->OnGearChanged.Unsubscribe(_subscription);
    _listened.Reset();
    _subscription = 0;
}

void ShakeCameraOnGearSwitchedUp::ShakeOnGearChanged(int /*gear*/) {
    // A null result is tolerated here: the shake is skipped and the next gear change looks again.
    if (!_cameraShaker) _cameraShaker = Refs::Get<Tessel::Cameras::CameraShaker>(true);
    if (Tessel::Cameras::CameraShaker* shaker = _cameraShaker.Get()) shaker->Shake(shakeProfile);
}

}  // namespace Kavo::Source::Cars
