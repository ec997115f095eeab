#include "hud/display/HudDisplayTypes.h"

#include <limits>

#include "hud/display/DisplayMeter.h"
#include "hud/display/FitToTapColorGradient.h"
#include "hud/display/PlayerCarSpeedometer.h"
#include "hud/display/UiCarTurboDisplay.h"
#include "hud/display/UiTachometerDisplay.h"
#include "kit/ui/DButton.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/UI.h"
#include "runtime/ZellCache.h"

namespace Kavo::Source::Cars {
namespace {
constexpr double kMax = std::numeric_limits<float>::max();
}  // namespace

void RegisterHudDisplayTypes(Platform::TypeRegistry& reg) {
    using Kavo::Global::Cache::ZellCache;
    using Tessel::Core::GameStateMachineUser;

    reg.Component<UiTachometerDisplay>("UiTachometerDisplay")
        .Field("speedValue", &UiTachometerDisplay::speedValue)
        .Field("gearValue", &UiTachometerDisplay::gearValue)
        .Field("showSpeedMultiplier", &UiTachometerDisplay::showSpeedMultiplier);
    reg.Component<FitToTapColorGradient>("FitToTapColorGradient").Base<ZellCache>();
    // A limit of 0 or below has no needle travel; the jitter is a fraction and the delay a duration.
    reg.Component<DisplayMeter>("DisplayMeter")
        .Field("arrowTransform", &DisplayMeter::arrowTransform)
        .Field("minValueAngle", &DisplayMeter::minValueAngle)
        .Field("maxValueAngle", &DisplayMeter::maxValueAngle)
        .Field("meterValueLimit", &DisplayMeter::meterValueLimit)
        .Range(std::numeric_limits<float>::min(), kMax)
        .Field("shakeAnglePercent", &DisplayMeter::shakeAnglePercent)
        .Range(0, 1)
        .Field("shakeDelay", &DisplayMeter::shakeDelay)
        .Range(0, kMax);
    reg.Component<UiPlayerCarParameters>("UiPlayerCarParameters")
        .Field("speedometer", &UiPlayerCarParameters::speedometer)
        .Field("tachometer", &UiPlayerCarParameters::tachometer);
    reg.Component<PlayerCarSpeedometer>("PlayerCarSpeedometer")
        .Base<ZellCache>()
        .Field("autoInit", &PlayerCarSpeedometer::autoInit)
        .Method("EnableDisplay", &PlayerCarSpeedometer::EnableDisplay)
        .Method("DisableDisplay", &PlayerCarSpeedometer::DisableDisplay);
    reg.Component<EnableSpeedometerOnRunningState>("EnableSpeedometerOnRunningState").Base<GameStateMachineUser>();
    reg.Component<UiCarTurboDisplay>("UiCarTurboDisplay")
        .Base<GameStateMachineUser>()
        .Field("panel", &UiCarTurboDisplay::panel)
        .Field("fillPanel", &UiCarTurboDisplay::fillPanel)
        .Field("fillingImage", &UiCarTurboDisplay::fillingImage)
        .Field("turboButton", &UiCarTurboDisplay::turboButton);
}

}  // namespace Kavo::Source::Cars
