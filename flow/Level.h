#pragma once
// Marks a scene as a level and knows its scene number. One per level scene; the boot scene has none.
// The progression database stores the number when the scene starts.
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
};

}  // namespace Tessel::Gameplay
