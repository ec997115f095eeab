#pragma once
// The league structure: each league lists its opponent cars in the order the player meets them;
// the scene's CarLeagues lists the leagues from first to last.
#include <vector>

#include "platform/engine/TypeRegistry.h"  // Required for: SettingsRecord
#include "runtime/Singleton.h"

namespace Kavo::Source::Cars {

class CarConfig;

class CarLeague : public Platform::SettingsRecord {
public:
    // Opponent cars of the league, in order.
    std::vector<CarConfig*> configs;

    // Index of this league in CarLeagues' list (first match by identity). Throws
    // NullReferenceException("CarLeague") when it is not listed.
    int GetID() const;
    // The opponent for the next race: configs[stored sub-league]. An index past the list (the list
    // was shortened) logs an error and gives the last entry; null for an empty list.
    CarConfig* GetConfigBySubLeagueLevel() const;
    // A uniformly random entry; null for an empty list.
    CarConfig* GetRandomConfig() const;
};

// Scene singleton holding the leagues, first to last.
class CarLeagues : public Kavo::Global::System::Singleton<CarLeagues> {
public:
    std::vector<CarLeague*> all;
};

}  // namespace Kavo::Source::Cars
