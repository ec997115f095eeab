#include "kit/utilities/ZellSugar.h"

namespace Development::Global::Code::System {
using Tessel::Utilities::GameplaySugar;

namespace {
Platform::Transform* ParentOrSelf(const Platform::Component* component) {
    if (!Platform::IsAlive(component) || !component->GetSceneObject()) return nullptr;
    Platform::Transform* node = component->GetTransform();
    return node->Parent() ? node->Parent() : node;
}
}  // namespace

void ZellSugar::PopEffect(const Platform::Component* component, float scalePercent, float time) {
    if (!Platform::IsAlive(component) || !component->GetSceneObject()) return;
    Platform::Transform& node = *component->GetTransform();
    Platform::DOKill(node);
    Platform::Transform* target = &node;
    Platform::DOScale(node, scalePercent, time)
        .SetEase(Platform::Ease::InOutCirc)
        .OnComplete([target, time] {
            // Shortcut tweens die with their object, without callbacks, so the node is alive here. A
            // capture this small is kept inside the callback: a pop on every charge change allocates nothing.
            Platform::DOScale(*target, 1.0f, time).SetEase(Platform::Ease::InOutCirc);
        });
}

void ZellSugar::EnableParent(const Platform::Component* component) { GameplaySugar::On(ParentOrSelf(component)); }

void ZellSugar::DisableParent(const Platform::Component* component) { GameplaySugar::Off(ParentOrSelf(component)); }

}  // namespace Development::Global::Code::System
