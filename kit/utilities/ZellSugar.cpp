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

void ZellSugar::EnableParent(const Platform::Component* component) { GameplaySugar::On(ParentOrSelf(component)); }

void ZellSugar::DisableParent(const Platform::Component* component) { GameplaySugar::Off(ParentOrSelf(component)); }

}  // namespace Development::Global::Code::System
