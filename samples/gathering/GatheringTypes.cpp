/*
 * Tells the type registry which fields of the gathering components data may set, under what names
 * and within what limits. RegisterGatheringTypes runs one chain per component: a Field call pairs
 * a data name with a member pointer, and a Range or MinMax call after it limits the field just
 * named. Components without fields are registered by name alone.
 */
#include "samples/gathering/GatheringTypes.h"

#include <limits>

#include "platform/engine/TypeRegistry.h"
#include "platform/ui/UI.h"  // Required for: the stockpile's text reference
#include "samples/gathering/Beast.h"
#include "samples/gathering/EnemyDetector.h"
#include "samples/gathering/GatherableResource.h"
#include "samples/gathering/GatheredText.h"
#include "samples/gathering/Gatherer.h"
#include "samples/gathering/GatheringReport.h"
#include "samples/gathering/StockPile.h"
#include "samples/gathering/TreeScatter.h"
#include "samples/gathering/WoodDropper.h"

void RegisterGatheringTypes(Platform::TypeRegistry& reg) {
    // A double holds both limits exactly, for example 2147483647 for int, so the top of a range
    // does not round.
    constexpr double kMaxFloat = std::numeric_limits<float>::max();
    constexpr double kMaxInt = std::numeric_limits<int>::max();
    // A harvest rate of 0 would never take a unit: data must give a positive rate.
    reg.Component<Gatherer>("Gatherer")
        .Field("_maxCarried", &Gatherer::_maxCarried)
        .Range(1, kMaxInt)
        .Field("_resourcesPerSecond", &Gatherer::_resourcesPerSecond)
        .Range(0.01, 1000)
        .Field("_unreachableMemory", &Gatherer::_unreachableMemory)
        .Range(0, kMaxFloat);
    // A pile may hold 0 units, whereas the stockpile's _maxHeld starts at 1, as StockPile::Show
    // divides by it.
    reg.Component<GatherableResource>("GatherableResource").Field("_totalAvailable", &GatherableResource::_totalAvailable).Range(0, kMaxInt);
    reg.Component<StockPile>("StockPile")
        .Field("_stockpileText", &StockPile::_stockpileText)
        .Field("_maxHeld", &StockPile::_maxHeld)
        .Range(1, kMaxInt)
        .Field("_labelHeight", &StockPile::_labelHeight);
    reg.Component<EnemyDetector>("EnemyDetector");
    reg.Component<Beast>("Beast").Field("_destinations", &Beast::_destinations);
    reg.Component<WoodDropper>("WoodDropper").Field("_resourceTemplate", &WoodDropper::_resourceTemplate);
    reg.Component<GatheredText>("GatheredText");
    // The cap on _count bounds the work in TreeScatter::Awake: 2000 trees mean at most 60000
    // attempts, each checked against the trees planted so far.
    reg.Component<TreeScatter>("TreeScatter")
        .Field("_templates", &TreeScatter::_templates)
        .Field("_count", &TreeScatter::_count)
        .Range(0, 2000)
        .Field("_size", &TreeScatter::_size)
        .Field("_seed", &TreeScatter::_seed)
        .Field("_minSpacing", &TreeScatter::_minSpacing)
        .Range(0, kMaxFloat)
        .Field("_keepClear", &TreeScatter::_keepClear)
        .Field("_clearRadius", &TreeScatter::_clearRadius)
        .Range(0, kMaxFloat)
        .Field("_scaleRange", &TreeScatter::_scaleRange)
        .MinMax();
    reg.Component<GatheringReport>("GatheringReport");
}
