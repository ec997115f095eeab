#pragma once
// The framework's base component and the dispatch interfaces the update dispatcher calls through.
#include <optional>  // Required for: the instance id filled on first read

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

    bool IsActive() const override { return _systemIsActiveInScene; }
    void EnableComponent() override { _systemIsActiveInScene = true; }
    void DisableComponent() override { _systemIsActiveInScene = false; }

private:
    std::optional<int> _cachedInstanceId;
    Platform::SceneObject* _cachedSceneObject = nullptr;
    Platform::Transform* _cachedTransform = nullptr;
    bool _systemIsActiveInScene = false;
};

}  // namespace Kavo::Global::Cache
