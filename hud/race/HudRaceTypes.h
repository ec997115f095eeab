#pragma once
// Registration of the race record's components (the recorder, the progress strip, the time slip).

namespace Platform {
class TypeRegistry;
}

namespace Kavo::Source::Cars {

// After the UI's, the flow's and the race's registration.
void RegisterHudRaceTypes(Platform::TypeRegistry& registry);

}  // namespace Kavo::Source::Cars
