/*
 * Carries out the steps of a worker's round: choosing a pile, walking, harvesting, unloading and
 * fleeing. The states do not call each other; they share target, stockpile and load through the
 * Gatherer, whose transitions decide when each one ends. States that move the worker enable its
 * navigation agent on entry and disable it on exit, so it must be enabled again before each walk.
 * A walk that ends stuck marks its pile, and the next search leaves that pile out.
 */
#include "samples/gathering/GatheringStates.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/animation/Animation.h"    // Required for: "Speed", "Harvest" and "Flee" parameters
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/navigation/Navigation.h"  // Required for: agents and nearest mesh points
#include "platform/render/Particles.h"       // Required for: the flee effect
#include "samples/ai/GeneralAISettings.h"
#include "samples/gathering/EnemyDetector.h"
#include "samples/gathering/GatherableResource.h"
#include "samples/gathering/Gatherer.h"
#include "samples/gathering/StockPile.h"

const int MoveToSelectedResource::Speed = Platform::Animator::StringToHash("Speed");
const int HarvestResource::Harvest = Platform::Animator::StringToHash("Harvest");
const int ReturnToStockpile::Speed = Platform::Animator::StringToHash("Speed");
const int Flee::FleeHash = Platform::Animator::StringToHash("Flee");

namespace {
constexpr std::size_t kNearestPiles = 5;

// Enables the agent before giving it a destination, because the state that last used it left it
// disabled.
void WalkTo(Platform::NavMeshAgent* agent, const Platform::Vector3& destination) {
    if (!agent) return;
    agent->SetEnabled(true);
    agent->SetDestination(destination);
}

void Stand(Platform::NavMeshAgent* agent) {
    if (agent) agent->SetEnabled(false);
}
}  // namespace

void SearchForResource::Tick() {
    const Platform::Vector3 here = _gatherer.GetTransform()->Position();
    _candidates.clear();
    for (GatherableResource* pile : GatherableResource::Enabled()) {
        if (pile->IsDepleted() || _gatherer.IsRememberedUnreachable(pile)) continue;
        // Squared distances sort in the same order as distances and save a square root per pile.
        _candidates.push_back({pile, Platform::Vec::SqrMagnitude(pile->GetTransform()->Position() - here)});
    }
    const std::size_t keep = std::min(kNearestPiles, _candidates.size());
    // Only the first `keep` entries end up sorted: of 40 candidates the 5 nearest come to the
    // front and the rest stay in no particular order. With 3 candidates keep is 3, since a middle
    // iterator past the end would be invalid.
    std::partial_sort(_candidates.begin(), _candidates.begin() + static_cast<std::ptrdiff_t>(keep), _candidates.end(),
                      [](const Candidate& a, const Candidate& b) { return a.sqrDistance < b.sqrDistance; });
    // Each of the nearest gets a random key; the smallest wins.
    GatherableResource* picked = nullptr;
    int smallest = INT_MAX;
    for (std::size_t i = 0; i < keep; ++i) {
        const int key = Platform::Random::Range(0, INT_MAX);
        // Keys 70, 12 and 45 pick the second pile; on equal keys the earlier one stays. Testing
        // `picked` first makes sure that any candidate at all yields a pick, whatever its key.
        if (!picked || key < smallest) {
            picked = _candidates[i].pile;
            smallest = key;
        }
    }
    // Written even when nothing was picked. The step that enters this state also ticks it, so a
    // target left from the last round is replaced before the transition to walking looks at it.
    _gatherer.SetTarget(picked);
}

MoveToSelectedResource::MoveToSelectedResource(Gatherer& gatherer, Platform::NavMeshAgent* agent, Platform::Animator* animator)
    : _gatherer(gatherer), _navMeshAgent(agent), _animator(animator) {}

void MoveToSelectedResource::OnEnter() {
    // Without this reset, a walk that ended stuck would make the next one end at once, as the
    // transition tests for more than 1 second.
    TimeStuck = 0.0f;
    if (const GatherableResource* target = _gatherer.Target()) WalkTo(_navMeshAgent.Get(), target->GetTransform()->Position());
    if (Platform::Animator* animator = _animator.Get()) animator->SetFloat(Speed, 1.0f);
}

void MoveToSelectedResource::Tick() {
    // Counting only exactly-zero moves would miss a worker that avoidance keeps nudging in place in
    // front of a pile it cannot reach: moving slower than the settings' stuck speed counts as stuck.
    const Platform::Vector3 position = _gatherer.GetTransform()->Position();
    const float dt = Platform::Time::DeltaTime();
    const float stuckSpeed = ::AI::GeneralAISettings::Current().stuckSpeed;
    // The limit scales with the step: at a stuck speed of 0.5 and a step of 0.02 s, a move of 0.01
    // units or less adds 0.02 s. Moving again does not clear the sum, so it covers the whole walk.
    if (Platform::Vec::Distance(position, _lastPosition) <= stuckSpeed * dt) TimeStuck += dt;
    _lastPosition = position;
}

void MoveToSelectedResource::OnExit() {
    // Leaving because the worker got nowhere: that pile is out of its reach for a while.
    if (TimeStuck > 1.0f) _gatherer.RememberUnreachable(_gatherer.Target());
    Stand(_navMeshAgent.Get());
    if (Platform::Animator* animator = _animator.Get()) animator->SetFloat(Speed, 0.0f);
}

HarvestResource::HarvestResource(Gatherer& gatherer, Platform::Animator* animator, float resourcesPerSecond)
    : _gatherer(gatherer), _animator(animator), _resourcesPerSecond(resourcesPerSecond) {
    // Written as a negated comparison so that NaN, which compares false with everything, is caught
    // too. Infinity needs its own test: 1 / rate would be 0 and a unit would be taken in every
    // step.
    if (!(resourcesPerSecond > 0.0f) || !std::isfinite(resourcesPerSecond)) {
        Platform::Log::Error("{0}: harvest rate {1} is not a positive number of units per second; using {2}",
                             gatherer.GetSceneObject()->Path(), resourcesPerSecond, kDefaultResourcesPerSecond);
        _resourcesPerSecond = kDefaultResourcesPerSecond;
    }
}

void HarvestResource::Tick() {
    if (!_gatherer.Target()) return;
    const float now = Platform::Time::TimeSeconds();
    if (now < _nextTakeResourceTime) return;
    // At 3 units per second, a take at 10 s allows the next at about 10.33 s. Counting from now
    // means one take a step at most, with no catching up after a long frame. The time is kept
    // between visits, so leaving and re-entering does not speed up the harvest.
    _nextTakeResourceTime = now + 1.0f / _resourcesPerSecond;
    _gatherer.TakeFromTarget();
    if (Platform::Animator* animator = _animator.Get()) animator->SetTrigger(Harvest);
}

ReturnToStockpile::ReturnToStockpile(Gatherer& gatherer, Platform::NavMeshAgent* agent, Platform::Animator* animator)
    : _gatherer(gatherer), _navMeshAgent(agent), _animator(animator) {}

void ReturnToStockpile::OnEnter() {
    const auto& stockpiles = StockPile::Enabled();
    // Chosen anew on each entry. With no stockpile enabled, null replaces the earlier choice and
    // no walk is started.
    _gatherer.SetStockPile(stockpiles.empty() ? nullptr : stockpiles.front());
    if (const StockPile* home = _gatherer.StockPile()) WalkTo(_navMeshAgent.Get(), home->GetTransform()->Position());
    if (Platform::Animator* animator = _animator.Get()) animator->SetFloat(Speed, 1.0f);
}

void ReturnToStockpile::OnExit() {
    Stand(_navMeshAgent.Get());
    if (Platform::Animator* animator = _animator.Get()) animator->SetFloat(Speed, 0.0f);
}

void PlaceResourcesInStockpile::Tick() {
    // Without a stockpile to put it in, a unit stays carried rather than vanishing.
    StockPile* home = _gatherer.StockPile();
    // The order matters: Take runs only when there is a stockpile, and Add only when a unit really
    // left the load. A load of 20 takes 20 steps, after which the count of 0 sends the worker
    // searching.
    if (home && _gatherer.Take()) home->Add();
}

Flee::Flee(Gatherer& gatherer, Platform::NavMeshAgent* agent, EnemyDetector& detector, Platform::Animator* animator,
           Platform::ParticleSystem* particles)
    : _gatherer(gatherer), _navMeshAgent(agent), _enemyDetector(&detector), _animator(animator), _particleSystem(particles) {}

void Flee::OnEnter() {
    Platform::NavMeshAgent* agent = _navMeshAgent.Get();
    if (agent) agent->SetEnabled(true);
    _gatherer.DropAllResources();
    if (Platform::Animator* animator = _animator.Get()) animator->SetBool(FleeHash, true);
    if (agent) {
        // Saved before it is overwritten, for OnExit to restore. The machine does not re-enter the
        // current state, so this cannot pick up FLEE_SPEED from the same flight.
        _initialSpeed = agent->speed;
        agent->speed = FLEE_SPEED;
    }
    if (Platform::ParticleSystem* particles = _particleSystem.Get()) particles->Play();
}

void Flee::Tick() {
    Platform::NavMeshAgent* agent = _navMeshAgent.Get();
    // A new point is chosen only when less than 1 unit of the way is left, so the worker runs in
    // legs instead of turning in every step.
    if (!agent || agent->RemainingDistance() >= 1.0f) return;
    const Platform::Vector3 here = _gatherer.GetTransform()->Position();
    const EnemyDetector* detector = _enemyDetector.Get();
    const Platform::Vector3 beast = detector ? detector->GetNearestBeastPosition() : Platform::Vectors::Zero;
    Platform::Vector3 away = here - beast;
    // Flattened before the length is tested, so a beast straight above or below counts as standing
    // on it. For a worker at (3, 0, 4) and a beast at (0, 2, 0), away becomes (3, 0, 4), its unit
    // vector (0.6, 0, 0.8), and the wanted point (6, 0, 8).
    away.y = 0;
    // Standing on the beast gives no direction away from it: run the way the worker faces.
    if (Platform::Vec::SqrMagnitude(away) < 1e-6f) away = -_gatherer.GetTransform()->Forward();
    const Platform::Vector3 wanted = here + Platform::Vec::Normalized(away) * FLEE_DISTANCE;
    Platform::NavMeshHit hit;
    const bool onMesh = Platform::NavMesh::SamplePosition(wanted, hit, 10.0f, Platform::NavMesh::AllAreas);
    // With no mesh within 10 units of the wanted point the worker is sent to where it stands,
    // which leaves no distance to go, so a later step tries again.
    agent->SetDestination(onMesh ? hit.position : here);
}

void Flee::OnExit() {
    if (Platform::NavMeshAgent* agent = _navMeshAgent.Get()) {
        // Gives the agent back the speed it had before the flight; the walking states do not set
        // one themselves and would otherwise keep running.
        agent->speed = _initialSpeed;
        agent->SetEnabled(false);
    }
    if (Platform::Animator* animator = _animator.Get()) animator->SetBool(FleeHash, false);
}
