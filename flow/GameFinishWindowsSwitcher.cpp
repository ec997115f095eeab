#include "flow/GameFinishWindowsSwitcher.h"

#include "kit/ui/UISettings.h"
#include "kit/utilities/GameplaySugar.h"

namespace Tessel::UI {
namespace {

// The open delays of the UISettings record; its defaults when the record is missing (the loader has
// said why).
const UISettings& Delays() {
    static const UISettings defaults;
    const UISettings* settings = UISettings::Instance();
    return settings ? *settings : defaults;
}

}  // namespace

void GameFinishWindowsSwitcher::OnEnable() {
    Utilities::GameplaySugar::Off(_winWindow);
    Utilities::GameplaySugar::Off(_loseWindow);
    Core::GameStateMachine* machine = StateMachine();
    if (!machine) return;
    Platform::Ref<GameFinishWindowsSwitcher> self(this);
    machine->On<Core::WinState>([self] {
        if (GameFinishWindowsSwitcher* me = self.Get())
            Utilities::GameplaySugar::On(me->_winWindow, Delays().winWindowOpenDelay);
    });
    machine->On<Core::LoseState>([self] {
        if (GameFinishWindowsSwitcher* me = self.Get())
            Utilities::GameplaySugar::On(me->_loseWindow, Delays().loseWindowOpenDelay);
    });
}

}  // namespace Tessel::UI
