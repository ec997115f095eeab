#pragma once
// Marks a scene as a level and knows its scene number, its reward and the scene that follows it. One
// per level scene; the boot scene has none. The progression database stores the number when the scene
// starts.
#include <string>

#include "flow/GameStateMachineUser.h"
#include "flow/TrackableValue.h"

namespace Tessel::Gameplay {

class Level : public Core::GameStateMachineUser {
public:
    // The scene's level number, set in the scene data; -1 for a scene that is not a level.
    int _sceneNumber = -1;
    // Factor of the level reward; 1 unless a bonus raises it.
    Common::TrackableValue<float> RewardMultiplier{1.0f};

    int SceneNumber() const { return _sceneNumber; }
    // True on the last level scene of the build list.
    bool IsLast() const;
    // The core settings' reward for the current PassedLevels times RewardMultiplier. Throws
    // NullReferenceException when the CoreSettings record is missing.
    float Reward();
    // The scene after this one: the next number; on the last scene the same one again, or, with
    // scenesLooped, a random number of loopRangeLevel (ends truncated, draw rounded half to even).
    int GetNextSceneNumber() const;

    // The active scene's name split at '_', its last piece read as a decimal int; -1 when it is not one.
    static int ActiveSceneNumber();
    // The active scene's path ("scenes/Level_3.json").
    static std::string ActiveScenePath();
    // What ActiveSceneNumber reads from a scene name ("Level_12" -> 12, "Boot" -> -1).
    static int SceneNumberOf(const std::string& sceneName);
};

}  // namespace Tessel::Gameplay
