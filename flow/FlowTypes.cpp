/*
 * Describes the game flow's components and enums to the type registry in one pass, giving each a
 * name, its base class where one is declared, and its editable fields. GameStateMachineUser comes
 * ahead of the components that name it as their base. A field missing from these lists is not
 * registered here, so a new editable member needs an entry as well as its declaration.
 */
#include "flow/FlowTypes.h"

#include <limits>

#include "flow/DestroyOnPostgame.h"
#include "flow/GameProgressionDatabase.h"
#include "flow/GameStateActivityToggler.h"
#include "flow/GameStateEvents.h"
#include "flow/GameStateMachine.h"
#include "flow/GameStateMachineUser.h"
#include "flow/Level.h"
#include "flow/Pausables.h"
#include "flow/SwitchOff.h"
#include "platform/engine/TypeRegistry.h"

namespace Tessel::Core {
namespace {
// Delays are seconds; a negative one in data is a mistake, not "at once".
constexpr double kMaxDelay = std::numeric_limits<float>::max();
}  // namespace

void RegisterFlowTypes(Platform::TypeRegistry& reg) {
    reg.Enum<CommonGameState>("CommonGameState")
        .Value("None", CommonGameState::None)
        .Value("Awaiting", CommonGameState::Awaiting)
        .Value("Running", CommonGameState::Running);
    reg.Component<GameStateMachine>("GameStateMachine").Field("_startState", &GameStateMachine::_startState);

    // The common base of the state-driven components below; it derives from SmartScript, which the
    // runtime skeleton registers beforehand.
    reg.Component<GameStateMachineUser>("GameStateMachineUser").Base<Tessel::SmartScript>();
    reg.Component<Kavo::Source::Cars::GameStateEvents>("GameStateEvents").Base<GameStateMachineUser>();

    // Range belongs to the field named just before it, so it bounds _delay alone: 0 is allowed, -1
    // is not.
    reg.Component<GameStateActivityToggler>("GameStateActivityToggler")
        .Base<GameStateMachineUser>()
        .Field("_toggleToActive", &GameStateActivityToggler::_toggleToActive)
        .Field("_delay", &GameStateActivityToggler::_delay)
        .Range(0, kMaxDelay)
        .Field("_onRunning", &GameStateActivityToggler::_onRunning)
        .Field("_onWin", &GameStateActivityToggler::_onWin)
        .Field("_onLose", &GameStateActivityToggler::_onLose)
        .Field("_onGameFinish", &GameStateActivityToggler::_onGameFinish);

    // Names and enumerators are paired by hand: an enumerator added to SwitchOff::GameState has no
    // registered name until it gets a line here.
    reg.Enum<SwitchOff::GameState>("SwitchOff.GameState")
        .Value("Awaiting", SwitchOff::GameState::Awaiting)
        .Value("Running", SwitchOff::GameState::Running)
        .Value("Win", SwitchOff::GameState::Win)
        .Value("Lose", SwitchOff::GameState::Lose)
        .Value("GameFinish", SwitchOff::GameState::GameFinish);
    reg.Component<SwitchOff>("SwitchOff").Base<GameStateMachineUser>().Field("_on", &SwitchOff::_on);

    // The same bounds as the toggler's delay; the upper one is the largest float, because _delay
    // is a float, so in practice only negative values fall outside.
    reg.Component<DestroyOnPostgame>("DestroyOnPostgame")
        .Base<GameStateMachineUser>()
        .Field("_delay", &DestroyOnPostgame::_delay)
        .Range(0, kMaxDelay);

    reg.Component<PausablesHub>("PausablesHub");
    reg.Component<PausablesMember>("PausablesMember");

    // No fields are listed: the database's counters and money come from the player's saved data,
    // not from the scene.
    reg.Component<Databases::GameProgressionDatabase>("GameProgressionDatabase").Base<GameStateMachineUser>();
    reg.Component<Gameplay::Level>("Level").Base<GameStateMachineUser>().Field("_sceneNumber", &Gameplay::Level::_sceneNumber);
}

}  // namespace Tessel::Core
