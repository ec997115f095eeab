/*
 * Keeps one process-wide list of members, which add themselves as they are created. Every hub
 * works on that same list and prunes it whenever its own machine changes state. The list holds
 * handles, so it does not keep a member alive.
 */
#include "flow/Pausables.h"

#include <algorithm>

#include "runtime/LazySugar.h"

namespace Tessel::Core {

std::vector<Platform::Ref<PausablesMember>>& PausablesHub::_pausables() {
    static std::vector<Platform::Ref<PausablesMember>> list;
    return list;
}

void PausablesHub::AddPausable(PausablesMember* member) { _pausables().emplace_back(member); }

void PausablesHub::UpdatePausablesActivityAccordingToState() {
    // An entry goes when the member is destroyed or when its scene object is no longer alive.
    std::erase_if(_pausables(), [](const Platform::Ref<PausablesMember>& m) {
        const PausablesMember* member = m.Get();
        return member == nullptr || !Platform::IsAlive(member->GetSceneObject());
    });
}

void PausablesHub::OnEnable() {
    GameStateMachine* machine = Tessel::Utilities::LazySugar::FindLazy<GameStateMachine>();
    _gameStateMachine = machine;
    if (!machine) return;
    // The callback holds a handle, so a state change after the hub is destroyed does nothing.
    Platform::Ref<PausablesHub> self(this);
    machine->On<GameState>(
        [self] {
            if (PausablesHub* hub = self.Get()) hub->UpdatePausablesActivityAccordingToState();
        },
        GetSceneObject());
}

void PausablesMember::Awake() {
    if (PausablesHub* hub = Tessel::Utilities::LazySugar::FindLazy<PausablesHub>()) hub->AddPausable(this);
}

}  // namespace Tessel::Core
