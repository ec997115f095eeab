/*
 * Answers the moments of a race with vibration, effect objects and confetti. The state machine
 * users here act once inside the callback for their state and keep no progress of their own.
 * FastConfettiMaker is different: it runs a routine from OnEnable until its duration is over or
 * OnDisable stops it.
 */
#include "hud/feedback/LevelFeedback.h"

#include "flow/GameState.h"
#include "hud/feedback/Haptic.h"
#include "kit/pools/ScenePools.h"
#include "kit/utilities/DMath.h"
#include "kit/utilities/GameplaySugar.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/haptics/Haptics.h"
#include "runtime/Facades.h"

namespace Tessel {

void GearSwitchFeedback::Start() { _feedbacks = GetComponent<Platform::HapticFeedbackPlayer>(); }

void GearSwitchFeedback::OnGearSwitchState() {
    Core::GameStateMachine* machine = StateMachine();
    // The callback carries no data, so the details of the switch are read from the machine's
    // latest state. Without a machine, or with a state of another type, nothing plays.
    auto* state = machine ? dynamic_cast<Core::GearSwitchState*>(machine->Last()) : nullptr;
    if (!state || !state->IsPlayer) return;
    if (Platform::HapticFeedbackPlayer* feedbacks = _feedbacks.Get()) feedbacks->PlayFeedbacks();
    DHaptic::HapticLight("shift");
}

}  // namespace Tessel

namespace Kavo::Source::Cars {

// Destroys the whole object, and with it the other components on it.
void SpeedWindEffect::OnGameFinish() { Platform::Destroy(GetSceneObject()); }

}  // namespace Kavo::Source::Cars

void LevelEffects::OnGameWin() { Tessel::Utilities::GameplaySugar::On(_winEffect); }

void LevelEffects::OnGameLose() { Tessel::Utilities::GameplaySugar::On(_loseEffect); }

namespace Tessel {

void FastConfettiMaker::OnEnable() { _process = StartRoutine(Process()); }

// Each enabling begins a new routine with a new start time, so a maker that has finished can be
// used again by switching it off and on.
void FastConfettiMaker::OnDisable() { StopRoutine(_process); }

Platform::Task FastConfettiMaker::Process() {
    PoolHub* hub = Utilities::CommonLazyFacade::Lazy<PoolHub>();
    _timeOfStart = Platform::Time::TimeSeconds();
    _canUpdate = true;
    // Ends the routine until the next enabling, with one error. If both are missing, the vfx is
    // the one named.
    if (!hub || !vfx) {
        Platform::Log::Error("FastConfettiMaker on '{0}': {1}", GetSceneObject()->Path(),
                             vfx ? "no PoolHub in the scene" : "no vfx pool type is set");
        co_return;
    }
    while (_canUpdate) {
        const Platform::Vector3 offset{Utilities::DMath::Random(-_spawnRange, _spawnRange),
                                       Utilities::DMath::Random(-_spawnRange, _spawnRange),
                                       Utilities::DMath::Random(-_spawnRange, _spawnRange)};
        Platform::Transform& self = GetSceneObject()->GetTransform();
        Platform::SceneObject* spawned = hub->Spawn(vfx, self.Position() + offset);
        if (spawned && _spawnAsChildren) spawned->GetTransform().SetParent(&self, true);
        ++_spawns;
        // Tested after the spawn, and with a strict comparison. With a duration of 1 s, a delay of
        // 0.25 s and exact timing, spawns come at 0, 0.25 and so on up to 1.25 s: six in all.
        if (_duration > 0 && Platform::Time::TimeSeconds() - _timeOfStart > _duration) {
            _canUpdate = false;
            co_return;
        }
        co_await Platform::WaitSeconds{_spawnDelay};
    }
}

}  // namespace Tessel
