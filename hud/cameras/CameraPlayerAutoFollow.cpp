/*
 * Looks up the player's car once, at start, and hands its transform to the virtual camera.
 */
#include "hud/cameras/CameraPlayerAutoFollow.h"

#include "cars/Car.h"
#include "platform/engine/Engine.h"
#include "platform/vcam/VirtualCamera.h"

namespace Kavo::Source::Cars {

void CameraPlayerAutoFollow::Start() {
    auto* camera = GetComponent<Platform::VirtualCamera>();
    auto* player = Platform::FindObjectOfType<PlayerCar>();
    if (!camera || !player) return;
    // The flags are independent; with both off the camera's targets stay untouched.
    if (_follow) camera->SetFollow(player->GetTransform());
    if (_lookAt) camera->SetLookAt(player->GetTransform());
}

}  // namespace Kavo::Source::Cars
