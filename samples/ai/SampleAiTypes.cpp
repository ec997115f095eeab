/*
 * Describes the sample AI's settings record and components to the type registry, tying each field
 * name to a member pointer and each derived AI to its base, so _tickDelay is listed once, on
 * AIBase, and not again for SampleAI.
 */
#include "samples/ai/SampleAiTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "samples/ai/AIBase.h"
#include "samples/ai/GeneralAISettings.h"
#include "samples/ai/SampleAI.h"

namespace Tessel {

void RegisterSampleAiTypes(Platform::TypeRegistry& reg) {
    reg.Record<::AI::GeneralAISettings>("GeneralAISettings")
        .Field("isAIEnabled", &::AI::GeneralAISettings::isAIEnabled)
        .Field("fsmDebugEnabled", &::AI::GeneralAISettings::fsmDebugEnabled)
        .Field("debugCanvasTemplate", &::AI::GeneralAISettings::debugCanvasTemplate)
        .Field("stuckSpeed", &::AI::GeneralAISettings::stuckSpeed)
        .Field("farAwayCheckDelay", &::AI::GeneralAISettings::farAwayCheckDelay);
    // AIBase is abstract, as InitStateMachine is pure virtual, so this entry can only serve as a
    // base.
    reg.Component<AIBase>("AIBase")
        .Base<Core::GameStateMachineUser>()
        .Field("_tickDelay", &AIBase::_tickDelay);
    reg.Component<SampleAI>("SampleAI").Base<AIBase>();
    reg.Component<Samples>("Samples");
}

}  // namespace Tessel
