/*
 * Resumes the last level from the boot scene, hides an object from players past a level count,
 * shows a fade-out after a scene change is announced and credits money. The first two act once, at
 * creation or start, while the fade-out waits for a state event and the money for a call to Give.
 * A facade lookup that yields null is tolerated throughout.
 */
#include "flow/LevelLoaders.h"

#include "flow/GameProgressionDatabase.h"
#include "flow/GameStateMachine.h"
#include "flow/SceneLoader.h"
#include "kit/utilities/GameplaySugar.h"
#include "platform/save/SaveStore.h"
#include "runtime/CoreSettings.h"
#include "runtime/Facades.h"

namespace Tessel::Gameplay {

void LastLevelSceneLoader::Start() {
    Databases::GameProgressionDatabase* db = Utilities::CommonLazyFacade::_db();
    // Without a database the number comes straight from the store, with level 1 as the fallback.
    const int last = db ? db->LastSceneNumber.Value()
                        : Platform::SaveStore::Load<int>(Databases::GameProgressionDatabase::LastSceneNumberKey, 1);
    if (Core::SceneLoader* loader = Utilities::CommonLazyFacade::_sceneLoader()) loader->LoadLevel(last);
}

}  // namespace Tessel::Gameplay

namespace Tessel {

void Gameplay::ShowForNewPlayers::Awake() {
    const int passed = Platform::SaveStore::Load<int>(Databases::GameProgressionDatabase::PassedLevelsKey, 0);
    // With the default limit of 1, a count of 0 keeps the object and a count of 1 already switches
    // it off.
    if (passed >= _untilLevelsPassed) GetSceneObject()->SetActive(false);
}

void SceneTransitionAnimations::Start() {
    Core::GameStateMachine* machine = Utilities::CommonLazyFacade::_stateMachine();
    if (!machine) return;
    // The subscription outlives this component (the machine has no unsubscribe): go through a handle.
    Platform::Ref<SceneTransitionAnimations> self(this);
    machine->On<Core::SceneLoading>(
        [self] {
            SceneTransitionAnimations* me = self.Get();
            if (!me) return;
            const float delay = Utils::Detail::RequireCoreSettings().veryFirstNextLevelLoadDelay;
            Utilities::GameplaySugar::On(me->_fadeOut.Get(), delay);
        },
        GetSceneObject());
}

void GiveMeMoney::Give() {
    if (Databases::GameProgressionDatabase* db = Utilities::CommonLazyFacade::_db()) db->AddMoney(_howMuch);
}

}  // namespace Tessel
