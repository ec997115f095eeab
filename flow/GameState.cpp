#include "flow/GameState.h"

#include "platform/engine/Component.h"  // Required for: Detail::ShortTypeNameCached

namespace Tessel::Core {

std::string GameState::ToString() const { return Platform::Detail::ShortTypeNameCached(typeid(*this)); }

}  // namespace Tessel::Core
