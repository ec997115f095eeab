#include "samples/ai/AIBase.h"

#include "kit/health/UnitHasher.h"
#include "platform/engine/Time.h"
#include "runtime/LazySugar.h"
#include "samples/ai/GeneralAISettings.h"

namespace Tessel {

void AIBase::Awake() {
    Core::GameStateMachineUser::Awake();
    _stateLabel.Create(*GetSceneObject());
    _hasher = Utilities::LazySugar::FindLazy<UnitHasher>();
    InitStateMachine();
}

void AIBase::Update() {
    if (!::AI::GeneralAISettings::Current().isAIEnabled || !_fsm) return;
    _fsm->Tick();
    if (_stateLabel.Exists()) {
        // The extra text is asked for only while the label is seen, so hidden labels cost nothing.
        if (FsmDebugLabel::ShouldShow()) _stateLabel.Refresh(*_fsm, GetAdditionalFsmDebugInfo());
        else _stateLabel.Refresh(*_fsm, {});
    }
    if (_tickDelay < 0) {
        Tick();
        return;
    }
    const float now = Platform::Time::TimeSeconds();
    if (now > _timeOfNextTick) {
        Tick();
        _timeOfNextTick = now + _tickDelay;
    }
}

void AIBase::OnGameFinish() { SetEnabled(false); }

}  // namespace Tessel
