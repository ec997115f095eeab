/*
 * Ties the reference registry's contents to this component's life through OnDestroy.
 */
#include "runtime/GameStartup.h"

#include "runtime/Refs.h"

namespace Kavo::Source::Game {

void GameStartup::OnDestroy() { ::Source::Code::References::Refs::Reset(); }

}  // namespace Kavo::Source::Game
