/*
 * Switches lists of scene objects on or off, each after its own delay, which a lookup shared by
 * all togglers can supply in place of _delay.
 */
#include "flow/GameStateActivityToggler.h"

#include "kit/utilities/GameplaySugar.h"

namespace Tessel {
namespace {
GameStateActivityToggler::WindowOpenDelayLookup& WindowLookup() {
    // Built on first call, so installing a lookup doesn't depend on initialization order across
    // source files.
    static GameStateActivityToggler::WindowOpenDelayLookup lookup;
    return lookup;
}
}  // namespace

void GameStateActivityToggler::SetWindowOpenDelayLookup(WindowOpenDelayLookup lookup) {
    WindowLookup() = std::move(lookup);
}

float GameStateActivityToggler::DelayFor(const Platform::SceneObject& object) const {
    // An uninstalled lookup is an empty function and tests false. An answer of 0 seconds still
    // overrides _delay; only nullopt falls through.
    if (const auto& lookup = WindowLookup())
        if (std::optional<float> windowDelay = lookup(object)) return *windowDelay;
    return _delay;
}

void GameStateActivityToggler::Toggle(const std::vector<Platform::Ref<Platform::SceneObject>>& objects) const {
    for (const auto& ref : objects) {
        Platform::SceneObject* object = ref.Get();
        if (!object) continue;  // a missing object is skipped without complaint
        const float delay = DelayFor(*object);
        if (_toggleToActive) Utilities::GameplaySugar::On(object, delay);
        else Utilities::GameplaySugar::Off(object, delay);
    }
}

}  // namespace Tessel
