/*
 * Carries a pick from trigger contact to effect, and pulls objects toward the player. The picker
 * finds an item on the collider that entered, skips picked ones and calls Pick, which hands over
 * to the subclass's OnPick. The magnet works apart from this: it only moves its own object and
 * never picks it.
 */
#include "kit/health/Collectables.h"

#include "flow/GameProgressionDatabase.h"
#include "kit/health/Health.h"
#include "kit/health/Units.h"
#include "kit/utilities/GameplaySugar.h"
#include "kit/utilities/HealthSugar.h"
#include "platform/engine/Errors.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "runtime/Facades.h"

namespace Tessel::Gameplay {

void Collectable::Pick(Platform::SceneObject* owner) {
    if (_isPicked) throw Platform::InvalidOperationException("Already picked!");
    // Set before OnPick, so a second Pick made from inside it throws instead of paying or healing
    // twice.
    _isPicked = true;
    if (_lifeTimeAfterPick >= 0) Utilities::HealthSugar::KillSelf(GetSceneObject(), _lifeTimeAfterPick);
    OnPick(owner);
}

void Coin::OnPick(Platform::SceneObject*) {
    if (auto* db = Utilities::CommonLazyFacade::_db()) db->AddMoney(static_cast<double>(_cost));
    Utilities::GameplaySugar::On(_pickEffect);
}

void CollectablesPicker::OnTriggerEnter(Platform::Collider& other) {
    auto* item = CarriedBy<ICollectable>(other);
    if (!item || item->IsPicked()) return;
    item->Pick(GetSceneObject());
    Picked.Invoke(GetSceneObject());
}

void MagnetizeToPlayer::Start() {
    // Nothing else sets _player, so without a player at Start the object stays put in Update.
    if (Player* player = Utilities::CommonGameplayFacade::_player()) _player = player->GetSceneObject();
}

void MagnetizeToPlayer::OnTriggerEnter(Platform::Collider& other) {
    if (CarriedBy<Player>(other)) StartMagnetize();
}

void MagnetizeToPlayer::StartMagnetize() { _magnetForceFactor = magnetStartForce; }

void MagnetizeToPlayer::Update() {
    if (_magnetForceFactor == 0) return;
    Platform::SceneObject* player = _player.Get();
    if (!player) return;
    // Grows before the move: with the defaults the first step is 0.101 units and the second about
    // 0.102.
    _magnetForceFactor *= magnetForceIncrease;
    Platform::Transform& node = *GetTransform();
    const Platform::Vector3 toPlayer = player->GetTransform().Position() - node.Position();
    const float distance = Platform::Vec::Magnitude(toPlayer);
    // The pull is per frame; a step longer than what is left lands on the player instead of passing it
    // and swinging back and forth around it.
    if (distance <= _magnetForceFactor) {
        _magnetForce = toPlayer;
        node.SetPosition(player->GetTransform().Position());
        return;
    }
    // With a positive pull, distance 0 has taken the branch above, so the divisor is not 0 here.
    _magnetForce = toPlayer / distance * _magnetForceFactor;
    node.SetPosition(node.Position() + _magnetForce);
}

}  // namespace Tessel::Gameplay

namespace Tessel {

void InstantCureBonus::OnPick(Platform::SceneObject* owner) {
    if (!Platform::IsAlive(owner)) return;
    // `_healPoints` must be above 0, since Heal throws otherwise.
    if (auto* health = owner->GetComponent<Gameplay::Health>()) health->Heal(_healPoints);
}

}  // namespace Tessel
