/*
 * Installation makes three passes over one list, _components: it is filled from the object's
 * components, then its entries are initialised, then they are registered. The enable, disable and
 * destroy hooks walk that same list, so before an installation they do nothing. Each pass skips
 * entries whose handle is empty, so a sibling destroyed on its own is not called through its old
 * pointer.
 */
#include "runtime/ZellCacheInstallMachine.h"

#include "runtime/ZellCacheCore.h"

namespace Kavo::Global::Cache {

void ZellCacheInstallMachine::OnFirstEnable() { InstallComponents(); }

void ZellCacheInstallMachine::InstallComponents() {
    FindComponents();
    InitializeComponents();
    // Registration comes last, so no component is in the dispatcher through this call before its
    // siblings have had their Init.
    AddComponents();
}

void ZellCacheInstallMachine::FindComponents() {
    std::vector<IZellCached*> found;
    GetComponents(found);
    // Clearing first keeps a repeated installation from listing a component twice.
    _components.clear();
    // The cast across to Component fills the handle; an entry that is no Component gets an empty
    // one and is passed over by the later loops.
    for (IZellCached* c : found) _components.push_back({c, dynamic_cast<Platform::Component*>(c)});
}

void ZellCacheInstallMachine::InitializeComponents() {
    for (const Installed& c : _components)
        if (c.handle)
            if (auto* init = dynamic_cast<IZellInit*>(c.cached)) init->Init();
}

void ZellCacheInstallMachine::AddComponents() {
    for (const Installed& c : _components)
        if (c.handle) ZellCacheCore::AddSystem(c.cached);
}

void ZellCacheInstallMachine::OnLateEnable() {
    for (const Installed& c : _components)
        if (c.handle) c.cached->EnableComponent();
}

void ZellCacheInstallMachine::OnDisable() {
    for (const Installed& c : _components)
        if (c.handle) c.cached->DisableComponent();
}

void ZellCacheInstallMachine::OnDestroy() {
    // All OnDispose calls come before the first unregistration.
    DisposeComponents();
    RemoveComponents();
}

void ZellCacheInstallMachine::DisposeComponents() {
    for (const Installed& c : _components)
        if (c.handle)
            if (auto* dispose = dynamic_cast<IZellDispose*>(c.cached)) dispose->OnDispose();
}

void ZellCacheInstallMachine::RemoveComponents() {
    for (const Installed& c : _components)
        if (c.handle) ZellCacheCore::RemoveSystem(c.cached);
}

std::vector<IZellCached*> ZellCacheInstallMachine::Components() const {
    std::vector<IZellCached*> out;
    for (const Installed& c : _components)
        if (c.handle) out.push_back(c.cached);
    return out;
}

}  // namespace Kavo::Global::Cache
