#pragma once
// Registration of the finish-screen components (level-loading buttons and taps, the reward claim, the
// window switcher, the level labels) with the type registry, so scenes can place them.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::UI {

// Registers FinishScreenSceneLoader, GoNextLevelOnClick, ReloadCurrentLevelOnClick, GoRecentLevelOnClick,
// LoadLevelOnClick, ClaimRewardOnClick, GameFinishWindowsSwitcher, LevelRewardLabel, LevelMultiplierLabel,
// MoneyLabel and LevelLabel. Call once per executable, after RegisterKitUiTypes.
void RegisterFinishScreenTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::UI
