#pragma once
// A wood pile: units taken one at a time; it shrinks as it empties and switches itself off when empty.
// Enabled piles keep a list of their own, so workers search without walking the scene.
#include <vector>

#include "platform/engine/Component.h"

class GatherableResource : public Platform::Component {
public:
    int _totalAvailable = 20;

    void OnEnable() override;
    void OnDisable() override;

    int Available() const { return _available; }
    bool IsDepleted() const { return _available <= 0; }

    // Removes one unit when there is one; false when the pile is empty. Never goes below zero.
    bool Take();
    // Scales the pile to the share left (below the total), or switches it off when empty.
    void UpdateSize();
    // Moves the pile onto the nearest point of the navigation mesh within 5 units, if there is one.
    void Snap();
    // Sets the units left; a negative amount counts as none.
    void SetAvailable(int amount);

    // The enabled piles, in the order they were enabled.
    static const std::vector<GatherableResource*>& Enabled();

private:
    int _available = 0;
};
