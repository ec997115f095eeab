#pragma once
// Turns level numbers into scene names and leaves a level scene in an orderly way: it announces the
// SceneLoading state, waits the configured transition, clears the tweens and loads the new scene. A
// scene without a Level (the boot scene) is left at once. A loader loads at most one scene in its life;
// the next scene brings its own.
#include <string>

#include "platform/engine/Component.h"
#include "platform/tasks/Task.h"

namespace Tessel::Core {

class SceneLoader : public Platform::Component {
public:
    static constexpr const char* LessThanOneMessage =
        "You tried to load level with number less than 1! I wll load level 1";
    static constexpr const char* MoreThanCountMessage =
        "You tried to load level more than count of levels in game! I will load 1 level";

    // Set by the first LoadScene; never cleared.
    bool _isSceneLoading = false;

    // The active scene's name ("Level_3").
    static std::string CurrentSceneName();
    // Scenes in the build list minus the boot scene.
    static int CountOfLevelsInGame();

    // Starts leaving for `sceneName`; ignored while a load is under way. Throws NullReferenceException
    // when the CoreSettings record is missing.
    void LoadScene(const std::string& sceneName);
    // Loads levelScenePrefix + number; numbers below 1 or above CountOfLevelsInGame are logged as errors
    // and replaced by 1.
    void LoadLevel(int levelNumber);
    // Loads the active scene again.
    void ReloadCurrentScene();

    // Development aid: R reloads the current scene.
    void Update() override;

private:
    Platform::Task LoadingRoutine(std::string sceneName);
};

}  // namespace Tessel::Core
