#include "flow/FinishScreen.h"

#include "flow/ClaimRewardOnClick.h"
#include "flow/GameProgressionDatabase.h"
#include "flow/Level.h"
#include "flow/SceneLoader.h"
#include "kit/input/DInput.h"
#include "platform/engine/Errors.h"
#include "platform/save/SaveStore.h"
#include "runtime/Facades.h"
#include "runtime/LazySugar.h"

namespace Tessel {

void FinishScreenSceneLoader::OnEnable() {
    // A tap-anywhere loader needs no button; a button loader without one fails as any listener does.
    _listening = _isButton || GetComponent<UI::DButton>() != nullptr;
    if (_listening) ButtonListener::OnEnable();
}

void FinishScreenSceneLoader::OnDisable() {
    if (_listening) ButtonListener::OnDisable();
    _listening = false;
}

void FinishScreenSceneLoader::Update() {
    // A touch counts as much as a click: the window host passes real touches, not mouse copies of them.
    if (!_isButton && Utilities::DInput::IsPointerReleased()) OnClick();
}

void FinishScreenSceneLoader::OnClick() {
    if (Was) return;
    Was = true;
    ClaimRewardOnClick* claim = Platform::FindObjectOfType<ClaimRewardOnClick>();
    if (claim && claim->IsClaimed && !_isClaimClickMissed) {
        // The claim goes on to the next level by itself; this tap was the claim's own.
        Was = false;
        _isClaimClickMissed = true;
        return;
    }
    LoadScene();
}

}  // namespace Tessel

namespace Tessel::UI {

void GoNextLevelOnClick::LoadScene() {
    Gameplay::Level* level = Utilities::CommonGameplayFacade::_level();
    if (!level) throw Platform::NullReferenceException("Level");
    if (Core::SceneLoader* loader = Utilities::CommonLazyFacade::_sceneLoader())
        loader->LoadLevel(level->GetNextSceneNumber());
}

void ReloadCurrentLevelOnClick::LoadScene() {
    if (Core::SceneLoader* loader = Utilities::LazySugar::FindLazy<Core::SceneLoader>())
        loader->LoadScene(Core::SceneLoader::CurrentSceneName());
}

void GoRecentLevelOnClick::OnClick() {
    Databases::GameProgressionDatabase* db = Utilities::CommonLazyFacade::_db();
    const int last = db ? db->LastSceneNumber.Value()
                        : Platform::SaveStore::Load<int>(Databases::GameProgressionDatabase::LastSceneNumberKey, 1);
    if (Core::SceneLoader* loader = Utilities::CommonLazyFacade::_sceneLoader()) loader->LoadLevel(last);
}

void LoadLevelOnClick::OnClick() {
    if (Core::SceneLoader* loader = Utilities::CommonLazyFacade::_sceneLoader()) loader->LoadLevel(levelNumber);
}

}  // namespace Tessel::UI
