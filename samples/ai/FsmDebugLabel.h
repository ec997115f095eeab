#pragma once
// The text above an AI that names its current state: an instance of the settings' debug template
// (an object with a world-space text) made a child of the AI, shown while the developer overlay is (always, in hosts without one).
// Its text is rewritten only when the state or the extra information changes.
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"

class AIState;
class StateMachine;
namespace Platform {
class WorldText;
}

namespace Tessel {

class FsmDebugLabel {
public:
    // Builds the label under `owner` at local position zero when the settings ask for it. A missing
    // template or one without a text label logs an error naming the owner and leaves no label.
    void Create(Platform::SceneObject& owner);
    bool Exists() const { return static_cast<bool>(_root); }
    // Whether labels are to be seen now (the overlay shows, or there is no overlay).
    static bool ShouldShow();
    // Shows or hides the label, and when shown writes the state's name followed by `extra`.
    void Refresh(const StateMachine& fsm, std::string_view extra);
    // The label's text as last written.
    const std::string& CurrentText() const { return _written; }

    // The state's commentary, or the last part of its C++ type name when it has none.
    static std::string StateName(const AIState& state);

private:
    Platform::Ref<Platform::SceneObject> _root;
    Platform::Ref<Platform::WorldText> _text;
    const AIState* _shownState = nullptr;
    std::string _shownExtra;
    std::string _written;
};

}  // namespace Tessel
