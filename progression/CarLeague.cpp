/*
 * Finds a league's place in the scene list and picks an opponent from its configs, by stored
 * sub-league or at random.
 */
#include "progression/CarLeague.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "progression/CarProgression.h"

namespace Kavo::Source::Cars {

int CarLeague::GetID() const {
    const std::vector<CarLeague*>& all = CarLeagues::Instance()->all;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == this) return static_cast<int>(i);
    throw Platform::NullReferenceException("CarLeague");
}

// The stored number is only read: with 3 cars, a stored 5 gives car 2 and stays 5.
CarConfig* CarLeague::GetConfigBySubLeagueLevel() const {
    if (configs.empty()) return nullptr;
    const int sub = CarProgression::GetCurrentSubLeague();
    const int last = static_cast<int>(configs.size()) - 1;
    if (sub < 0 || sub > last) {
        const int used = sub < 0 ? 0 : last;
        Platform::Log::Error("CarLeague '{0}': stored {1} = {2} is outside its {3} cars; using car {4}", ResourcePath(),
                             CarProgression::SubLeagueKey(), sub, configs.size(), used);
        return configs[static_cast<std::size_t>(used)];
    }
    return configs[static_cast<std::size_t>(sub)];
}

// Relies on Range leaving out its upper bound, so 3 cars give 0 to 2; the empty check keeps out a
// range of 0 to 0.
CarConfig* CarLeague::GetRandomConfig() const {
    if (configs.empty()) return nullptr;
    return configs[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(configs.size())))];
}

}  // namespace Kavo::Source::Cars
