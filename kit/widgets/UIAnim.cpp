/*
 * Plays a button's animations by hooking Positive and Negative to its pointer events when the
 * component is switched on. The subclasses turn those two calls into tweens of colour, corner
 * radius or scale. Colour and roundness return to values saved in Awake, so Awake must run before
 * the first event.
 */
#include "kit/widgets/UIAnim.h"

#include "kit/ui/DButton.h"
#include "platform/engine/Errors.h"
#include "platform/tween/Tween.h"

namespace Tessel::UI {

void UIAnim::OnEnable() {
    auto* button = GetComponent<DButton>();
    if (!button) return;
    // Handles: the button's lists may outlive this component.
    Platform::Ref<UIAnim> self = this;
    auto positive = [self] {
        if (UIAnim* a = self.Get()) a->Positive();
    };
    auto negative = [self] {
        if (UIAnim* a = self.Get()) a->Negative();
    };
    // eventType is read only here, so changing it later affects just the listeners added at the
    // next switch-on.
    if (eventType == UIEvent::Click) {
        button->PointerDown.AddListener(positive);
        button->PointerUp.AddListener(negative);
    } else {
        button->MouseEnter.AddListener(positive);
        button->MouseExit.AddListener(negative);
    }
}

void ColorUIAnim::Awake() {
    originalColors.clear();
    // An empty reference still gets an entry, which keeps the indices equal to those of
    // targetGraphics.
    for (const auto& g : targetGraphics) originalColors.push_back(g ? g->color : Platform::Color{});
}

const Platform::Color& ColorUIAnim::Original(std::size_t i) const {
    if (i >= originalColors.size()) throw Platform::ArgumentOutOfRangeException("index");
    return originalColors[i];
}

void ColorUIAnim::Positive() {
    for (std::size_t i = 0; i < targetGraphics.size(); ++i) {
        Platform::Graphic* g = targetGraphics[i].Get();
        if (!g) continue;
        // Relative targets start from the saved colour, not the current one, so repeated presses
        // don't build up: a saved alpha of 0.2 with to.a 0.7 gives 0.9 each time. In alpha-only
        // mode the red, green and blue of `to` are ignored.
        if (isAlphaOnly) Platform::DOFade(*g, isRelative ? Original(i).a + to.a : to.a, duration);
        else Platform::DOColor(*g, isRelative ? Original(i) + to : to, duration);
    }
}

void ColorUIAnim::Negative() {
    for (std::size_t i = 0; i < targetGraphics.size(); ++i) {
        Platform::Graphic* g = targetGraphics[i].Get();
        if (!g) continue;
        if (isAlphaOnly) Platform::DOFade(*g, Original(i).a, duration);
        else Platform::DOColor(*g, Original(i), duration);
    }
}

void RoundnessUIAnim::Awake() {
    if (targets.empty()) throw Platform::ArgumentOutOfRangeException("index");
    // With an empty first reference the radius stays 0, and Negative then animates to 0.
    if (Platform::Image* first = targets.front().Get()) originalRadius = first->cornerRadii;
}

void RoundnessUIAnim::AnimateTo(float radius) {
    for (const auto& ref : targets) {
        Platform::Image* image = ref.Get();
        if (!image) continue;
        Platform::Ref<Platform::Image> target = image;
        // The image may be destroyed while the tween runs, so both callbacks check the handle.
        Platform::Tweens::To([target] { return target ? target->cornerRadii.x : 0.0f; },
                             [target](float r) {
                                 if (target) target->SetCornerRadius(r);
                             },
                             radius, duration)
            .SetTarget(image);
    }
}

void SizeUIAnim::Positive() { ScaleTo(to); }
void SizeUIAnim::Negative() { ScaleTo(from); }

// In relative mode a release undoes a press only if from is the opposite of to: with to -0.1 and
// from 0.1, a scale of 1 goes to 0.9 and back.
void SizeUIAnim::ScaleTo(float scale) {
    Platform::Transform& node = *GetTransform();
    // Relative scales blend: every press adds its change, so several animations add up.
    if (_isRelative) Platform::DOBlendableScaleBy(node, Platform::Vector3{scale, scale, scale}, duration);
    else Platform::DOScale(node, scale, duration);
}

}  // namespace Tessel::UI
