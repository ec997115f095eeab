#pragma once
// Components that want to hear about their object's pool life implement IPoolItem.
namespace Kavo::Global::Pool {

// Called on the object's components (and its descendants') when a pool hands it out again or takes it
// back, if the caller asks for the hooks (checkForEvents).
class IPoolItem {
public:
    virtual ~IPoolItem() = default;
    virtual void OnSpawn() = 0;
    virtual void OnDespawn() = 0;
};

}  // namespace Kavo::Global::Pool
