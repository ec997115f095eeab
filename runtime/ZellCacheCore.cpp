#include "runtime/ZellCacheCore.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Kavo::Global::Cache {
namespace {

template <class I>
void Append(std::vector<ZellSystem<I>>& list, IZellCached* component) {
    if (auto* system = dynamic_cast<I*>(component))
        list.push_back({system, dynamic_cast<Platform::Component*>(component)});
}

template <class I>
void RemoveFirst(std::vector<ZellSystem<I>>& list, IZellCached* component) {
    auto* system = dynamic_cast<I*>(component);
    if (!system) return;
    auto it = std::find_if(list.begin(), list.end(), [system](const ZellSystem<I>& e) { return e.system == system; });
    if (it != list.end()) list.erase(it);
}

// One failing component must not silence the rest of the pass: log it as the engine logs its own
// callbacks and go on with the next.
template <class I, void (I::*Fn)()>
void Call(const ZellSystem<I>& entry, const char* name, Platform::Engine*& engine) {
    if (entry.component) {
        if (!engine) engine = Platform::Engine::Current();
        I* system = entry.system;
        engine->SafeCall(entry.component, name, [system] { (system->*Fn)(); });
        return;
    }
    try {
        (entry.system->*Fn)();
    } catch (const std::exception& e) {
        Platform::Log::Error("Exception in {0}: {1}", name, e.what());
    } catch (...) {
        Platform::Log::Error("Exception in {0}: unknown exception", name);
    }
}

// The count is a reference to the cached size: every change made during the pass is seen at once.
template <class I, void (I::*Fn)()>
void Pass(std::vector<ZellSystem<I>>& list, const int& count, Platform::Event<>& event, const char* name) {
    Platform::Engine* engine = nullptr;
    for (int i = 0; i < count; ++i) {
        // Copied: the call may add to the list and move its storage.
        const ZellSystem<I> entry = list[static_cast<std::size_t>(i)];
        if (entry.system->IsActive()) Call<I, Fn>(entry, name, engine);
    }
    if (event.HasSubscribers()) event.Invoke();
}

}  // namespace

void ZellCacheCore::AddSystem(IZellCached* component) {
    if (component) {
        Append(RunSystems, component);
        Append(FixedRunSystems, component);
        Append(LateRunSystems, component);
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
