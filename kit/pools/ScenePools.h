#pragma once
// Scene-component pools keyed by a settings record: a PoolType names a template, a size and a
// lifetime; a Pool owns the instances of one type and takes each back by itself after the type's
// lifetime; a PoolHub owns one Pool per type and makes missing ones on demand.
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/TypeRegistry.h"
#include "runtime/LazySugar.h"
#include "runtime/SmartScript.h"

namespace Tessel {

class PoolMember;
class Pool;

// What a Pool makes: copies of data/templates/<template>.json, whose root carries a PoolMember.
class PoolType : public Platform::SettingsRecord {
public:
    std::string poolName;
    std::string template_;  // "template" in data
    int size = 0;           // members made up front
    int lifetime = 0;       // whole seconds a spawned member stays out

    // "resources/<path>.json", or the record's name when made in code.
    std::string Label() const;
    // What is wrong with the record (a missing template, a negative size or lifetime), one line per
    // field naming the record and the field; empty when it can be used.
    std::vector<std::string> Problems() const;
};

// Base of pooled objects of the scene pools. A spawned member hides itself after its lifetime; a
// member switched off by anyone else stops waiting and is not taken back.
class PoolMember : public SmartScript {
public:
    // Stops a running hide wait and begins a new one of `delay` seconds of game time, after which the
    // member goes back to `pool`.
    void HideAfter(Pool* pool, float delay);
    bool IsHiding() const { return _isHiding; }

    void Update() override;
    void OnDisable() override;

protected:
    bool _isHiding = false;

private:
    float _hideLeft = 0;
    Platform::Ref<Pool> _hidePool;
};

class Pool : public SmartScript {
public:
    PoolType* _poolType = nullptr;
    // Publishes the count of members waiting in the queue to the developer overlay's watch list.
    bool debug = false;

    PoolType* Type() const { return _poolType; }
    // Takes `type` (null keeps the one set in data) and makes its `size` members, switched off, at this
    // pool's position. Problems of the type are logged naming the record and field.
    void Init(PoolType* type);
    // The member at the front of the queue (a new one when the queue is empty), placed at `position`,
    // switched on and hiding after the type's lifetime; nullptr when the type cannot make members.
    Platform::SceneObject* Spawn(const Platform::Vector3& position);
    // Switches the member off and puts it at the back of the queue.
    void HideEffect(PoolMember* member);
    // Members waiting in the queue.
    std::size_t QueuedCount() const { return _instances.size(); }

    // A pool placed with a type and set up by no hub sets itself up.
    void Start() override;
    void Update() override;

private:
    PoolMember* MakeMember();
    std::deque<Platform::Ref<PoolMember>> _instances;
    std::string _watch;
    bool _reported = false;
    bool _initialized = false;
};

// One Pool per PoolType, made on first use. Found or created through the lazy lookups.
class PoolHub : public SmartScript, public Tessel::Utilities::ILazy {
public:
    std::vector<Platform::Ref<Pool>> _manualSetupPools;
    std::vector<PoolType*> _poolTypes;

    // Makes a pool for every type listed, then sets up the pools placed by hand. A type set up twice
    // throws InvalidOperationException.
    void Awake() override;
    // A member of `type` at `position` (the type's pool is made first when missing); nullptr when the
    // type cannot make members. Throws ArgumentNullException for a null type.
    Platform::SceneObject* Spawn(PoolType* type, const Platform::Vector3& position);
    // A child object named after the type's poolName, at the world origin, with an initialised Pool;
    // nothing when the type has one already.
    void CreatePool(PoolType* type);
    Pool* PoolOf(PoolType* type) const;

private:
    std::unordered_map<PoolType*, Platform::Ref<Pool>> _pools;
};

}  // namespace Tessel

namespace Tessel::Gameplay {

// Anything that makes a scene object on request.
class ISpawner {
public:
    virtual ~ISpawner() = default;
    virtual Platform::SceneObject* Spawn() = 0;
};

// A fixed ring of instances handed out in turn, whether or not the one handed out is still in use.
class ObjectPool : public Platform::Component, public ISpawner {
public:
    std::string _template;  // data/templates/<_template>.json
    int _size = 0;

    // Set up from the fields when a template is named there.
    void Awake() override;
    // Destroys the previous instances and makes `size` new ones, switched off, under this object.
    void Init(const std::string& templateName, int size);
    // The next instance, switched on with any physics body's velocities zeroed. Throws
    // InvalidOperationException "Object pool isn't initialized!" before Init.
    Platform::SceneObject* Spawn() override;

private:
    std::deque<Platform::Ref<Platform::SceneObject>> _reservedObjects;
    bool _initialized = false;
};

}  // namespace Tessel::Gameplay
