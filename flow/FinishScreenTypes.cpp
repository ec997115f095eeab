/*
 * Describes the finish-screen components to the type registry: the name each goes by, its base
 * class and the fields that data may set. State that changes during play stays out of the field
 * lists. The switcher's base, GameStateMachineUser, is registered by RegisterFlowTypes.
 */
#include "flow/FinishScreenTypes.h"

#include "flow/ClaimRewardOnClick.h"
#include "flow/FinishScreen.h"
#include "flow/GameFinishWindowsSwitcher.h"
#include "flow/LevelLabels.h"
#include "platform/engine/TypeRegistry.h"

namespace Tessel::UI {

void RegisterFinishScreenTypes(Platform::TypeRegistry& reg) {
    // Was and _isClaimClickMissed are run-time state, not data.
    reg.Component<FinishScreenSceneLoader>("FinishScreenSceneLoader")
        .Base<ButtonListener>()
        .Field("_isButton", &FinishScreenSceneLoader::_isButton);
    // These two differ from their base only in LoadScene, so they list no fields of their own.
    reg.Component<GoNextLevelOnClick>("GoNextLevelOnClick").Base<FinishScreenSceneLoader>();
    reg.Component<ReloadCurrentLevelOnClick>("ReloadCurrentLevelOnClick").Base<FinishScreenSceneLoader>();
    // The next two derive from ButtonListener directly: they have neither the Was latch nor the
    // tap-anywhere mode, and each click asks for a load.
    reg.Component<GoRecentLevelOnClick>("GoRecentLevelOnClick").Base<ButtonListener>();
    reg.Component<LoadLevelOnClick>("LoadLevelOnClick")
        .Base<ButtonListener>()
        .Field("levelNumber", &LoadLevelOnClick::levelNumber);

    // IsRewarded, IsClaimed and _flight are left out as run-time state; a scene that preset
    // IsRewarded would suppress the payment. AddRewardToMoney is registered by name as well, and
    // its latch keeps an extra call from paying again.
    reg.Component<ClaimRewardOnClick>("ClaimRewardOnClick")
        .Base<ButtonListener>()
        .Field("_body", &ClaimRewardOnClick::_body)
        .Field("_rewardEffect", &ClaimRewardOnClick::_rewardEffect)
        .Field("_pickWithAnimation", &ClaimRewardOnClick::_pickWithAnimation)
        .Field("_popupLabel", &ClaimRewardOnClick::_popupLabel)
        .Field("_popup", &ClaimRewardOnClick::_popup)
        .Field("_rawImage", &ClaimRewardOnClick::_rawImage)
        .Method("AddRewardToMoney", &ClaimRewardOnClick::AddRewardToMoney);

    reg.Component<GameFinishWindowsSwitcher>("GameFinishWindowsSwitcher")
        .Base<Core::GameStateMachineUser>()
        .Field("_winWindow", &GameFinishWindowsSwitcher::_winWindow)
        .Field("_loseWindow", &GameFinishWindowsSwitcher::_loseWindow);

    reg.Component<LevelRewardLabel>("LevelRewardLabel")
        .Base<TrackableValueUI<float>>()
        .Field("_preText", &LevelRewardLabel::_preText);
    reg.Component<LevelMultiplierLabel>("LevelMultiplierLabel").Base<TrackableValueUI<float>>();
    reg.Component<MoneyLabel>("MoneyLabel")
        .Base<TrackableValueUI<float>>()
        .Field("_useDollarPostfix", &MoneyLabel::_useDollarPostfix);
    // Unlike the three labels above, this one is not built on TrackableValueUI<float>.
    reg.Component<LevelLabel>("LevelLabel").Base<LabelBase>();
}

}  // namespace Tessel::UI
