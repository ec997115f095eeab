#pragma once
// Once-only interactors: each reacts to the first suitable object that enters its trigger volume or
// touches its collision volume, and never again. The kit's generic finish zone is one of them.
#include "flow/GameStateMachineUser.h"
#include "kit/health/Units.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventList.h"
#include "platform/engine/Object.h"

namespace Platform {
class Collider;
struct Collision;
}  // namespace Platform

namespace Tessel {

enum class InteractionType : std::int32_t { Trigger = 0, Collision = 1, Both = 2 };

class OnceObjectInteractorBase : public Platform::Component {
public:
    // Set by the first interaction and never cleared.
    bool isObjectInside = false;

    // Which contacts count; both by default.
    virtual InteractionType GetInteractionType() const { return InteractionType::Both; }
    void OnCollisionEnter(const Platform::Collision& collision) override;
    void OnTriggerEnter(Platform::Collider& other) override;
    // `other` entered or touched: interact when it suits.
    virtual void CheckInteraction(Platform::SceneObject* other) = 0;
};

// Reacts to the first object for which CanInteract is true.
class OnceMultiObjectInteractor : public OnceObjectInteractorBase {
public:
    void CheckInteraction(Platform::SceneObject* other) override;
    virtual bool CanInteract(Platform::SceneObject* other) = 0;
    virtual void OnInteract(Platform::SceneObject* other) = 0;
};

// Reacts to the first object carrying a T (on the object or a parent, so a child collider of the
// player counts).
template <class T>
class OnceObjectInteractor : public OnceObjectInteractorBase {
public:
    void CheckInteraction(Platform::SceneObject* other) override {
        if (!Platform::IsAlive(other)) return;
        T* target = other->GetComponentInParent<T>();
        if (!target || isObjectInside || !CanInteract(other)) return;
        isObjectInside = true;
        OnInteract(target);
    }
    virtual bool CanInteract(Platform::SceneObject* /*other*/) { return true; }
    virtual void OnInteract(T* target) = 0;
};

// The kit's generic finish zone: the first time the player reaches it, the scene's game state machine
// takes a WinState and `_activateOnWin` is switched on. A car race has its own finish line.
class Finish : public OnceObjectInteractor<Player> {
public:
    Platform::Ref<Platform::SceneObject> _activateOnWin;

protected:
    void OnInteract(Player* player) override;
};

// Invokes `_action` when the player enters its trigger volume: only the first time with `_once`.
class DoActionOnPlayerEnter : public Platform::Component {
public:
    Platform::EventList _action;
    bool _once = true;
    int _playerEntersCount = 0;

    void OnTriggerEnter(Platform::Collider& other) override;
};

// Switches `_target` on or off (as `_activityStateOnPlayerEnter` says) whenever the player enters.
class SetActivityOnPlayerEnter : public Platform::Component {
public:
    bool _activityStateOnPlayerEnter = false;
    Platform::Ref<Platform::SceneObject> _target;

    void OnTriggerEnter(Platform::Collider& other) override;
};

}  // namespace Tessel
