/*
 * Describes the kit's UI types to the type registry, pairing strings with enumerators, member
 * pointers and methods. Each chain starts with a type and adds its base and members; state
 * computed at run time is mostly left out. One call to RegisterKitUiTypes covers the whole set and
 * also installs the window delay lookup.
 */
#include "kit/ui/UiKitTypes.h"

#include <limits>

#include "kit/ui/ButtonListener.h"
#include "kit/ui/DButton.h"
#include "kit/ui/LabelBase.h"
#include "kit/ui/RandomPhraseLabel.h"
#include "kit/ui/SpriteButton.h"
#include "kit/ui/TrackableValueUI.h"
#include "kit/ui/Tutorial.h"
#include "kit/ui/UISettings.h"
#include "kit/ui/Window.h"
#include "platform/engine/TypeRegistry.h"

namespace Tessel::UI {
namespace {
// Delays and durations are seconds; data cannot ask for more than a float holds.
constexpr double kMaxSeconds = std::numeric_limits<float>::max();
}  // namespace

void RegisterKitUiTypes(Platform::TypeRegistry& reg) {
    reg.Enum<PunchMode>("PunchMode")
        .Value("Icon", PunchMode::Icon)
        .Value("Label", PunchMode::Label)
        .Value("Both", PunchMode::Both)
        .Value("None", PunchMode::None);

    // Range and Hidden qualify the field named just before them, so their place in the chain
    // matters: Range(0, 1) bounds _disabledAlpha, which ends up as a tint alpha.
    reg.Component<DButton>("DButton")
        .Field("Clicked", &DButton::Clicked)
        .Field("_disabledAlpha", &DButton::_disabledAlpha)
        .Range(0, 1)
        .Field("_clickIsPointerDown", &DButton::_clickIsPointerDown)
        .Field("PointerDown", &DButton::PointerDown)
        .Field("PointerUp", &DButton::PointerUp)
        .Field("MouseEnter", &DButton::MouseEnter)
        .Field("MouseExit", &DButton::MouseExit)
        .Field("needShowAdvancedProperties", &DButton::needShowAdvancedProperties)
        .Hidden()
        .Field("_isInteractive", &DButton::_isInteractive)
        .Method("SetPointerDownAsClick", &DButton::SetPointerDownAsClick)
        .Method("SetModeToNumeric", &DButton::SetModeToNumeric);
    // The positions and the text rectangle are filled at run time.
    reg.Component<SpriteButton>("SpriteButton")
        .Base<DButton>()
        .Field("foreground", &SpriteButton::foreground)
        .Field("background", &SpriteButton::background)
        .Field("text", &SpriteButton::text)
        .Method("SetPressed", &SpriteButton::SetPressed)
        .Method("SetReleased", &SpriteButton::SetReleased);
    // OnClick is pure virtual, so this type only serves as a base. It has no fields to list
    // because OnEnable finds the button and handle.
    reg.Component<ButtonListener>("ButtonListener").Base<SmartScript>();

    reg.Component<LabelBase>("LabelBase").Field("_label", &LabelBase::_label).Field("_preText", &LabelBase::_preText);
    reg.Component<FPSLabel>("FPSLabel").Base<LabelBase>();
    reg.Component<RandomPhraseLabel>("RandomPhraseLabel").Field("_phrases", &RandomPhraseLabel::_phrases);

    // The bound value, the remembered scales and times are run-time state, not data.
    using FloatValueUI = TrackableValueUI<float>;
    // Every instantiation of the template is a distinct type and needs an entry of its own. The
    // two times carry no Range because negative values have a meaning: a duration of -1 turns
    // counting off, and a delay of -1 is clamped to 0.
    reg.Component<FloatValueUI>("TrackableValueUI<float>")
        .Field("_label", &FloatValueUI::_label)
        .Field("_icon", &FloatValueUI::_icon)
        .Field("_punchMode", &FloatValueUI::_punchMode)
        .Field("_numericAnimationDuration", &FloatValueUI::_numericAnimationDuration)
        .Field("_numericAnimationDelay", &FloatValueUI::_numericAnimationDelay);

    // The lower bound excludes negative delays; the upper one is the largest finite float, about
    // 3.4e38, so a double within the range still fits the field.
    reg.Component<Window>("Window").Field("_openDelay", &Window::_openDelay).Range(0, kMaxSeconds);
    reg.Record<UISettings>("UISettings")
        .Field("winWindowOpenDelay", &UISettings::winWindowOpenDelay)
        .Range(0, kMaxSeconds)
        .Field("loseWindowOpenDelay", &UISettings::loseWindowOpenDelay)
        .Range(0, kMaxSeconds);
    reg.Component<Tutorial>("Tutorial").Base<Core::GameStateMachineUser>().Method("Confirm", &Tutorial::Confirm);

    Window::InstallOpenDelayLookup();
}

}  // namespace Tessel::UI
