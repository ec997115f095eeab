#pragma once
// Registration of the race pieces: controls, the opponent's installer and transmission, the finish
// line, and the player car catalogue.

namespace Platform {
class TypeRegistry;
}

namespace Kavo::Source::Cars {

// Call after RegisterCarTypes, RegisterProgressionTypes, the input registration and the flow's.
void RegisterRaceTypes(Platform::TypeRegistry& registry);

}  // namespace Kavo::Source::Cars
