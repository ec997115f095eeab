#pragma once
// Base of components that act when the DButton on their own object is clicked.
#include "kit/ui/DButton.h"
#include "runtime/SmartScript.h"

namespace Tessel::UI {

class ButtonListener : public SmartScript {
public:
    // The DButton on this object; found when switched on.
    DButton* Button() const { return _button.Get(); }

    // Finds the DButton on this object (NullReferenceException naming it when missing) and listens to
    // its Clicked. Overrides call this first.
    void OnEnable() override;
    // Stops listening. Overrides call this first.
    void OnDisable() override;
    // Runs on every click of the button while this component is switched on.
    virtual void OnClick() = 0;

private:
    Platform::Ref<DButton> _button;
    Platform::EventList::Handle _clickHandle = 0;
};

}  // namespace Tessel::UI
