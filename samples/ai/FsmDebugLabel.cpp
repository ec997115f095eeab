/*
 * Create makes the label from a template, and Refresh then keeps its visibility and text in step
 * with the state machine. The handles _root and _text are set together, only after the template
 * proved to hold a text, so a failed Create leaves nothing for Refresh to work on. Refresh
 * remembers the state and extra text it last wrote and skips the rewrite while neither has
 * changed.
 */
#include "samples/ai/FsmDebugLabel.h"

#include <typeinfo>

#include "platform/data/Data.h"  // Required for: Instantiate
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/DevOverlay.h"  // Required for: labels follow the overlay's visibility
#include "platform/render/WorldText.h"   // Required for: the label
#include "runtime/SmartScript.h"         // Required for: Detail::FullTypeName
#include "samples/ai/GeneralAISettings.h"
#include "samples/ai/StateMachine.h"

namespace Tessel {

void FsmDebugLabel::Create(Platform::SceneObject& owner) {
    const ::AI::GeneralAISettings& settings = ::AI::GeneralAISettings::Current();
    if (!settings.fsmDebugEnabled) return;
    Platform::SceneObject* root = nullptr;
    try {
        root = Platform::Instantiate(settings.debugCanvasTemplate, &owner.GetTransform());
    } catch (const Platform::DataError& e) {
        Platform::Log::Error("{0}: no state label: {1}", owner.Path(), e.what());
        return;
    }
    root->GetTransform().SetLocalPosition(Platform::Vectors::Zero);
    Platform::WorldText* text = root->GetComponentInChildren<Platform::WorldText>(true);
    if (!text) {
        Platform::Log::Error("{0}: no state label: template '{1}' holds no text", owner.Path(), settings.debugCanvasTemplate);
        // The instance already hangs below the owner, so it is destroyed here rather than left
        // there with no handle to it.
        Platform::Destroy(root);
        return;
    }
    _root = root;
    _text = text;
    root->SetActive(ShouldShow());
}

bool FsmDebugLabel::ShouldShow() {
    const Platform::Engine* engine = Platform::Engine::Current();
    const auto* overlay = engine ? engine->GetSystem<Platform::DevOverlay>() : nullptr;
    // With no current engine the overlay is null as well, so labels count as visible.
    return overlay == nullptr || overlay->Visible();
}

void FsmDebugLabel::Refresh(const StateMachine& fsm, std::string_view extra) {
    Platform::SceneObject* root = _root.Get();
    Platform::WorldText* text = _text.Get();
    if (!root || !text) return;
    const bool show = ShouldShow();
    if (root->ActiveSelf() != show) root->SetActive(show);
    // Returning before the remembered values are touched means that a state change made while
    // hidden is still noticed when the label shows again.
    if (!show) return;
    const AIState* state = fsm.CurrentState();
    // Before the first write the remembered state is null and the extra text empty, which would
    // match a machine without a state; the last test lets that case through, so the template's own
    // text is replaced.
    if (state == _shownState && extra == _shownExtra && !_written.empty()) return;
    _shownState = state;
    _shownExtra.assign(extra);
    _written = state ? StateName(*state) : std::string();
    _written += extra;
    text->text = _written;
}

std::string FsmDebugLabel::StateName(const AIState& state) {
    if (!state.Commentary().empty()) return state.Commentary();
    // The C++ form of a dotted type name: the last part after "::".
    std::string full = Tessel::Detail::FullTypeName(typeid(state));
    const std::size_t cut = full.rfind("::");
    // Skips the two colons: Tessel::AI::Hunter::MoveTowardsTargetState becomes
    // MoveTowardsTargetState.
    return cut == std::string::npos ? full : full.substr(cut + 2);
}

}  // namespace Tessel
