/*
 * Hands out a unit's configuration, throwing when none is set, and records the PlayerUnit that
 * woke last as the shared instance.
 */
#include "units/Unit.h"

#include "platform/engine/Errors.h"

namespace Development::Global::Code::Units::N1::Main {

UnitConfig& Unit::RequireConfig() const {
    if (!unitConfig) throw Platform::NullReferenceException("UnitConfig");
    return *unitConfig;
}

}  // namespace Development::Global::Code::Units::N1::Main

namespace Development::Global::Code::Units::N2::Types {

void PlayerUnit::Awake() { instance_ = this; }

}  // namespace Development::Global::Code::Units::N2::Types
