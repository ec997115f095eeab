// The UI types as data files name them.
#include "platform/engine/TypeRegistry.h"  // Required for: registration
#include "platform/ui/UI.h"

namespace Platform {

// Tells the type registry which UI enums, plain records and components data files can name,
// pairing each string with a C++ enumerator or member pointer. A Range call applies to the field
// named just before it. Base links a derived component to the registered entry that holds its
// shared fields, so colour or interactable is listed once. Runtime state such as tint, hover
// flags, events and scratch buffers is left out. Strings are the contract with data files:
// renaming a member is harmless, renaming its string is not.
void RegisterUiTypes(TypeRegistry& reg) {
    // Names are paired with enumerators here, but the ImGui painter relies on their numeric order:
    // column is value % 3 and row is value / 3. MiddleRight is 5, giving column 2 (right) and row
    // 1 (middle), so reordering the enum would misplace text.
    reg.Enum<TextAnchor>("TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
    reg.Enum<ImageType>("ImageType").Value("Simple", ImageType::Simple).Value("Filled", ImageType::Filled);
    reg.Enum<FillMethod>("FillMethod")
        .Value("Horizontal", FillMethod::Horizontal)
        .Value("Vertical", FillMethod::Vertical)
        .Value("Radial360", FillMethod::Radial360);
    reg.Enum<SliderDirection>("SliderDirection")
        .Value("LeftToRight", SliderDirection::LeftToRight)
        .Value("RightToLeft", SliderDirection::RightToLeft)
        .Value("BottomToTop", SliderDirection::BottomToTop)
        .Value("TopToBottom", SliderDirection::TopToBottom);
    reg.Enum<GradientMode>("GradientMode").Value("Blend", GradientMode::Blend).Value("Fixed", GradientMode::Fixed);

    // The range belongs to time alone; the colour carries no limit here.
    reg.Struct<GradientColorKey>("GradientColorKey")
        .Field("color", &GradientColorKey::color)
        .Field("time", &GradientColorKey::time).Range(0, 1);
    reg.Struct<GradientAlphaKey>("GradientAlphaKey")
        .Field("alpha", &GradientAlphaKey::alpha).Range(0, 1)
        .Field("time", &GradientAlphaKey::time).Range(0, 1);
    reg.Struct<Gradient>("Gradient")
        .Field("mode", &Gradient::mode)
        .Field("colorKeys", &Gradient::colorKeys)
        .Field("alphaKeys", &Gradient::alphaKeys);
    reg.Struct<ColorBlock>("ColorBlock")
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor);

    reg.Component<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Range(0, 1)
        .Field("sortingOrder", &Canvas::sortingOrder);
    // No ranges, since sizeDelta may be negative: in a 1080-wide parent with anchors at 0 and 1, a
    // sizeDelta.x of -40 gives an element 1040 wide.
    reg.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("pivot", &RectTransform::pivot);
    // Graphic has a pure virtual Paint, so it cannot be instantiated itself; this entry supplies
    // the fields its derived components share. tint is omitted because controls drive it from
    // their state.
    reg.Component<Graphic>("Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    // fillAmount binds the private member, which the friend declaration permits, rather than
    // SetFillAmount, so its range repeats the setter's clamp. fillOrigin reaches 3 for the radial
    // method's four starting sides; horizontal and vertical fills define just 0 and 1.
    reg.Component<Image>("Image")
        .Base<Graphic>()
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin).Range(0, 3)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount_).Range(0, 1)
        .Field("cornerRadii", &Image::cornerRadii);
    // An outline needs both its fields set in data, as width and alpha each default to 0. A shadow
    // needs just a visible colour, because its offset already defaults to (4, -4).
    reg.Component<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize).Range(0, 10000)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth).Range(0, 100)
        .Field("shadowColor", &Text::shadowColor)
        .Field("shadowOffset", &Text::shadowOffset);
    reg.Component<ArcImage>("ArcImage")
        .Base<Graphic>()
        .Field("startAngle", &ArcImage::startAngle)
        .Field("endAngle", &ArcImage::endAngle)
        .Field("thickness", &ArcImage::thickness).Range(0, 10000);
    reg.Enum<PlotMarkerShape>("PlotMarkerShape")
        .Value("Circle", PlotMarkerShape::Circle)
        .Value("Square", PlotMarkerShape::Square)
        .Value("TriangleUp", PlotMarkerShape::TriangleUp)
        .Value("TriangleDown", PlotMarkerShape::TriangleDown)
        .Value("Diamond", PlotMarkerShape::Diamond);
    // PlotSeries and PlotMarker are the element types of LinePlot's two vectors, so a chart's data
    // can be written inline in its component.
    reg.Struct<PlotSeries>("PlotSeries")
        .Field("points", &PlotSeries::points)
        .Field("color", &PlotSeries::color)
        .Field("width", &PlotSeries::width).Range(0, 1000);
    reg.Struct<PlotMarker>("PlotMarker")
        .Field("at", &PlotMarker::at)
        .Field("shape", &PlotMarker::shape)
        .Field("size", &PlotMarker::size).Range(0, 1000)
        .Field("color", &PlotMarker::color)
        .Field("rule", &PlotMarker::rule)
        .Field("ruleColor", &PlotMarker::ruleColor);
    reg.Component<LinePlot>("LinePlot")
        .Base<Graphic>()
        .Field("xRange", &LinePlot::xRange)
        .Field("yRange", &LinePlot::yRange)
        .Field("gridLinesX", &LinePlot::gridLinesX).Range(0, 100)
        .Field("gridLinesY", &LinePlot::gridLinesY).Range(0, 100)
        .Field("gridColor", &LinePlot::gridColor)
        .Field("series", &LinePlot::series)
        .Field("markers", &LinePlot::markers);
    // interactable binds the private flag directly, without going through SetInteractable.
    reg.Component<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable_)
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic);
    // Button adds no fields of its own; onClick is an event that code subscribes to.
    reg.Component<Button>("Button").Base<Selectable>();
    // value binds the private member, so writing it through this pointer neither clamps, rounds
    // nor raises onValueChanged as SetValue does. It has no fixed range because its limits are
    // each slider's own minValue and maxValue.
    reg.Component<Slider>("Slider")
        .Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("value", &Slider::value_)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect);
}

}  // namespace Platform
