/*
 * Passes the engine's quit callback on to FlushSaveDatabase, ignoring its result.
 */
#include "platform/save/SaveSystem.h"

#include "platform/save/SaveDatabase.h"

namespace Platform {

void SaveSystem::OnApplicationQuit() { FlushSaveDatabase(); }

}  // namespace Platform
