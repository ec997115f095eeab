#pragma once
// A DButton that shows its pressed state by moving its foreground onto the background's place and
// hiding the background, and back on release.
#include "kit/ui/DButton.h"
#include "platform/engine/Math.h"

namespace Tessel::UI {

class SpriteButton : public DButton {
public:
    Platform::Ref<Platform::RectTransform> foreground;
    Platform::Ref<Platform::RectTransform> background;
    Platform::Ref<Platform::Text> text;  // optional
    Platform::Vector3 releasePosition{0, 0, 0};  // filled when switched on: the foreground's anchored position
    Platform::Vector3 pressPosition{0, 0, 0};    // filled when switched on: the background's anchored position
    Platform::Ref<Platform::RectTransform> textRect;  // filled when switched on: the text's rectangle

    // Remembers the positions and listens to its own press and release.
    void OnEnable() override;
    void OnDisable() override;

    // Foreground (and text) to the press position; background hidden.
    void SetPressed();
    // Foreground (and text) back to the release position; background shown.
    void SetReleased();

private:
    Platform::EventList::Handle _pressedHandle = 0;
    Platform::EventList::Handle _releasedHandle = 0;
};

}  // namespace Tessel::UI
