/*
 * Pays the level reward once, by whichever path arrives first: the claim coroutine, the credit of
 * the coin flight, or the SceneLoading hook bound in Awake. IsRewarded is the latch these paths
 * share, and a non-zero _flight tells AddRewardToMoney to settle the flight instead of paying
 * beside it. A click runs ClaimRoutine, which shows the effects, waits, starts the flight, waits
 * for its credit and then loads the next level.
 */
#include "flow/ClaimRewardOnClick.h"

#include <fmt/format.h>

#include <vector>

#include "flow/GameProgressionDatabase.h"
#include "flow/GameStateMachine.h"
#include "flow/Level.h"
#include "flow/SceneLoader.h"
#include "hud/feedback/FlyingUI.h"
#include "kit/utilities/DMath.h"
#include "kit/utilities/GameplaySugar.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "runtime/CoreSettings.h"
#include "runtime/Facades.h"

namespace Tessel {
namespace {

// Turns a missing Level into an exception that names it, so callers use the reference without a
// check.
Gameplay::Level& RequireLevel() {
    Gameplay::Level* level = Utilities::CommonGameplayFacade::_level();
    if (!level) throw Platform::NullReferenceException("Level");
    return *level;
}

}  // namespace

void ClaimRewardOnClick::Awake() {
    Core::GameStateMachine* machine = Utilities::CommonLazyFacade::_stateMachine();
    // Without a machine there is no SceneLoading hook, so leaving the level does not pay by
    // itself.
    if (!machine) return;
    // The machine keeps its subscriptions for the scene's life: reach this component through a handle.
    Platform::Ref<ClaimRewardOnClick> self(this);
    machine->On<Core::SceneLoading>(
        [self] {
            if (ClaimRewardOnClick* me = self.Get()) me->AddRewardToMoney();
        },
        GetSceneObject());
}

void ClaimRewardOnClick::OnClick() { ClaimRoutine(); }

void ClaimRewardOnClick::AddRewardToMoney() {
    if (IsRewarded) return;
    // A started flight may still hold the reward: when CreditNow returns true, going on would pay
    // it twice. On false, or with no spawner left, the direct payment below takes over.
    if (_flight != 0)
        if (FlyingUISpawner* spawner = Utilities::CommonGameplayFacade::_flyingSpawner())
            if (spawner->CreditNow(_flight)) return;  // the flight's credit marks the reward paid
    // Read before the latch is set, so a missing Level throws with IsRewarded still false.
    const float reward = RequireLevel().Reward();
    IsRewarded = true;
    Databases::GameProgressionDatabase* db = Utilities::CommonLazyFacade::_db();
    if (!db) throw Platform::NullReferenceException("GameProgressionDatabase");
    db->AddMoney(reward);
}

bool ClaimRewardOnClick::FlyReward() {
    // A flight started earlier still gives true, so the caller waits for it; a reward paid without
    // a flight gives false and there is nothing to wait for.
    if (IsRewarded || _flight != 0) return _flight != 0;
    FlyingUISpawner* spawner = Utilities::CommonGameplayFacade::_flyingSpawner();
    if (!spawner) return false;
    // The coins start at the middle of the screen unless this object has a RectTransform to start
    // from.
    Platform::Vector2 from = Platform::Canvas::ScreenSize() * 0.5f;
    if (auto* rect = GetComponent<Platform::RectTransform>()) from = rect->ScreenPivot();
    // At least one coin flies, even when the random draw gives 0.
    const int coins = std::max(1, Utilities::DMath::RandomInt(Utils::Detail::RequireCoreSettings().flyingUISettings.claimCount));
    Platform::Ref<ClaimRewardOnClick> self(this);
    _flight = spawner->SpawnCredit({from.x, from.y, 0}, coins, RequireLevel().Reward(), /*isPositionUI=*/true, nullptr, [self] {
        if (ClaimRewardOnClick* me = self.Get()) me->IsRewarded = true;
    });
    return true;
}

void ClaimRewardOnClick::FadeBody() {
    Platform::SceneObject* body = _body.Get();
    if (!body) return;
    std::vector<Platform::Graphic*> graphics;
    body->GetComponentsInChildren(graphics);
    for (Platform::Graphic* graphic : graphics) {
        // Images and texts only: other graphics of the body keep their look.
        if (!dynamic_cast<Platform::Image*>(graphic) && !dynamic_cast<Platform::Text*>(graphic)) continue;
        if (!_pickWithAnimation) {
            graphic->color.a = 0.0f;
            continue;
        }
        Platform::DOFade(*graphic, 0.0f, PickDuration);
    }
    if (_pickWithAnimation) {
        Platform::Transform& node = body->GetTransform();
        // The step is added, not multiplied: a body at scale 1 grows to 1.3, one at 2 to 2.3.
        const Platform::Vector3 scale = node.LocalScale();
        Platform::DOScale(node, scale + Platform::Vector3(PickScaleUp), PickDuration);
    }
}

Platform::Task ClaimRewardOnClick::ClaimRoutine() {
    // Set before the first wait, so a second click during the delays returns here and starts no
    // second payment or load.
    if (IsClaimed) co_return;
    IsClaimed = true;
    Utilities::GameplaySugar::On(_rewardEffect);
    Utilities::GameplaySugar::On(_rawImage);
    Utilities::GameplaySugar::On(_popup);
    if (Platform::Text* popupLabel = _popupLabel.Get()) popupLabel->text = "+" + fmt::format("{0}", RequireLevel().Reward());
    FadeBody();
    co_await Platform::WaitSeconds{GrantDelay};
    if (FlyReward()) {
        // The coins land first; a flight that never credits (its delayed call cleared) is paid after
        // its time is over.
        const FlyingUISettings& flight = Utils::Detail::RequireCoreSettings().flyingUISettings;
        // Unscaled time keeps a changed time scale from stretching the limit. With a delay of 0.5
        // and a duration of 1.5 the wait gives up once 3 seconds have passed, the last one being
        // slack.
        const float limit = Platform::Time::UnscaledTime() + flight.updateMoneyDbDelay + flight.animationsDuration + 1.0f;
        co_await Platform::WaitUntil{[this, limit] { return IsRewarded || Platform::Time::UnscaledTime() > limit; }};
    }
    // Does nothing when the flight has credited; after a timeout or without a spawner this is the
    // call that pays.
    AddRewardToMoney();
    co_await Platform::WaitSeconds{Utils::Detail::RequireCoreSettings().loadNextSceneDelayForClaimButton};
    // The SceneLoading push that follows finds the reward paid.
    if (Core::SceneLoader* loader = Utilities::CommonLazyFacade::_sceneLoader())
        loader->LoadLevel(RequireLevel().GetNextSceneNumber());
}

}  // namespace Tessel
