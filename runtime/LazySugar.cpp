/*
 * Keeps settings access and error logging out of the FindLazy template's header.
 */
#include "runtime/LazySugar.h"

#include "platform/engine/Log.h"
#include "runtime/CoreSettings.h"

namespace Tessel::Utilities::Detail {

bool LazyRuntimeCreationEnabled() {
    return Tessel::Utils::Detail::RequireCoreSettings().lazyRuntimeCreationEnabled;
}

void ReportLazyDuplicates() {
    // Only logs: FindLazy still returns the first object found.
    Platform::Log::Error("There are more than 1 LazyCreating objects! Please, find the duplicates and remove them.");
}

}  // namespace Tessel::Utilities::Detail
