/*
 * Wires a worker's states into its state machine and keeps the data they share: target, stockpile,
 * load and the piles out of reach. Awake builds the states, registers the transitions and enters
 * the search; after that each Update runs one machine step, in which the states call back here to
 * set targets, move units or drop the load. Changes to the load raise OnGatheredChanged with the
 * new count.
 */
#include "samples/gathering/Gatherer.h"

#include "platform/animation/Animation.h"    // Required for: the worker's animation controller
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/navigation/Navigation.h"  // Required for: the worker's agent
#include "platform/render/Particles.h"       // Required for: the flee effect
#include "samples/gathering/EnemyDetector.h"
#include "samples/gathering/GatherableResource.h"
#include "samples/gathering/GatheringStates.h"
#include "samples/gathering/StockPile.h"
#include "samples/gathering/WoodDropper.h"

// Defined here because the header only forward-declares the state classes, and unique_ptr needs
// the complete type to delete one.
Gatherer::Gatherer() = default;
Gatherer::~Gatherer() = default;

void Gatherer::Awake() {
    auto* agent = GetComponent<Platform::NavMeshAgent>();
    auto* animator = GetComponentInChildren<Platform::Animator>(true);
    auto* detector = GetSceneObject()->AddComponent<EnemyDetector>();
    _detector = detector;
    auto* particles = GetComponentInChildren<Platform::ParticleSystem>(true);

    _search = std::make_unique<SearchForResource>(*this);
    _move = std::make_unique<MoveToSelectedResource>(*this, agent, animator);
    // The rate is copied into the state, so changing _resourcesPerSecond after Awake has no effect
    // on the harvest.
    _harvest = std::make_unique<HarvestResource>(*this, animator, _resourcesPerSecond);
    _return = std::make_unique<ReturnToStockpile>(*this, agent, animator);
    _place = std::make_unique<PlaceResourcesInStockpile>(*this);
    _flee = std::make_unique<::Flee>(*this, agent, *detector, animator, particles);

    _stateMachine.AddTransition(_search.get(), _move.get(), [this] { return Target() != nullptr; });
    // MoveToSelectedResource::OnExit tests the same 1 second limit to remember the pile as
    // unreachable; change both together.
    _stateMachine.AddTransition(_move.get(), _search.get(), [this] { return _move->TimeStuck > 1.0f; });
    _stateMachine.AddTransition(_move.get(), _harvest.get(), [this] { return IsNear(Target(), 1.0f); });
    // This and the next transition exclude each other through IsFull: when the unit that fills the
    // load also empties the pile, the worker goes home instead of searching.
    _stateMachine.AddTransition(_harvest.get(), _search.get(), [this] {
        const GatherableResource* target = Target();
        return (!target || target->IsDepleted()) && !IsFull();
    });
    _stateMachine.AddTransition(_harvest.get(), _return.get(), [this] { return IsFull(); });
    _stateMachine.AddTransition(_return.get(), _place.get(), [this] { return IsNear(StockPile(), 1.0f); });
    _stateMachine.AddTransition(_place.get(), _search.get(), [this] { return _gathered == 0; });
    // Still holds while the worker is fleeing, but setting the current state again does nothing,
    // so the flight goes on until the detector forgets the beast.
    _stateMachine.AddAnyTransition(_flee.get(), [this] {
        const EnemyDetector* d = Detector();
        return d && d->EnemyInRange();
    });
    _stateMachine.AddTransition(_flee.get(), _search.get(), [this] {
        const EnemyDetector* d = Detector();
        return !d || !d->EnemyInRange();
    });
    _stateMachine.SetState(_search.get());
    _label.Create(*GetSceneObject());
}

void Gatherer::Update() {
    _stateMachine.Tick();
    if (_label.Exists()) _label.Refresh(_stateMachine, {});
}

GatherableResource* Gatherer::Target() const { return _target.Get(); }
void Gatherer::SetTarget(GatherableResource* target) { _target = target; }
::StockPile* Gatherer::StockPile() const { return _stockPile.Get(); }
void Gatherer::SetStockPile(::StockPile* stockPile) { _stockPile = stockPile; }
EnemyDetector* Gatherer::Detector() const { return _detector.Get(); }

std::string Gatherer::StateName() const {
    const AIState* state = _stateMachine.CurrentState();
    return state ? Tessel::FsmDebugLabel::StateName(*state) : std::string();
}

bool Gatherer::IsNear(const Platform::Component* other, float distance) const {
    if (!Platform::IsAlive(other)) return false;
    return Platform::Vec::Distance(GetTransform()->Position(), other->GetTransform()->Position()) < distance;
}

// The load limit is not checked here: the machine takes its transition before it ticks, so a full
// worker has left the harvest before another unit could be taken.
void Gatherer::TakeFromTarget() {
    GatherableResource* target = Target();
    if (!target || !target->Take()) return;
    target->UpdateSize();
    ++_gathered;
    OnGatheredChanged.Invoke(_gathered);
}

bool Gatherer::Take() {
    if (_gathered <= 0) return false;
    --_gathered;
    OnGatheredChanged.Invoke(_gathered);
    return true;
}

void Gatherer::DropAllResources() {
    if (_gathered <= 0) return;
    WoodDropper* dropper = _dropper.Get();
    if (!dropper) {
        dropper = Platform::FindObjectOfType<WoodDropper>();
        _dropper = dropper;
    }
    if (!dropper) {
        Platform::Log::Error("{0}: no WoodDropper in the scene: the load of {1} stays carried", GetSceneObject()->Path(),
                             _gathered);
        return;
    }
    // The load is cleared only once the drop has succeeded; clearing it earlier would lose the
    // wood on a failure.
    if (!dropper->Drop(_gathered, GetTransform()->Position())) return;
    _gathered = 0;
    OnGatheredChanged.Invoke(0);
}

void Gatherer::RememberUnreachable(GatherableResource* pile) {
    if (!pile) return;
    const float now = Platform::Time::TimeSeconds();
    // Clears dead and expired entries and any older one for this pile, so a pile has at most one
    // entry. With a memory of 10 s, a pile given up at 12 s is skipped until 22 s.
    std::erase_if(_unreachable, [&](const Unreachable& u) { return !u.pile || u.until <= now || u.pile == pile; });
    _unreachable.push_back({pile, now + _unreachableMemory});
}

bool Gatherer::IsRememberedUnreachable(const GatherableResource* pile) const {
    const float now = Platform::Time::TimeSeconds();
    // Expired entries stay in the list until the next RememberUnreachable, hence the time check
    // here.
    for (const Unreachable& u : _unreachable)
        if (u.pile.Get() == pile && u.until > now) return true;
    return false;
}
