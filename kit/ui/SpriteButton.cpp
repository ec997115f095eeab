/*
 * Gives a button its pressed look by moving rectangles. OnEnable samples the resting positions and
 * subscribes to the button's own PointerDown and PointerUp; those handlers then only replay the
 * samples and toggle the background's object.
 */
#include "kit/ui/SpriteButton.h"

namespace Tessel::UI {
namespace {
Platform::Vector3 Flat(Platform::Vector2 v) { return {v.x, v.y, 0}; }
Platform::Vector2 Planar(const Platform::Vector3& v) { return {v.x, v.y}; }
}  // namespace

void SpriteButton::OnEnable() {
    // The foreground must be at its released place here, because whatever position it holds
    // becomes the one SetReleased restores.
    if (Platform::RectTransform* fg = foreground.Get()) releasePosition = Flat(fg->anchoredPosition);
    if (Platform::RectTransform* bg = background.Get()) pressPosition = Flat(bg->anchoredPosition);
    if (Platform::Text* label = text.Get()) textRect = label->GetRectTransform();
    _pressedHandle = PointerDown.AddListener([this] { SetPressed(); });
    _releasedHandle = PointerUp.AddListener([this] { SetReleased(); });
}

void SpriteButton::OnDisable() {
    PointerDown.RemoveListener(_pressedHandle);
    PointerUp.RemoveListener(_releasedHandle);
    _pressedHandle = _releasedHandle = 0;
}

void SpriteButton::SetPressed() {
    if (Platform::RectTransform* fg = foreground.Get()) fg->anchoredPosition = Planar(pressPosition);
    // The text takes the foreground's coordinates and keeps no offset of its own: with a
    // pressPosition of (0, -6), both get anchoredPosition (0, -6).
    if (text)
        if (Platform::RectTransform* rect = textRect.Get()) rect->anchoredPosition = Planar(pressPosition);
    if (Platform::RectTransform* bg = background.Get()) bg->GetSceneObject()->SetActive(false);
}

void SpriteButton::SetReleased() {
    if (Platform::RectTransform* fg = foreground.Get()) fg->anchoredPosition = Planar(releasePosition);
    if (text)
        if (Platform::RectTransform* rect = textRect.Get()) rect->anchoredPosition = Planar(releasePosition);
    if (Platform::RectTransform* bg = background.Get()) bg->GetSceneObject()->SetActive(true);
}

}  // namespace Tessel::UI
