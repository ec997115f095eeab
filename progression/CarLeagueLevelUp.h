#pragma once
// Advances the league progress after each won race.
#include "flow/GameStateMachineUser.h"

namespace Kavo::Source::Cars {

class CarLeagueLevelUp : public Tessel::Core::GameStateMachineUser {
public:
    // CarProgression::UpCurrentLeague().
    void OnGameWin() override;
};

}  // namespace Kavo::Source::Cars
