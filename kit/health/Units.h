#pragma once
// Marker components that tag the player's and enemies' objects, so pick-ups, zones and the sample AI
// can find or recognise them.
#include <vector>

#include "platform/engine/Object.h"
#include "platform/physics/Physics.h"  // Required for: colliders that enter trigger volumes
#include "runtime/SmartScript.h"

namespace Tessel {

class Unit : public SmartScript {};

// The kit's player: the object pick-ups fly to, zones react to and the gameplay facade finds.
class Player : public Unit {};

// An enemy. Enabled enemies are listed as they are enabled (no scene search reads them).
class Enemy : public Unit {
public:
    void OnEnable() override;
    void OnDisable() override;
    // The enabled enemies on active objects, in enable order, appended to `out`.
    static void ActiveEnemies(std::vector<Enemy*>& out);
};

// The T on the collider's object or one of its parents (a collider on a child of the player's body
// counts as the player), or nullptr: what an entering object "carries".
template <class T>
T* CarriedBy(Platform::Collider& other) {
    return other.GetComponentInParent<T>();
}

}  // namespace Tessel
