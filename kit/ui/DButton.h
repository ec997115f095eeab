#pragma once
// The house button: editor-wired event lists for click, press, release and hover, and an
// interactive/disabled look that dims every graphic of the button.
#include "platform/engine/Component.h"
#include "platform/engine/EventList.h"
#include "platform/ui/UI.h"  // Required for: the pointer handler interfaces

namespace Tessel::UI {

class DButton : public Platform::Component,
                public Platform::IPointerClickHandler,
                public Platform::IPointerDownHandler,
                public Platform::IPointerUpHandler,
                public Platform::IPointerEnterHandler,
                public Platform::IPointerExitHandler {
public:
    Platform::EventList Clicked;
    float _disabledAlpha = 0.7f;  // alpha of the button's graphics while not interactive
    bool _clickIsPointerDown = false;
    Platform::EventList PointerDown;
    Platform::EventList PointerUp;
    Platform::EventList MouseEnter;
    Platform::EventList MouseExit;
    bool needShowAdvancedProperties = false;  // editor display only
    bool _isInteractive = true;

    bool IsInteractive() const { return _isInteractive; }
    // A change sets the tint alpha of every graphic on the button and its children, shown or hidden, at
    // once: 1 when interactive, else _disabledAlpha. Setting the current value again touches nothing.
    void SetIsInteractive(bool value);
    // From now on Clicked fires on pointer down instead of on click.
    void SetPointerDownAsClick() { _clickIsPointerDown = true; }
    // Editor display toggle; no effect at run time.
    void SetModeToNumeric() { needShowAdvancedProperties = !needShowAdvancedProperties; }

    // Pointer notifications from the UI system; all are ignored while not interactive.
    void OnPointerClick(Platform::PointerEventData& eventData) override;
    void OnPointerDown(Platform::PointerEventData& eventData) override;
    void OnPointerUp(Platform::PointerEventData& eventData) override;
    void OnPointerEnter(Platform::PointerEventData& eventData) override;
    void OnPointerExit(Platform::PointerEventData& eventData) override;
};

}  // namespace Tessel::UI
