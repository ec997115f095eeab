/*
 * Returns the loaded settings by reference and throws when there are none, so callers need no null
 * check.
 */
#include "runtime/CoreSettings.h"

#include "platform/engine/Errors.h"

namespace Tessel::Utils::Detail {

const CoreSettings& RequireCoreSettings() {
    const CoreSettings* core = CoreSettings::Instance();
    if (!core)
        throw Platform::NullReferenceException(
            "CoreSettings: no settings record at resources/CoreSettings.json in the data directory");
    return *core;
}

}  // namespace Tessel::Utils::Detail
