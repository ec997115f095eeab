#pragma once
// Shakes the race camera on every gear change of one car's transmission, up or down.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Tessel::Cameras {
class CameraShaker;
class ShakeProfile;
}  // namespace Tessel::Cameras

namespace Kavo::Source::Cars {

class CarTransmission;

class ShakeCameraOnGearSwitchedUp : public Platform::Component {
public:
    Platform::Ref<CarTransmission> carTransmission;          // whose gear changes shake the camera
    Tessel::Cameras::ShakeProfile* shakeProfile = nullptr;  // played on each change; none: no shake

    // The shaker in use: the registered one fetched at creation (looked up again when it is gone).
    Tessel::Cameras::CameraShaker* Shaker() const { return _cameraShaker.Get(); }

    // Fetches the registered CameraShaker (required: NullReferenceException "CameraShaker").
    void Awake() override;
    // Listens to carTransmission's OnGearChanged while enabled.
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShakeOnGearChanged(int gear);

    Platform::Ref<Tessel::Cameras::CameraShaker> _cameraShaker;
    Platform::Ref<CarTransmission> _listened;
    Platform::SubscriptionId _subscription = 0;
};

}  // namespace Kavo::Source::Cars
