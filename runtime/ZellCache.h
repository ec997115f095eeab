#pragma once
// The framework's base component and the dispatch interfaces the update dispatcher calls through.
#include <cstdint>
#include <optional>  // Required for: the instance id filled on first read
#include <vector>    // Required for: the dispatcher's copy of the active flags

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace Kavo::Global::Cache {

// Anything the dispatcher can hold: an active flag it reads before every call.
class IZellCached {
public:
    virtual ~IZellCached() = default;
    // Whether the dispatcher calls this component now.
    virtual bool IsActive() const = 0;
    virtual void EnableComponent() = 0;
    virtual void DisableComponent() = 0;
};

// Called once when the installer sets the component up, before it is registered.
class IZellInit : public virtual IZellCached {
public:
    virtual void Init() = 0;
};

// Called once per frame, in registration order, while active. Freeing it unregisters it.
class IZellRun : public virtual IZellCached {
public:
    ~IZellRun() override;
    virtual void Run() = 0;
};

// Called once per physics step (0.02 s of game time), while active.
class IZellFixedRun : public virtual IZellCached {
public:
    ~IZellFixedRun() override;
    virtual void FixedRun() = 0;
};

// Called once per frame after every Run, while active.
class IZellLateRun : public virtual IZellCached {
public:
    ~IZellLateRun() override;
    virtual void LateRun() = 0;
};

// Called when the installer that registered the component is destroyed.
class IZellDispose : public virtual IZellCached {
public:
    virtual void OnDispose() = 0;
};

namespace Detail {
// A dense copy of the active flags of dispatched ZellCaches by slot (slot 0: none), so a dispatch
// pass reads one byte per entry instead of touching every registered component. Written only with
// the flag itself, so the two never differ.
struct ActiveFlagTable {
    // Never destroyed, so components freed during static teardown still find it.
    static inline std::vector<std::uint8_t>& flags = *new std::vector<std::uint8_t>(1, 0);
    static inline std::vector<std::uint32_t>& free = *new std::vector<std::uint32_t>();
    static std::uint32_t Acquire(bool value);
    static void Release(std::uint32_t slot);
};
}  // namespace Detail

// Base component of the framework: caches the engine lookups hot code repeats, and carries the
// dispatcher's active flag (false until an installer or the owner switches it on).
class ZellCache : public Platform::Component, public virtual IZellCached {
public:
    // The engine's instance id of this component, asked once.
    int GetID();
    // This component's scene object; it owns the component, so it outlives it.
    Platform::SceneObject* CachedSceneObject();
    // The scene object's transform, same lifetime.
    Platform::Transform* CachedTransform();

    ~ZellCache() override;

    // Final: the dispatcher reads its copy of the flag for every ZellCache it holds.
    bool IsActive() const final { return _systemIsActiveInScene; }
    void EnableComponent() override { SetActiveFlag(true); }
    void DisableComponent() override { SetActiveFlag(false); }

private:
    friend class ZellCacheCore;
    void SetActiveFlag(bool active) {
        _systemIsActiveInScene = active;
        if (dispatchSlot_ != 0) Detail::ActiveFlagTable::flags[dispatchSlot_] = active ? 1 : 0;
    }
    // The slot of the flag's copy, taken when first registered with the dispatcher; 0 before.
    std::uint32_t DispatchSlot() {
        if (dispatchSlot_ == 0) dispatchSlot_ = Detail::ActiveFlagTable::Acquire(_systemIsActiveInScene);
        return dispatchSlot_;
    }
    std::uint32_t dispatchSlot_ = 0;
    std::optional<int> _cachedInstanceId;
    Platform::SceneObject* _cachedSceneObject = nullptr;
    Platform::Transform* _cachedTransform = nullptr;
    bool _systemIsActiveInScene = false;
};

}  // namespace Kavo::Global::Cache
