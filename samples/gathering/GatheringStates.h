#pragma once
// The worker's states: find a pile, walk to it, harvest it, carry the load home, unload, and run
// from the beast. Each is made by its Gatherer, which outlives them.
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "samples/ai/AIState.h"

class Gatherer;
class GatherableResource;
class EnemyDetector;
namespace Platform {
class Animator;
class NavMeshAgent;
class ParticleSystem;
}  // namespace Platform

// Picks one of the five nearest piles with wood left, at random; none when no pile is left (or every
// one left is remembered as out of reach).
class SearchForResource : public AIState {
public:
    explicit SearchForResource(Gatherer& gatherer) : _gatherer(gatherer) {}
    void OnEnter() override {}
    void Tick() override;
    void OnExit() override {}

private:
    struct Candidate {
        GatherableResource* pile;
        float sqrDistance;
    };
    Gatherer& _gatherer;
    std::vector<Candidate> _candidates;  // reused: a search allocates nothing once it has grown
};

// Walks to the target pile; TimeStuck counts the time spent without moving on the way.
class MoveToSelectedResource : public AIState {
public:
    static const int Speed;  // animation parameter id of "Speed"

    MoveToSelectedResource(Gatherer& gatherer, Platform::NavMeshAgent* agent, Platform::Animator* animator);
    void OnEnter() override;
    void Tick() override;
    void OnExit() override;

    float TimeStuck = 0.0f;

private:
    Gatherer& _gatherer;
    Platform::Ref<Platform::NavMeshAgent> _navMeshAgent;
    Platform::Ref<Platform::Animator> _animator;
    Platform::Vector3 _lastPosition{0, 0, 0};
};

// Takes one unit from the target every 1 / rate seconds, playing the "Harvest" trigger each time.
class HarvestResource : public AIState {
public:
    static const int Harvest;  // animation parameter id of "Harvest"
    static constexpr float kDefaultResourcesPerSecond = 3.0f;

    // A rate that is not a positive number would stop the harvest for good: it is logged and the
    // default is used instead.
    HarvestResource(Gatherer& gatherer, Platform::Animator* animator, float resourcesPerSecond = kDefaultResourcesPerSecond);
    void OnEnter() override {}
    void Tick() override;
    void OnExit() override {}

    float ResourcesPerSecond() const { return _resourcesPerSecond; }

private:
    Gatherer& _gatherer;
    Platform::Ref<Platform::Animator> _animator;
    float _resourcesPerSecond;
    float _nextTakeResourceTime = 0.0f;
};

// Walks to the first stockpile.
class ReturnToStockpile : public AIState {
public:
    static const int Speed;  // animation parameter id of "Speed"

    ReturnToStockpile(Gatherer& gatherer, Platform::NavMeshAgent* agent, Platform::Animator* animator);
    void OnEnter() override;
    void Tick() override {}
    void OnExit() override;

private:
    Gatherer& _gatherer;
    Platform::Ref<Platform::NavMeshAgent> _navMeshAgent;
    Platform::Ref<Platform::Animator> _animator;
};

// Moves one unit a step from the worker into its stockpile.
class PlaceResourcesInStockpile : public AIState {
public:
    explicit PlaceResourcesInStockpile(Gatherer& gatherer) : _gatherer(gatherer) {}
    void OnEnter() override {}
    void Tick() override;
    void OnExit() override {}

private:
    Gatherer& _gatherer;
};

// Drops the load and runs, fast, to points away from the detected beast.
class Flee : public AIState {
public:
    static const int FleeHash;  // animation parameter id of "Flee"
    static constexpr float FLEE_SPEED = 6.0f;
    static constexpr float FLEE_DISTANCE = 5.0f;

    Flee(Gatherer& gatherer, Platform::NavMeshAgent* agent, EnemyDetector& detector, Platform::Animator* animator,
         Platform::ParticleSystem* particles);
    void OnEnter() override;
    void Tick() override;
    void OnExit() override;

private:
    Gatherer& _gatherer;
    Platform::Ref<Platform::NavMeshAgent> _navMeshAgent;
    Platform::Ref<EnemyDetector> _enemyDetector;
    Platform::Ref<Platform::Animator> _animator;
    Platform::Ref<Platform::ParticleSystem> _particleSystem;
    float _initialSpeed = 0.0f;
};
