#pragma once
// Feedback of the race's moments: the vibration and feedback sequence on the player's gear switches,
// the wind effect that leaves when the race is decided, the win and lose effects, and confetti.
#include "flow/GameStateMachineUser.h"
#include "platform/engine/Object.h"
#include "platform/tasks/Task.h"

namespace Platform {
class HapticFeedbackPlayer;
}
namespace Tessel {
class PoolType;
}

namespace Tessel {

// On each gear switch of the player's car (opponent switches give nothing): plays the feedback
// sequence on its own object and one light vibration.
class GearSwitchFeedback : public Core::GameStateMachineUser {
public:
    Platform::Ref<Platform::HapticFeedbackPlayer> _feedbacks;

    // Finds the feedback-sequence player on its own object (none: the vibration alone plays).
    void Start() override;
    void OnGearSwitchState() override;
};

}  // namespace Tessel

namespace Kavo::Source::Cars {

// On a wind effect's object: the effect goes when the race is decided.
class SpeedWindEffect : public Tessel::Core::GameStateMachineUser {
public:
    void OnGameFinish() override;
};

}  // namespace Kavo::Source::Cars

// Switches the win effect on when the level is won and the lose effect when it is lost.
class LevelEffects : public Tessel::Core::GameStateMachineUser {
public:
    Platform::Ref<Platform::SceneObject> _winEffect;
    Platform::Ref<Platform::SceneObject> _loseEffect;

    void OnGameWin() override;
    void OnGameLose() override;
};

namespace Tessel {

// While enabled, spawns `vfx` from the scene's PoolHub around its object every `_spawnDelay` seconds
// (game time), for `_duration` seconds or, with 0 or less, until disabled. At least one spawn per
// enabling.
class FastConfettiMaker : public Platform::Component {
public:
    PoolType* vfx = nullptr;
    float _spawnDelay = 0.25f;
    float _spawnRange = 1;  // half-size of the cube around the object where spawns land
    float _duration = -1;
    // Each spawn becomes a child of this object (keeping where it landed), so effects ride along with
    // a maker on a moving camera; the pool takes them back as usual.
    bool _spawnAsChildren = false;
    float _timeOfStart = 0;
    bool _canUpdate = true;

    void OnEnable() override;
    void OnDisable() override;
    // Spawns made since the component was created.
    int SpawnCount() const { return _spawns; }

private:
    Platform::Task Process();
    Platform::RoutineHandle _process;
    int _spawns = 0;
};

}  // namespace Tessel
