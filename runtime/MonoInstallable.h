#pragma once
// A first-enable hook for any component: OnFirstEnable runs on the first enable that completes,
// OnPreEnable and OnLateEnable around it on every enable.
#include "platform/engine/Component.h"
#include "runtime/ZellCache.h"

namespace Kavo::Global::System {

class MonoInstallable : public Platform::Component {
public:
    // Set once OnFirstEnable has returned; a throwing OnFirstEnable leaves it false and the next
    // enable tries again.
    bool installedOnEnable = false;

    // Subclasses use the three hooks instead.
    void OnEnable() final;

protected:
    virtual void OnPreEnable() {}
    virtual void OnLateEnable() {}
    virtual void OnFirstEnable() = 0;
};

}  // namespace Kavo::Global::System

namespace Kavo::Global::Cache {

// The same hook over ZellCache.
class ZellCacheInstallable : public ZellCache {
public:
    bool installedOnEnable = false;

    void OnEnable() final;

protected:
    virtual void OnPreEnable() {}
    virtual void OnLateEnable() {}
    virtual void OnFirstEnable() = 0;
};

}  // namespace Kavo::Global::Cache
