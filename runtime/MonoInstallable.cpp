/*
 * Runs the three enable hooks in a fixed order for both base classes, with a flag gating the
 * middle one.
 */
#include "runtime/MonoInstallable.h"

namespace Kavo::Global::System {

void MonoInstallable::OnEnable() {
    OnPreEnable();
    if (!installedOnEnable) {
        OnFirstEnable();
        installedOnEnable = true;
    }
    // Not reached on an enable whose OnFirstEnable throws.
    OnLateEnable();
}

}  // namespace Kavo::Global::System

namespace Kavo::Global::Cache {

void ZellCacheInstallable::OnEnable() {
    OnPreEnable();
    if (!installedOnEnable) {
        OnFirstEnable();
        installedOnEnable = true;
    }
    OnLateEnable();
}

}  // namespace Kavo::Global::Cache
