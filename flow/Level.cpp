/*
 * Derives a level's reward and successor from its own scene number and the core settings, and
 * parses level numbers out of scene names. Nothing is cached, so each call sees the current
 * settings and multiplier.
 */
#include "flow/Level.h"

#include <charconv>

#include "flow/SceneLoader.h"
#include "kit/utilities/DMath.h"
#include "platform/data/SceneManager.h"
#include "runtime/CoreSettings.h"

namespace Tessel::Gameplay {

bool Level::IsLast() const { return _sceneNumber == Core::SceneLoader::CountOfLevelsInGame(); }

float Level::Reward() {
    return Utils::Detail::RequireCoreSettings().winReward.GetRewardForCurrentLevel(-1) * RewardMultiplier.Value();
}

int Level::GetNextSceneNumber() const {
    // Only an exact match with the level count ends the sequence: with 10 levels, 9 gives 10,
    // while an unset -1 gives 0.
    if (_sceneNumber != Core::SceneLoader::CountOfLevelsInGame()) return _sceneNumber + 1;
    const Utils::CoreSettings& settings = Utils::Detail::RequireCoreSettings();
    if (!settings.scenesLooped) return _sceneNumber;
    return Utilities::DMath::RandomInt(settings.loopRangeLevel);
}

int Level::SceneNumberOf(const std::string& sceneName) {
    const std::size_t cut = sceneName.rfind('_');
    // The view is taken before substr because std::string::substr would return a temporary and
    // leave piece dangling.
    const std::string_view piece = cut == std::string::npos ? std::string_view(sceneName)
                                                            : std::string_view(sceneName).substr(cut + 1);
    int value = 0;
    const char* first = piece.data();
    const char* last = piece.data() + piece.size();
    auto [end, error] = std::from_chars(first, last, value);
    // The whole piece must be digits: "Level_12b" stops before the end and gives -1, as does
    // "Level_".
    if (error != std::errc() || end != last || piece.empty()) return -1;
    return value;
}

int Level::ActiveSceneNumber() { return SceneNumberOf(Platform::SceneManager::ActiveSceneName()); }

std::string Level::ActiveScenePath() { return Platform::SceneManager::ActiveScenePath(); }

}  // namespace Tessel::Gameplay
