#include "kit/ui/DButton.h"

#include <vector>

namespace Tessel::UI {

void DButton::SetIsInteractive(bool value) {
    if (value != _isInteractive) {
        // Hidden graphics too: a button switched off while its panel is hidden must look off once shown.
        // The look goes through the tint, so a designed alpha and colour fades are kept. The list is kept
        // between calls: the turbo button switches as its charge changes, frame after frame.
        static std::vector<Platform::Graphic*> graphics;
        graphics.clear();
        GetComponentsInChildren(graphics, true);
        const float alpha = value ? 1.0f : _disabledAlpha;
        for (Platform::Graphic* graphic : graphics) graphic->tint.a = alpha;
    }
    _isInteractive = value;
}

void DButton::OnPointerClick(Platform::PointerEventData&) {
    if (!_isInteractive) return;
    if (!_clickIsPointerDown) Clicked.Invoke();
}

void DButton::OnPointerDown(Platform::PointerEventData&) {
    if (!_isInteractive) return;
    // Read first: a PointerDown handler may destroy the button at once.
    const bool clickNow = _clickIsPointerDown;
    Platform::Ref<DButton> self(this);
    PointerDown.Invoke();
    if (clickNow && self) Clicked.Invoke();
}

void DButton::OnPointerUp(Platform::PointerEventData&) {
    if (_isInteractive) PointerUp.Invoke();
}

void DButton::OnPointerEnter(Platform::PointerEventData&) {
    if (_isInteractive) MouseEnter.Invoke();
}

void DButton::OnPointerExit(Platform::PointerEventData&) {
    if (_isInteractive) MouseExit.Invoke();
}

}  // namespace Tessel::UI
