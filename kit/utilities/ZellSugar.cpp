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
    Platform::Ref<Platform::SceneObject> object = component->GetSceneObject();
    Platform::DOScale(node, scalePercent, time)
        .SetEase(Platform::Ease::InOutCirc)
        .OnComplete([object, time] {
            // Shortcut tweens die with their object, so the object is alive here; checked all the same.
            if (Platform::SceneObject* o = object.Get())
                Platform::DOScale(o->GetTransform(), 1.0f, time).SetEase(Platform::Ease::InOutCirc);
        });
}

void ZellSugar::EnableParent(const Platform::Component* component) { GameplaySugar::On(ParentOrSelf(component)); }

void ZellSugar::DisableParent(const Platform::Component* component) { GameplaySugar::Off(ParentOrSelf(component)); }

}  // namespace Development::Global::Code::System
