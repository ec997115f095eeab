// The shared facades' members that point at the game flow's types.
#include "runtime/Facades.h"

#include "flow/GameProgressionDatabase.h"
#include "flow/GameStateMachine.h"
#include "flow/Level.h"
#include "flow/SceneLoader.h"

namespace Tessel::Utilities {

Core::GameStateMachine* CommonLazyFacade::_stateMachine() { return Lazy<Core::GameStateMachine>(); }

Databases::GameProgressionDatabase* CommonLazyFacade::_db() { return Lazy<Databases::GameProgressionDatabase>(); }

Core::SceneLoader* CommonLazyFacade::_sceneLoader() { return Lazy<Core::SceneLoader>(); }

Gameplay::Level* CommonGameplayFacade::_level() { return Found<Gameplay::Level>(); }

}  // namespace Tessel::Utilities
