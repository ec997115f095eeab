/*
 * Switches scene objects on and off, at once or after a delay, and reports missing ones. The
 * switching calls first pass IsObjectValid, where canBeNull decides between skipping a missing
 * target and throwing. Delayed switches then meet in SetActiveLater, whose timers ignore the time
 * scale and so keep running while it is 0.
 */
#include "kit/utilities/GameplaySugar.h"

namespace Tessel::Utilities {
using Platform::Ref;
using Platform::SceneObject;

namespace Detail {
void ThrowSingleNotFound(const std::string& typeName, const SceneTarget& on) {
    throw Platform::NullReferenceException("Single NOT found " + typeName + " for " + on.NameForMessage() + "!");
}
void ThrowManyNotFound(const std::string& typeName, const SceneTarget& on) {
    throw Platform::NullReferenceException("Many NOT found " + typeName + " for " + on.NameForMessage() + "!");
}
}  // namespace Detail

// False is returned only when a missing target is allowed, so callers can simply skip their work
// on it.
bool GameplaySugar::IsObjectValid(const SceneTarget& target, bool canBeNull) {
    if (target) return true;
    if (canBeNull) return false;
    throw Platform::ArgumentNullException("target");
}

void GameplaySugar::On(const SceneTarget& target, bool canBeNull) {
    if (IsObjectValid(target, canBeNull)) target.Get()->SetActive(true);
}

void GameplaySugar::Off(const SceneTarget& target, bool canBeNull) {
    if (IsObjectValid(target, canBeNull)) target.Get()->SetActive(false);
}

void GameplaySugar::SetActiveLater(const SceneTarget& target, float after, bool active) {
    // The callback captures this handle by value, so it does not depend on the caller's target
    // outliving the delay.
    Ref<SceneObject> object = target.Get();
    // Checked again when it fires: the target may be gone by then.
    Platform::Tweens::DelayedCall(
        after,
        [object, active] {
            if (SceneObject* o = object.Get()) o->SetActive(active);
        },
        /*ignoreTimeScale=*/true);
}

void GameplaySugar::On(const SceneTarget& target, float after, bool canBeNull) {
    if (IsObjectValid(target, canBeNull)) SetActiveLater(target, after, true);
}

void GameplaySugar::Off(const SceneTarget& target, float after, bool canBeNull) {
    if (IsObjectValid(target, canBeNull)) SetActiveLater(target, after, false);
}

void GameplaySugar::Reactivate(const SceneTarget& target, bool canBeNull) {
    if (!IsObjectValid(target, canBeNull)) return;
    SceneObject* o = target.Get();
    // Off comes first so that an active object really goes through a switch; an inactive one
    // simply ends up active.
    o->SetActive(false);
    o->SetActive(true);
}

void GameplaySugar::Reactivate(const SceneTarget& target, float delay, bool canBeNull) {
    if (!IsObjectValid(target, canBeNull)) return;
    // The object goes off immediately and only the return is delayed.
    target.Get()->SetActive(false);
    SetActiveLater(target, delay, true);
}

void GameplaySugar::SwitchActivity(const SceneTarget& target, bool canBeNull) {
    if (!IsObjectValid(target, canBeNull)) return;
    SceneObject* o = target.Get();
    o->SetActive(!o->ActiveSelf());
}

void GameplaySugar::DeattachOn(const SceneTarget& target) {
    if (!IsObjectValid(target, true)) return;
    SceneObject* o = target.Get();
    // Detached before activation, so the object is switched on as a root and not under its former
    // parent.
    o->GetTransform().SetParent(nullptr, true);
    o->SetActive(true);
}

Platform::Tween GameplaySugar::AfterCall(float delay, std::function<void()> action) {
    // An empty function schedules nothing and yields a default Tween.
    if (!action) return {};
    return Platform::Tweens::DelayedCall(delay, std::move(action), /*ignoreTimeScale=*/true);
}

void GameplaySugar::SetLayerRecursively(const SceneTarget& object, int layer) {
    SceneObject* o = object.Get();
    if (!o) return;
    o->layer = layer;
    // Each child goes through the same function, so the whole subtree gets the layer, parents
    // before children.
    for (Platform::Transform* child : o->GetTransform().Children()) SetLayerRecursively(child, layer);
}

void GameplaySugar::LogNotFound(const std::string& typeName, const SceneTarget& g) {
    // The name is read only when there is a target; otherwise the shorter message is logged.
    if (g) Platform::Log::Error("{0} not found for {1}!", typeName, g.Get()->Name());
    else Platform::Log::Error("{0} not found!", typeName);
}

}  // namespace Tessel::Utilities
