#include "kit/animations/FadeAnimation.h"

#include <string>

#include "platform/engine/Errors.h"
#include "platform/render/Render.h"  // Required for: MeshRenderer, the engine's sprite
#include "platform/ui/UI.h"          // Required for: Graphic

namespace Tessel::Animations {

namespace {
// Alpha of a component's `color` to `end`; the tween targets the component and dies with it.
template <class C>
Platform::Tween FadeColor(C& holder, float end, float seconds) {
    Platform::Ref<C> ref(&holder);
    Platform::Tween tween = Platform::TweenManager::Current().To(
        std::function<float()>([ref] { return ref ? ref->color.a : 0.0f; }),
        std::function<void(float)>([ref](float a) {
            if (C* c = ref.Get()) c->color.a = a;
        }),
        end, seconds);
    tween.SetTarget(&holder);
    return tween;
}
}  // namespace

Platform::Tween FadeAnimation::CreateTween() {
    Platform::SceneObject* object = Target()->GetSceneObject();
    auto* sprite = object->GetComponent<Platform::MeshRenderer>();
    auto* graphic = object->GetComponent<Platform::Graphic>();
    if (!sprite && !graphic)
        throw Platform::InvalidOperationException("FadeAnimation: nothing to fade on '" + object->Path() +
                                                  "', it has neither a MeshRenderer nor a UI Graphic");

    Platform::Tween tween;
    if (sprite) tween = FadeColor(*sprite, CalculatedTo(), CalculatedDuration());
    if (graphic) {
        float end = CalculatedTo();
        if (_fromZero) {
            end = graphic->color.a;
            graphic->color.a = 0;
        }
        // The sprite's tween runs on beside it; the graphic's is the one this component drives.
        tween = FadeColor(*graphic, end, CalculatedDuration());
    }
    return tween;
}

}  // namespace Tessel::Animations
