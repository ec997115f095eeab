#pragma once
// The win window's claim button: plays a short pick-up, adds the level reward to the money and goes on
// to the next level. With a coin spawner in the scene the reward flies as coins from the button to the
// money counter, and the flight adds it; the next level follows once it is added. Leaving the level any
// other way after the window opened still pays the reward, once.
#include "kit/ui/ButtonListener.h"
#include "platform/engine/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/UI.h"  // Required for: the popup's Text label

namespace Tessel {

class ClaimRewardOnClick : public UI::ButtonListener {
public:
    // Seconds of the fade and the scale-up of the body when picking with animation.
    static constexpr float PickDuration = 0.5f;
    // Scale added to the body's current uniform scale when picking with animation.
    static constexpr float PickScaleUp = 0.3f;
    // Seconds between the claim and the money grant.
    static constexpr float GrantDelay = 0.3f;

    Platform::Ref<Platform::SceneObject> _body;  // the button's visual body, faded out on claim
    Platform::Ref<Platform::SceneObject> _rewardEffect;
    bool _pickWithAnimation = false;
    Platform::Ref<Platform::Text> _popupLabel;  // shows "+<reward>"
    Platform::Ref<Platform::SceneObject> _popup;
    Platform::Ref<Platform::SceneObject> _rawImage;
    // The reward has been added to the money.
    bool IsRewarded = false;
    // The claim button was used.
    bool IsClaimed = false;

    // First activation (the window opened): leaving the level from now on pays a reward not yet paid.
    void Awake() override;
    // Runs the claim once.
    void OnClick() override;
    // Adds the level's Reward to the money (saved at once), unless it was added already; a reward
    // still flying is added now. Throws NullReferenceException "Level" outside a level scene.
    void AddRewardToMoney();
    // The coin flight carrying the reward (0: none started).
    int RewardFlight() const { return _flight; }

private:
    // Starts the coin flight carrying the reward; false when the scene has no coin spawner.
    bool FlyReward();
    int _flight = 0;
    Platform::Task ClaimRoutine();
    void FadeBody();
};

}  // namespace Tessel
