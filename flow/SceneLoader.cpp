#include "flow/SceneLoader.h"

#include "flow/GameStateMachine.h"
#include "flow/Level.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"
#include "runtime/CoreSettings.h"
#include "runtime/Facades.h"

namespace Tessel::Core {

std::string SceneLoader::CurrentSceneName() { return Platform::SceneManager::ActiveSceneName(); }

int SceneLoader::CountOfLevelsInGame() { return Platform::SceneManager::SceneCount() - 1; }

void SceneLoader::LoadScene(const std::string& sceneName) {
    if (_isSceneLoading) return;
    _isSceneLoading = true;
    LoadingRoutine(sceneName);
}

void SceneLoader::LoadLevel(int levelNumber) {
    if (levelNumber <= 0) {
        Platform::Log::Error("{0}", LessThanOneMessage);
        levelNumber = 1;
    }
    if (levelNumber > CountOfLevelsInGame()) {
        Platform::Log::Error("{0}", MoreThanCountMessage);
        levelNumber = 1;
    }
    LoadScene(Utils::Detail::RequireCoreSettings().levelScenePrefix + std::to_string(levelNumber));
}

void SceneLoader::ReloadCurrentScene() { LoadScene(CurrentSceneName()); }

void SceneLoader::Update() {
    if (Platform::Input::GetKeyDown(Platform::KeyCode::R)) LoadScene(CurrentSceneName());
}

Platform::Task SceneLoader::LoadingRoutine(std::string sceneName) {
    // Outside a level (the boot scene, a menu) there is no flow to close: leave at once.
    if (!Utilities::CommonGameplayFacade::_level()) {
        Platform::SceneManager::LoadScene(sceneName);
        co_return;
    }
    // Read once: the record in use may be replaced while the routine waits.
    const Utils::CoreSettings& settings = Utils::Detail::RequireCoreSettings();
    const float firstDelay = settings.veryFirstNextLevelLoadDelay;
    const float transition = settings.levelTransitionDuration;
    const bool clearTweens = settings.clearTweensOnSceneExit;
    // Its subscribers run now: postgame hooks, the reward not yet paid, the fade-out.
    if (GameStateMachine* machine = Utilities::CommonLazyFacade::_stateMachine()) machine->Push<SceneLoading>();
    if (firstDelay > 0) co_await Platform::WaitSeconds{firstDelay};
    if (transition > 0) co_await Platform::WaitSeconds{transition};
    if (clearTweens) Platform::Tweens::Clear();
    Platform::SceneManager::LoadScene(sceneName);
}

}  // namespace Tessel::Core
