/*
 * Win and loss both end in the engine's delayed Destroy.
 */
#include "flow/DestroyOnPostgame.h"

#include "platform/engine/Engine.h"

namespace Tessel {

void DestroyOnPostgame::DestroySelf() { Platform::Destroy(GetSceneObject(), _delay); }

}  // namespace Tessel
