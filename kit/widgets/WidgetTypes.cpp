/*
 * Describes the pointer animations and small widgets to the type registry, so their fields can be
 * set as data. Within the function a base is registered ahead of the types that name it in Base.
 * State that the components work out at run time, such as saved colours or the start position, is
 * left out.
 */
#include "kit/widgets/WidgetTypes.h"

#include <limits>

#include "kit/health/Interactors.h"
#include "kit/widgets/UIAnim.h"
#include "kit/widgets/Widgets.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/WorldText.h"

namespace Tessel::UI {

void RegisterKitWidgetTypes(Platform::TypeRegistry& reg) {
    reg.Enum<UIEvent>("UIEvent").Value("Click", UIEvent::Click).Value("Hover", UIEvent::Hover);
    // UIAnim is abstract and serves as the base of the three animations below. Positive and
    // Negative are registered once, here: a pointer to a virtual member calls the override of the
    // actual object. The range on duration rules out negative times and sets no practical upper
    // limit.
    reg.Component<UIAnim>("UIAnim")
        .Field("eventType", &UIAnim::eventType)
        .Field("duration", &UIAnim::duration).Range(0, std::numeric_limits<float>::max())
        .Method("Positive", &UIAnim::Positive)
        .Method("Negative", &UIAnim::Negative);
    // Original colours and radii are taken at creation.
    reg.Component<ColorUIAnim>("ColorUIAnim")
        .Base<UIAnim>()
        .Field("to", &ColorUIAnim::to)
        .Field("isAlphaOnly", &ColorUIAnim::isAlphaOnly)
        .Field("isRelative", &ColorUIAnim::isRelative)
        .Field("targetGraphics", &ColorUIAnim::targetGraphics);
    reg.Component<RoundnessUIAnim>("RoundnessUIAnim")
        .Base<UIAnim>()
        .Field("to", &RoundnessUIAnim::to).Range(0, 100000)
        .Field("targets", &RoundnessUIAnim::targets);
    // No range on from and to, since relative scales can need a negative step such as -0.1.
    reg.Component<SizeUIAnim>("SizeUIAnim")
        .Base<UIAnim>()
        .Field("from", &SizeUIAnim::from)
        .Field("to", &SizeUIAnim::to)
        .Field("_isRelative", &SizeUIAnim::_isRelative);

    reg.Component<Dot>("Dot").Field("_onBody", &Dot::_onBody).Field("_offBody", &Dot::_offBody);
    // No fields: the dots are searched for and the subscription is made at each switch-on.
    reg.Component<DotView>("DotView");
    reg.Component<FillBarBase>("FillBarBase").Field("_image", &FillBarBase::_image);
    // Only the references and the marker name are data; the start position is measured in Start.
    reg.Component<PlayerToFinishFillBar>("PlayerToFinishFillBar")
        .Base<FillBarBase>()
        .Field("_player", &PlayerToFinishFillBar::_player)
        .Field("_finish", &PlayerToFinishFillBar::_finish)
        .Field("_finishPoint", &PlayerToFinishFillBar::_finishPoint)
        .Field("_finishMarker", &PlayerToFinishFillBar::_finishMarker);

    using namespace Kavo::Global::UI;
    reg.Component<UiValueContainer>("UiValueContainer");
    // installed is data too: stored as true with no textUi, it keeps OnEnable from searching for a
    // text.
    reg.Component<UiValueContainerTMPro>("UiValueContainerTMPro")
        .Base<UiValueContainer>()
        .Field("textUi", &UiValueContainerTMPro::textUi)
        .Field("installed", &UiValueContainerTMPro::installed);
    reg.Component<UiValueContainerText>("UiValueContainerText")
        .Base<UiValueContainer>()
        .Field("textUi", &UiValueContainerText::textUi)
        .Field("installed", &UiValueContainerText::installed);

    reg.Component<CanvasChild>("CanvasChild").Base<SmartScript>();
    reg.Component<SafeZoneOffsetY>("SafeZoneOffsetY").Base<SmartScript>();
    reg.Component<DefaultFontInjection>("DefaultFontInjection").Field("_isOn", &DefaultFontInjection::_isOn);
}

}  // namespace Tessel::UI
