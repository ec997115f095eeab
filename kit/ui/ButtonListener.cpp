/*
 * Keeps the button and the handle from OnEnable, so OnDisable removes exactly that listener, or
 * nothing once the button is destroyed.
 */
#include "kit/ui/ButtonListener.h"

namespace Tessel::UI {

void ButtonListener::OnEnable() {
    DButton* button = Get<DButton>();
    _button = button;
    _clickHandle = button->Clicked.AddListener([this] { OnClick(); });
}

void ButtonListener::OnDisable() {
    if (DButton* button = _button.Get()) button->Clicked.RemoveListener(_clickHandle);
    _clickHandle = 0;
}

}  // namespace Tessel::UI
