/*
 * Resolves the gameplay camera in two cached steps, first the marked object and then its camera,
 * and hands out the core settings record.
 */
#include "runtime/Facades.h"

#include "platform/render/Camera.h"  // Required for: the camera component on the marked object
#include "runtime/CoreSettings.h"
#include "runtime/MainCameraMark.h"

namespace Tessel::Utilities {

Platform::Camera* CommonGameplayFacade::_mainCamera() {
    if (Platform::Camera* cached = camera_.Get()) return cached;
    Platform::Camera* camera = nullptr;
    if (auto* mark = Found<Tessel::MainCameraMark>()) camera = mark->GetComponent<Platform::Camera>();
    // A null result is stored too, so the next call searches again.
    camera_ = camera;
    return camera;
}

Tessel::Utils::CoreSettings* SettingsFacade::_coreData() { return Tessel::Utils::CoreSettings::Instance(); }

}  // namespace Tessel::Utilities
