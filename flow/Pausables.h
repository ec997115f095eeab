#pragma once
// A registry of pausable scene members, shared by every hub of the process. On each state change a
// hub drops the members that are gone; members of an unloaded scene leave at the next change.
#include <vector>

#include "flow/GameStateMachine.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Tessel::Core {

class PausablesMember;

class PausablesHub : public Platform::Component {
public:
    // Appends `member` to the shared list.
    void AddPausable(PausablesMember* member);
    // Drops every member that is gone from the shared list; changes nothing else.
    void UpdatePausablesActivityAccordingToState();
    // The shared list, in registration order; entries read null once their member is destroyed.
    static const std::vector<Platform::Ref<PausablesMember>>& Pausables() { return _pausables(); }

    // Finds the scene's machine and listens to every state change, with this hub's object as owner.
    void OnEnable() override;

protected:
    Platform::Ref<GameStateMachine> _gameStateMachine;

private:
    static std::vector<Platform::Ref<PausablesMember>>& _pausables();
};

class PausablesMember : public Platform::Component {
public:
    // Creation: registers with the scene's hub (created when missing).
    void Awake() override;
};

}  // namespace Tessel::Core
