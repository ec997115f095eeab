#pragma once
// The update dispatcher: three process-wide lists of registered components, called in registration
// order once per frame, once per physics step and once after each frame, and the scene component
// that forwards the engine's callbacks to it.
#include <vector>

#include "platform/engine/Event.h"
#include "runtime/ZellCache.h"

namespace Kavo::Global::Cache {

// One registration: the interface called and, when it is a component, the component itself (for the
// engine's exception logging and for the owner of tasks it starts). Plain pointers: the dispatcher owns
// nothing; a registered component unregisters itself when it is freed.
template <class I>
struct ZellSystem {
    I* system = nullptr;
    Platform::Component* component = nullptr;
    // The slot of a ZellCache's active flag in the dispatcher's table, read instead of calling
    // IsActive; 0 for other implementations, which are asked.
    std::uint32_t activeSlot = 0;
};

namespace Detail {
template <class I>
std::vector<ZellSystem<I>>* MakeList(std::size_t capacity) {
    auto* list = new std::vector<ZellSystem<I>>();
    list->reserve(capacity);
    return list;
}
}  // namespace Detail

class ZellCacheCore {
public:
    ZellCacheCore() = delete;

    // Never destroyed, so components freed during static teardown still find them.
    static inline std::vector<ZellSystem<IZellRun>>& RunSystems = *Detail::MakeList<IZellRun>(256);
    static inline std::vector<ZellSystem<IZellFixedRun>>& FixedRunSystems = *Detail::MakeList<IZellFixedRun>(64);
    static inline std::vector<ZellSystem<IZellLateRun>>& LateRunSystems = *Detail::MakeList<IZellLateRun>(64);
    // Sizes of the three lists, refreshed after every change; a pass reads them anew at each step.
    static inline int runCount = 0;
    static inline int fixedRunCount = 0;
    static inline int lateRunCount = 0;
    // Raised once after each pass over the matching list, when anyone listens.
    static inline Platform::Event<> OnRun;
    static inline Platform::Event<> OnFixedRun;
    static inline Platform::Event<> OnLateRun;

    // Appends the component to every list whose interface it implements. No duplicate check: a
    // component added twice is called twice per pass.
    static void AddSystem(IZellCached* component);
    // Removes the first occurrence from every list whose interface the component implements.
    static void RemoveSystem(IZellCached* component);
    // One pass over the matching list: calls each active entry. A component added during the pass is
    // reached in it; one removed makes the one after it wait for the next pass. Allocates nothing.
    static void Run();
    static void FixedRun();
    static void LateRun();
    // Empties the three lists and drops every subscriber of the three events.
    static void Reset();
    static void UpdateCounts();

private:
    friend class IZellRun;
    friend class IZellFixedRun;
    friend class IZellLateRun;
    // Drops every registration of an object that is being freed.
    static void Forget(IZellRun* system);
    static void Forget(IZellFixedRun* system);
    static void Forget(IZellLateRun* system);
};

// The scene's one receiver of the engine's frame, physics-step and after-frame callbacks. Placed in the
// scene by its author; destroying it (the scene unloading) empties the dispatcher.
class ZellCacheEntry : public Platform::Component {
public:
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

}  // namespace Kavo::Global::Cache
