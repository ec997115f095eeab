#include "kit/animations/FadeAnimation.h"

#include <string>

#include "platform/engine/Errors.h"
#include "platform/render/Render.h"  // Required for: MeshRenderer, the engine's sprite
#include "platform/ui/UI.h"          // Required for: Graphic

namespace Tessel::Animations {

Platform::Tween FadeAnimation::CreateTween() {
    Platform::SceneObject* object = Target()->GetSceneObject();
    auto* sprite = object->GetComponent<Platform::MeshRenderer>();
    auto* graphic = object->GetComponent<Platform::Graphic>();
    if (!sprite && !graphic)
        throw Platform::InvalidOperationException("FadeAnimation: nothing to fade on '" + object->Path() +
                                                  "', it has neither a MeshRenderer nor a UI Graphic");

    Platform::Tween tween;
    if (sprite) tween = Platform::DOFade(*sprite, CalculatedTo(), CalculatedDuration());
    if (graphic) {
        float end = CalculatedTo();
        if (_fromZero) {
            end = graphic->color.a;
            graphic->color.a = 0;
        }
        // The sprite's tween runs on beside it; the graphic's is the one this component drives.
        tween = Platform::DOFade(*graphic, end, CalculatedDuration());
    }
    return tween;
}

}  // namespace Tessel::Animations
