/*
 * Tells the type registry which components make up the driving display, under which names data can
 * refer to them and which of their members are open to it. Each type is one chain of calls:
 * Component opens the type, Base names its parent, Field ties a name to a member, Range bounds the
 * field named just before it and Method exposes a call. The strings are the names data uses, so a
 * changed string must be changed in that data too, while a C++ member can be renamed here alone.
 */
#include "hud/display/HudDisplayTypes.h"

#include <limits>

#include "hud/display/DisplayMeter.h"
#include "hud/display/FitToTapColorGradient.h"
#include "hud/display/PlayerCarSpeedometer.h"
#include "hud/display/ShiftLight.h"
#include "hud/display/TachometerScale.h"
#include "hud/display/TurboReadyLook.h"
#include "hud/display/UiCarTurboDisplay.h"
#include "hud/display/UiTachometerDisplay.h"
#include "kit/ui/DButton.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/audio/Audio.h"
#include "platform/ui/UI.h"
#include "runtime/ZellCache.h"

namespace Kavo::Source::Cars {
namespace {
// The largest float, held as a double. As an upper bound it shuts out no finite float, so a range
// that ends in it limits only the low side.
constexpr double kMax = std::numeric_limits<float>::max();
}  // namespace

void RegisterHudDisplayTypes(Platform::TypeRegistry& reg) {
    using Kavo::Global::Cache::ZellCache;
    using Tessel::Core::GameStateMachineUser;

    // Only the two labels and the multiplier are open to data. The car, its transmission and the
    // game-state events are private, because the component looks them up itself at run time.
    reg.Component<UiTachometerDisplay>("UiTachometerDisplay")
        .Field("speedValue", &UiTachometerDisplay::speedValue)
        .Field("gearValue", &UiTachometerDisplay::gearValue)
        .Field("showSpeedMultiplier", &UiTachometerDisplay::showSpeedMultiplier);
    // No fields: Init finds the display and the car and builds the gradient, so there is nothing
    // to set.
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
    // PlayerCarSpeedometer takes its dials from these two references. With tachometer unset it has
    // no dial to move or show.
    reg.Component<UiPlayerCarParameters>("UiPlayerCarParameters")
        .Field("speedometer", &UiPlayerCarParameters::speedometer)
        .Field("tachometer", &UiPlayerCarParameters::tachometer);
    // autoInit is inherited, not declared in PlayerCarSpeedometer itself.
    reg.Component<PlayerCarSpeedometer>("PlayerCarSpeedometer")
        .Base<ZellCache>()
        .Field("autoInit", &PlayerCarSpeedometer::autoInit)
        .Method("EnableDisplay", &PlayerCarSpeedometer::EnableDisplay)
        .Method("DisableDisplay", &PlayerCarSpeedometer::DisableDisplay);
    // Nothing to set here either: it finds the PlayerCarSpeedometer on its own object when the
    // race runs.
    reg.Component<EnableSpeedometerOnRunningState>("EnableSpeedometerOnRunningState").Base<GameStateMachineUser>();
    // The bound turbo and the draining flag stay unregistered, since they are run-time state and
    // not settings.
    reg.Component<UiCarTurboDisplay>("UiCarTurboDisplay")
        .Base<GameStateMachineUser>()
        .Field("panel", &UiCarTurboDisplay::panel)
        .Field("fillPanel", &UiCarTurboDisplay::fillPanel)
        .Field("fillingImage", &UiCarTurboDisplay::fillingImage)
        .Field("turboButton", &UiCarTurboDisplay::turboButton);
    // Sizes and distances may be 0 but not negative: a negative numberRadius would put each number
    // on the opposite side of the dial's centre.
    reg.Component<TachometerScale>("TachometerScale")
        .Field("meter", &TachometerScale::meter)
        .Field("radius", &TachometerScale::radius).Range(0, kMax)
        .Field("numberRadius", &TachometerScale::numberRadius).Range(0, kMax)
        .Field("tickLength", &TachometerScale::tickLength).Range(0, kMax)
        .Field("numberSize", &TachometerScale::numberSize).Range(0, kMax)
        .Field("windowThickness", &TachometerScale::windowThickness).Range(0, kMax)
        .Field("zoneThickness", &TachometerScale::zoneThickness).Range(0, kMax)
        .Field("tickColor", &TachometerScale::tickColor)
        .Field("numberColor", &TachometerScale::numberColor)
        .Field("earlyColor", &TachometerScale::earlyColor)
        .Field("windowColor", &TachometerScale::windowColor)
        .Field("lateColor", &TachometerScale::lateColor);
    // flashAlpha is the alpha at the start of the fade, hence 0 to 1. A flashTime of 0 is allowed
    // and means no flash, because the fade in Update runs only while time is left.
    reg.Component<ShiftLight>("ShiftLight")
        .Field("lamp", &ShiftLight::lamp)
        .Field("label", &ShiftLight::label)
        .Field("glow", &ShiftLight::glow)
        .Field("flash", &ShiftLight::flash)
        .Field("cue", &ShiftLight::cue)
        .Field("litColor", &ShiftLight::litColor)
        .Field("offColor", &ShiftLight::offColor)
        .Field("litLabelColor", &ShiftLight::litLabelColor)
        .Field("offLabelColor", &ShiftLight::offLabelColor)
        .Field("flashAlpha", &ShiftLight::flashAlpha).Range(0, 1)
        .Field("flashTime", &ShiftLight::flashTime).Range(0, kMax);
    // body and label are only recoloured, while readyMark is a whole object that is switched on
    // and off.
    reg.Component<TurboReadyLook>("TurboReadyLook")
        .Field("body", &TurboReadyLook::body)
        .Field("label", &TurboReadyLook::label)
        .Field("readyMark", &TurboReadyLook::readyMark)
        .Field("readyColor", &TurboReadyLook::readyColor)
        .Field("idleColor", &TurboReadyLook::idleColor)
        .Field("readyLabelColor", &TurboReadyLook::readyLabelColor)
        .Field("idleLabelColor", &TurboReadyLook::idleLabelColor);
}

}  // namespace Kavo::Source::Cars
