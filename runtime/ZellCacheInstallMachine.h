#pragma once
// The installer: on its object's first enable it initialises that object's dispatched components and
// registers them with the dispatcher; afterwards it switches their active flags with its object and
// unregisters them when it is destroyed.
#include <vector>

#include "platform/engine/Object.h"
#include "runtime/MonoInstallable.h"
#include "runtime/ZellCache.h"

namespace Kavo::Global::Cache {

class ZellCacheInstallMachine : public Kavo::Global::System::MonoInstallable {
public:
    // Find, Init (IZellInit only, in component order), register. An Init that throws stops here:
    // nothing is registered and the next enable installs again.
    void InstallComponents();
    // Every IZellCached component on this object (disabled ones too, not those below), in order.
    void FindComponents();
    void InitializeComponents();
    void AddComponents();
    // OnDispose on each IZellDispose, then unregisters each.
    void DisposeComponents();
    void RemoveComponents();

    void OnDisable() override;
    void OnDestroy() override;

    // The components found at installation, in order; empty before it.
    std::vector<IZellCached*> Components() const;

protected:
    void OnFirstEnable() override;
    void OnLateEnable() override;

private:
    struct Installed {
        IZellCached* cached = nullptr;
        // Siblings may be destroyed on their own; the handle says whether `cached` is still there.
        Platform::Ref<Platform::Component> handle;
    };
    std::vector<Installed> _components;
};

}  // namespace Kavo::Global::Cache
