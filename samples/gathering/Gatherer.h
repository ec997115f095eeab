#pragma once
// A worker: finds the nearest wood piles, walks there on the navigation mesh, harvests up to its
// limit, carries the load to the stockpile and unloads; from any state it flees a beast in range,
// dropping what it carries. Its behaviour is a state machine built when it is created.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "samples/ai/FsmDebugLabel.h"
#include "samples/ai/StateMachine.h"

class GatherableResource;
class StockPile;
class EnemyDetector;
class WoodDropper;
class SearchForResource;
class MoveToSelectedResource;
class HarvestResource;
class ReturnToStockpile;
class PlaceResourcesInStockpile;
class Flee;

class Gatherer : public Platform::Component {
public:
    // The carried count after every change.
    Platform::Event<int> OnGatheredChanged;

    int _maxCarried = 20;
    // Units harvested per second.
    float _resourcesPerSecond = 3.0f;
    // Seconds a pile the worker could not reach is left out of its searches.
    float _unreachableMemory = 10.0f;

    Gatherer();
    ~Gatherer() override;

    void Awake() override;
    void Update() override;

    GatherableResource* Target() const;
    void SetTarget(GatherableResource* target);
    ::StockPile* StockPile() const;
    void SetStockPile(::StockPile* stockPile);
    int Gathered() const { return _gathered; }
    bool IsFull() const { return _gathered >= _maxCarried; }

    // One unit from the target into the load, when the target has one.
    void TakeFromTarget();
    // One unit out of the load; false when it is empty.
    bool Take();
    // Leaves the whole load as one pile where the worker stands. Without a WoodDropper in the scene
    // (or when the drop fails) the worker keeps its load, and the failure is logged.
    void DropAllResources();

    // Piles the worker gave up walking to are skipped by its searches for _unreachableMemory seconds.
    void RememberUnreachable(GatherableResource* pile);
    bool IsRememberedUnreachable(const GatherableResource* pile) const;

    const ::StateMachine& Fsm() const { return _stateMachine; }
    ::StateMachine& Fsm() { return _stateMachine; }
    EnemyDetector* Detector() const;
    // The current state's name, as the label shows it.
    std::string StateName() const;

    SearchForResource* SearchState() const { return _search.get(); }
    MoveToSelectedResource* MoveState() const { return _move.get(); }
    HarvestResource* HarvestState() const { return _harvest.get(); }
    ReturnToStockpile* ReturnState() const { return _return.get(); }
    PlaceResourcesInStockpile* PlaceState() const { return _place.get(); }
    ::Flee* FleeState() const { return _flee.get(); }

private:
    bool IsNear(const Platform::Component* other, float distance) const;

    ::StateMachine _stateMachine;
    int _gathered = 0;
    Platform::Ref<GatherableResource> _target;
    Platform::Ref<::StockPile> _stockPile;
    Platform::Ref<EnemyDetector> _detector;
    Platform::Ref<WoodDropper> _dropper;
    Tessel::FsmDebugLabel _label;

    struct Unreachable {
        Platform::Ref<GatherableResource> pile;
        float until;
    };
    std::vector<Unreachable> _unreachable;

    std::unique_ptr<SearchForResource> _search;
    std::unique_ptr<MoveToSelectedResource> _move;
    std::unique_ptr<HarvestResource> _harvest;
    std::unique_ptr<ReturnToStockpile> _return;
    std::unique_ptr<PlaceResourcesInStockpile> _place;
    std::unique_ptr<::Flee> _flee;
};
