#pragma once
// A patrolling enemy: walks its waypoints in order, on to the next when less than 1 unit from the
// current one, wrapping round. The first waypoint it walks to is the second of the list.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform {
class NavMeshAgent;
}

class Beast : public Platform::Component {
public:
    std::vector<Platform::Ref<Platform::SceneObject>> _destinations;

    void Awake() override;
    void Update() override;

    int Index() const { return _index; }

private:
    Platform::Ref<Platform::NavMeshAgent> _navMeshAgent;
    int _index = 0;
};
