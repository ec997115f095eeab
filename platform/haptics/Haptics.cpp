#include "platform/haptics/Haptics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace Platform {
namespace {
struct HapticsState {
    std::deque<HapticPulse> recent;
    std::function<void(float, float)> device;
};
HapticsState& State() {
    static HapticsState state;
    return state;
}
float ClampOrZero(float v, float hi) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, hi); }
}  // namespace

void Haptics::Vibrate(float durationSeconds, float amplitude, std::string_view source) {
    HapticsState& s = State();
    HapticPulse pulse;
    Engine* engine = nullptr;
    try {
        engine = Engine::Current();
    } catch (const InvalidOperationException&) {
        engine = nullptr;  // outside a running engine: recorded without a time
    }
    pulse.time = engine ? engine->GetTime().unscaledTime : 0.0;
    pulse.duration = ClampOrZero(durationSeconds, 5.0f);
    pulse.amplitude = ClampOrZero(amplitude, 1.0f);
    pulse.source = std::string(source);
    s.recent.push_back(pulse);
    while (s.recent.size() > kRecent) s.recent.pop_front();
    if (s.device && pulse.duration > 0.0f && pulse.amplitude > 0.0f) s.device(pulse.duration, pulse.amplitude);
}

const std::deque<HapticPulse>& Haptics::RecentPulses() { return State().recent; }
void Haptics::SetDevice(std::function<void(float, float)> device) { State().device = std::move(device); }
void Haptics::Clear() { State().recent.clear(); }

}  // namespace Platform
