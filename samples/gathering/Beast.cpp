#include "samples/gathering/Beast.h"

#include "platform/engine/SceneObject.h"
#include "platform/navigation/Navigation.h"  // Required for: the beast's agent

void Beast::Awake() { _navMeshAgent = GetComponent<Platform::NavMeshAgent>(); }

void Beast::Update() {
    Platform::NavMeshAgent* agent = _navMeshAgent.Get();
    // No waypoints: nothing to patrol (and no index to wrap).
    if (!agent || _destinations.empty() || agent->RemainingDistance() >= 1.0f) return;
    _index = (_index + 1) % static_cast<int>(_destinations.size());
    if (const Platform::SceneObject* waypoint = _destinations[static_cast<std::size_t>(_index)].Get())
        agent->SetDestination(waypoint->GetTransform().Position());
}
