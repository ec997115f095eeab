/*
 * Gives the type registry the data names of the pools' records and components. Item and type
 * settings are exposed as fields, while queues, timers and other running state are left out
 * because the pools build them at run time.
 */
#include "kit/pools/PoolTypes.h"

#include "kit/pools/PoolPreset.h"
#include "kit/pools/ScenePools.h"
#include "kit/pools/ZellPoolDespawner.h"
#include "platform/engine/TypeRegistry.h"
#include "runtime/SmartScript.h"
#include "runtime/ZellCache.h"

namespace Kavo::Global::Pool {

void RegisterPoolTypes(Platform::TypeRegistry& reg) {
    // Sizes and templates are checked where they are used, so a bad preset costs its own items only
    // and the scene that names it still loads.
    reg.Struct<PoolItem>("PoolItem")
        .Field("name", &PoolItem::name)
        .Field("template", &PoolItem::template_)
        .Field("size", &PoolItem::size);
    // PoolItem is registered just above because poolItems is a list of them.
    reg.Record<PoolPreset>("PoolPreset").Field("poolName", &PoolPreset::poolName).Field("poolItems", &PoolPreset::poolItems);
    reg.Component<ZellPoolEntry>("ZellPoolEntry").Field("poolPreset", &ZellPoolEntry::poolPreset);
    reg.Component<ZellPoolDespawner>("ZellPoolDespawner")
        .Base<Kavo::Global::Cache::ZellCache>()
        .Field("timeToDespawn", &ZellPoolDespawner::timeToDespawn)
        .Field("checkForEvents", &ZellPoolDespawner::checkForEvents);

    // The data name is "template", while the member carries an underscore because the word is
    // reserved in C++. The lifetime is a whole number that Pool::Spawn uses as seconds.
    reg.Record<Tessel::PoolType>("PoolType")
        .Field("poolName", &Tessel::PoolType::poolName)
        .Field("template", &Tessel::PoolType::template_)
        .Field("size", &Tessel::PoolType::size)
        .Field("lifetime", &Tessel::PoolType::lifetime);
    // It has no fields to set, but a template must be able to name it: Pool rejects an instance
    // without a PoolMember on its root.
    reg.Component<Tessel::PoolMember>("PoolMember").Base<Tessel::SmartScript>();
    reg.Component<Tessel::Pool>("Pool")
        .Base<Tessel::SmartScript>()
        .Field("_poolType", &Tessel::Pool::_poolType)
        .Field("debug", &Tessel::Pool::debug);
    reg.Component<Tessel::PoolHub>("PoolHub")
        .Base<Tessel::SmartScript>()
        .Field("_manualSetupPools", &Tessel::PoolHub::_manualSetupPools)
        .Field("_poolTypes", &Tessel::PoolHub::_poolTypes);
    // No range is set for _size; zero or a negative number makes ObjectPool build no instances.
    reg.Component<Tessel::Gameplay::ObjectPool>("ObjectPool")
        .Field("_template", &Tessel::Gameplay::ObjectPool::_template)
        .Field("_size", &Tessel::Gameplay::ObjectPool::_size);
}

}  // namespace Kavo::Global::Pool
