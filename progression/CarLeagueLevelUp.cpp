/*
 * Passes each win to CarProgression, which stores the league progress.
 */
#include "progression/CarLeagueLevelUp.h"

#include "progression/CarProgression.h"

namespace Kavo::Source::Cars {

void CarLeagueLevelUp::OnGameWin() { CarProgression::UpCurrentLeague(); }

}  // namespace Kavo::Source::Cars
