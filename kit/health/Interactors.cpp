/*
 * Turns collision and trigger contacts into interactions. The base filters a contact by
 * GetInteractionType and passes the object to CheckInteraction, where the subclass decides whether
 * it suits. The two player-enter components stand apart from that chain and handle trigger entry
 * themselves.
 */
#include "kit/health/Interactors.h"

#include "flow/GameStateMachine.h"
#include "kit/utilities/GameplaySugar.h"
#include "platform/physics/Physics.h"  // Required for: colliders and collisions
#include "runtime/Facades.h"

namespace Tessel {

void OnceObjectInteractorBase::OnCollisionEnter(const Platform::Collision& collision) {
    InteractionType type = GetInteractionType();
    if (type != InteractionType::Collision && type != InteractionType::Both) return;
    CheckInteraction(collision.sceneObject);
}

void OnceObjectInteractorBase::OnTriggerEnter(Platform::Collider& other) {
    InteractionType type = GetInteractionType();
    if (type != InteractionType::Trigger && type != InteractionType::Both) return;
    CheckInteraction(other.GetSceneObject());
}

void OnceMultiObjectInteractor::CheckInteraction(Platform::SceneObject* other) {
    if (isObjectInside || !Platform::IsAlive(other) || !CanInteract(other)) return;
    // Set before OnInteract, so a contact arriving during it cannot interact again.
    isObjectInside = true;
    OnInteract(other);
}

void Finish::OnInteract(Player*) {
    if (auto* machine = Utilities::CommonLazyFacade::_stateMachine()) machine->Push<Core::WinState>();
    // Reached even when there is no state machine.
    Utilities::GameplaySugar::On(_activateOnWin);
}

void DoActionOnPlayerEnter::OnTriggerEnter(Platform::Collider& other) {
    if (!CarriedBy<Player>(other)) return;
    // Starting from 0 with `_once`, later entries return before the increment, so the count stays
    // at 1; otherwise it grows with each entry.
    if (_once && _playerEntersCount > 0) return;
    ++_playerEntersCount;
    _action.Invoke();
}

void SetActivityOnPlayerEnter::OnTriggerEnter(Platform::Collider& other) {
    if (!CarriedBy<Player>(other)) return;
    if (_target) _target->SetActive(_activityStateOnPlayerEnter);
}

}  // namespace Tessel
