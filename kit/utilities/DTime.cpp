#include "kit/utilities/DTime.h"

#include "platform/engine/Engine.h"

namespace Tessel::Utilities {

float DTime::TimeScale() { return Platform::Time::TimeScale(); }

void DTime::SetTimeScale(float value) {
    Platform::Time::SetTimeScale(value);
    // The clamped scale, so a negative value cannot give a negative step.
    Platform::Engine::Current()->GetTime().fixedDeltaTime = Platform::Time::TimeScale() * BaseFixedDeltaTime;
}

}  // namespace Tessel::Utilities
