/*
 * Describes the level components and the finish results to the type registry under text names.
 * Each entry pairs a string with a C++ member, so data that names a type, field or method depends
 * on these strings staying as they are. Base links a component to the type it derives from.
 */
#include "flow/LevelTypes.h"

#include "flow/Analytics.h"
#include "flow/LevelLoaders.h"
#include "flow/SceneLoader.h"
#include "platform/engine/TypeRegistry.h"

namespace Tessel::Core {

void RegisterLevelTypes(Platform::TypeRegistry& reg) {
    reg.Component<SceneLoader>("SceneLoader")
        .Method("ReloadCurrentScene", &SceneLoader::ReloadCurrentScene);
    reg.Component<Gameplay::LastLevelSceneLoader>("LastLevelSceneLoader");
    // A limit of 0 is allowed and hides the object from everyone, since a passed count of 0
    // already meets it.
    reg.Component<Gameplay::ShowForNewPlayers>("ShowForNewPlayers")
        .Field("_untilLevelsPassed", &Gameplay::ShowForNewPlayers::_untilLevelsPassed).Range(0, 1000000);
    reg.Component<SceneTransitionAnimations>("SceneTransitionAnimations")
        .Base<SmartScript>()
        .Field("_fadeOut", &SceneTransitionAnimations::_fadeOut);
    reg.Component<GiveMeMoney>("GiveMeMoney").Field("_howMuch", &GiveMeMoney::_howMuch).Method("Give", &GiveMeMoney::Give);

    reg.Enum<LevelFinishedResult>("LevelFinishedResult")
        .Value("win", LevelFinishedResult::win)
        .Value("lose", LevelFinishedResult::lose)
        .Value("manual_restart", LevelFinishedResult::manual_restart);
    reg.Component<Analytics>("Analytics").Base<GameStateMachineUser>();
    reg.Component<PlayTimeCounter>("PlayTimeCounter");
}

}  // namespace Tessel::Core
