#pragma once
// The types a race scene of the car tests names: the car tests' own, the engine's render, camera and
// tween types, the race's, the HUD's, and the kit's Player mark and widgets the player's car and the
// HUD's progress strip carry. Registered once per process; the car tests' part again each time.
#include "cars/RaceTypes.h"
#include "hud/cameras/HudCameraTypes.h"
#include "hud/display/HudDisplayTypes.h"
#include "kit/animations/AnimationTypes.h"
#include "kit/health/HealthTypes.h"
#include "kit/widgets/WidgetTypes.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/tween/Tween.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/cars/CarTestSupport.h"

namespace CarTests {

inline void RegisterRaceTestTypes() {
    static bool done = false;
    RegisterTypes();
    if (done) return;
    done = true;
    auto& reg = Platform::TypeRegistry::Global();
    Platform::RegisterTweenTypes(reg);
    Tessel::Animations::RegisterAnimationTypes(reg);
    Platform::RegisterRenderTypes(reg);
    Platform::RegisterCameraTypes(reg);
    Platform::RegisterVirtualCameraTypes(reg);
    Kavo::Source::Cars::RegisterRaceTypes(reg);
    Kavo::Source::Cars::RegisterHudCameraTypes(reg);
    Kavo::Source::Cars::RegisterHudDisplayTypes(reg);
    Tessel::Gameplay::RegisterHealthTypes(reg);
    Tessel::UI::RegisterKitWidgetTypes(reg);
}

}  // namespace CarTests
