#include "runtime/ZellCacheCore.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Kavo::Global::Cache {
namespace {

template <class I>
void Append(std::vector<ZellSystem<I>>& list, IZellCached* component, std::uint32_t activeSlot) {
    if (auto* system = dynamic_cast<I*>(component))
        list.push_back({system, dynamic_cast<Platform::Component*>(component), activeSlot});
}


template <class I>
void RemoveFirst(std::vector<ZellSystem<I>>& list, IZellCached* component) {
    auto* system = dynamic_cast<I*>(component);
    if (!system) return;
    auto it = std::find_if(list.begin(), list.end(), [system](const ZellSystem<I>& e) { return e.system == system; });
    if (it != list.end()) list.erase(it);
}

// A pass is a plain indexed loop: the count is a reference to the cached size, so every change made
// during the pass is seen at once, and the list is indexed anew after each call (a call may add to it
// and move its storage). One failing component must not silence the rest of the pass: what escapes a
// call is logged as the engine logs its own callbacks and the loop resumes after it. The try block
// spans the loop, so a call costs no more than the call itself.
template <class I, void (I::*Fn)()>
void Pass(std::vector<ZellSystem<I>>& list, const int& count, Platform::Event<>& event, const char* name) {
    Platform::Engine* engine = Platform::Engine::CurrentOrNull();
    std::optional<Platform::Engine::PassGuard> guard;
    if (engine) guard.emplace(*engine);
    const std::vector<std::uint8_t>& table = Detail::ActiveFlagTable::flags;
    int i = 0;
    while (i < count) {
        Platform::Component* component = nullptr;
        try {
            // Only a call can change the lists or the flag table: both are read anew after one.
            const ZellSystem<I>* entries = list.data();
            const std::uint8_t* flags = table.data();
            for (; i < count; ++i) {
                const ZellSystem<I>& entry = entries[i];
                if (entry.activeSlot != 0) {
                    if (flags[entry.activeSlot] == 0) continue;
                } else {
                    const bool active = entry.system->IsActive();
                    entries = list.data();
                    flags = table.data();
                    if (!active) continue;
                }
                I* system = entries[i].system;
                component = entries[i].component;
                if (component && guard) guard->Enter(component);
                (system->*Fn)();
                entries = list.data();
                flags = table.data();
            }
        } catch (const std::exception& e) {
            if (guard && component) guard->Failed(component, name, e.what());
            else Platform::Log::Error("Exception in {0}: {1}", name, e.what());
            ++i;
        } catch (...) {
            if (guard && component) guard->Failed(component, name, "unknown exception");
            else Platform::Log::Error("Exception in {0}: unknown exception", name);
            ++i;
        }
    }
    guard.reset();
    if (event.HasSubscribers()) event.Invoke();
}

}  // namespace

void ZellCacheCore::AddSystem(IZellCached* component) {
    if (component) {
        auto* cache = dynamic_cast<ZellCache*>(component);
        const std::uint32_t slot = cache ? cache->DispatchSlot() : 0;
        Append(RunSystems, component, slot);
        Append(FixedRunSystems, component, slot);
        Append(LateRunSystems, component, slot);
    }
    UpdateCounts();
}

void ZellCacheCore::RemoveSystem(IZellCached* component) {
    if (component) {
        RemoveFirst(RunSystems, component);
        RemoveFirst(FixedRunSystems, component);
        RemoveFirst(LateRunSystems, component);
    }
    UpdateCounts();
}

void ZellCacheCore::Run() { Pass<IZellRun, &IZellRun::Run>(RunSystems, runCount, OnRun, "Run"); }

void ZellCacheCore::FixedRun() {
    Pass<IZellFixedRun, &IZellFixedRun::FixedRun>(FixedRunSystems, fixedRunCount, OnFixedRun, "FixedRun");
}

void ZellCacheCore::LateRun() {
    Pass<IZellLateRun, &IZellLateRun::LateRun>(LateRunSystems, lateRunCount, OnLateRun, "LateRun");
}

void ZellCacheCore::Reset() {
    RunSystems.clear();
    FixedRunSystems.clear();
    LateRunSystems.clear();
    OnRun.Clear();
    OnFixedRun.Clear();
    OnLateRun.Clear();
    UpdateCounts();
}

void ZellCacheCore::UpdateCounts() {
    runCount = static_cast<int>(RunSystems.size());
    fixedRunCount = static_cast<int>(FixedRunSystems.size());
    lateRunCount = static_cast<int>(LateRunSystems.size());
}

namespace {
template <class I>
void EraseAll(std::vector<ZellSystem<I>>& list, I* system) {
    std::erase_if(list, [system](const ZellSystem<I>& e) { return e.system == system; });
}
}  // namespace

void ZellCacheCore::Forget(IZellRun* system) {
    EraseAll(RunSystems, system);
    UpdateCounts();
}
void ZellCacheCore::Forget(IZellFixedRun* system) {
    EraseAll(FixedRunSystems, system);
    UpdateCounts();
}
void ZellCacheCore::Forget(IZellLateRun* system) {
    EraseAll(LateRunSystems, system);
    UpdateCounts();
}

// A registered object that is freed without being removed (destroyed on its own, or its installer
// never ran) would leave a dangling entry; freeing it takes it out of the lists.
IZellRun::~IZellRun() { ZellCacheCore::Forget(this); }
IZellFixedRun::~IZellFixedRun() { ZellCacheCore::Forget(this); }
IZellLateRun::~IZellLateRun() { ZellCacheCore::Forget(this); }

void ZellCacheEntry::FixedUpdate() { ZellCacheCore::FixedRun(); }
void ZellCacheEntry::Update() { ZellCacheCore::Run(); }
void ZellCacheEntry::LateUpdate() { ZellCacheCore::LateRun(); }
void ZellCacheEntry::OnDestroy() { ZellCacheCore::Reset(); }

}  // namespace Kavo::Global::Cache
