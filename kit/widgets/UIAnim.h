#pragma once
// Pointer animations of a button: colour, corner roundness or size toward a value while pressed (or
// hovered) and back when released (or left).
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/UI.h"

namespace Tessel::UI {

enum class UIEvent : std::int32_t { Click = 0, Hover = 1 };

// Needs a DButton on its object. Each switch-on adds Positive/Negative to the button's press and
// release (Click) or enter and exit (Hover) lists; switching off removes nothing, so an object switched
// on three times plays three animations per press.
class UIAnim : public Platform::Component {
public:
    UIEvent eventType = UIEvent::Click;
    float duration = 0.2f;  // seconds

    // Both event types work through the button.
    bool IsButtonRequired() const { return true; }
    virtual void Positive() = 0;
    virtual void Negative() = 0;

    void OnEnable() override;
};

class ColorUIAnim : public UIAnim {
public:
    Platform::Color to{0, 0, 0, 0.7f};
    bool isAlphaOnly = false;
    bool isRelative = false;  // to is added to each graphic's own colour
    std::vector<Platform::Ref<Platform::Graphic>> targetGraphics;
    std::vector<Platform::Color> originalColors;  // taken at creation, in list order

    void Awake() override;
    // Throws ArgumentOutOfRangeException "index" at a graphic added after creation when its original
    // colour is needed (relative or on the way back); the graphics before it have started.
    void Positive() override;
    void Negative() override;

private:
    const Platform::Color& Original(std::size_t i) const;
};

class RoundnessUIAnim : public UIAnim {
public:
    float to = 12;  // corner radius, canvas units
    std::vector<Platform::Ref<Platform::Image>> targets;
    Platform::Vector4 originalRadius{0, 0, 0, 0};  // the first target's radii at creation

    // Throws ArgumentOutOfRangeException "index" without a target.
    void Awake() override;
    void Positive() override { AnimateTo(to); }
    void Negative() override { AnimateTo(originalRadius.x); }

private:
    void AnimateTo(float radius);
};

class SizeUIAnim : public UIAnim {
public:
    float from = 1;   // scale when released
    float to = 0.9f;  // scale when pressed
    bool _isRelative = false;  // the scales are added to the current one (several add up)

    void Positive() override;
    void Negative() override;

private:
    void ScaleTo(float scale);
};

}  // namespace Tessel::UI
