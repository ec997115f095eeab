#pragma once
// Small scene components around level loading: the boot scene's resume of the last level, the fade-out
// shown while a level is left, and a developer's money tap.
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "runtime/SmartScript.h"

namespace Tessel::Gameplay {

// In the boot scene: when the scene starts, loads the level scene started last (LastSceneNumber).
class LastLevelSceneLoader : public Platform::Component {
public:
    void Start() override;
};

// Keeps its object (a first-race tutorial) only for a player who has passed fewer than
// `_untilLevelsPassed` levels; for everyone else the object is switched off when it is created.
class ShowForNewPlayers : public Platform::Component {
public:
    int _untilLevelsPassed = 1;

    void Awake() override;
};

}  // namespace Tessel::Gameplay

namespace Tessel {

// Shows _fadeOut, veryFirstNextLevelLoadDelay seconds of unscaled time after the scene's machine
// enters SceneLoading. A missing object is tolerated.
class SceneTransitionAnimations : public SmartScript {
public:
    Platform::Ref<Platform::SceneObject> _fadeOut;

    // Subscribes to the scene-loading state of the scene's machine.
    void Start() override;
};

// A developer's money tap: Give() adds _howMuch to the player's money (wired to a dev-only button of
// a sample scene, never to a level).
class GiveMeMoney : public Platform::Component {
public:
    float _howMuch = 0.0f;

    // Adds _howMuch to the progression database's money (saved at once); nothing without a database.
    void Give();
};

}  // namespace Tessel
