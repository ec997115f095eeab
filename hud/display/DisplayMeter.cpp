#include "hud/display/DisplayMeter.h"

#include <algorithm>

#include "kit/utilities/DMath.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/ui/UI.h"

namespace Kavo::Source::Cars {

float DisplayMeter::GetRotation() const {
    // A zero limit would divide by zero; the needle then rests at its start.
    if (meterValueLimit <= 0) return minValueAngle;
    return minValueAngle - (minValueAngle - maxValueAngle) * _currentValue / meterValueLimit;
}

float DisplayMeter::GetRandomRotationNearby() const {
    const float a = GetRotation();
    const float b = (1.0f - shakeAnglePercent) * a;
    return Tessel::Utilities::DMath::Random(std::min(a, b), std::max(a, b));
}

void DisplayMeter::UpdateMeter(float value) {
    _currentValue = std::clamp(value, 0.0f, std::max(meterValueLimit, 0.0f));
    // A limit of 0 or below has no travel: the needle rests at its start rather than trembling there.
    if (_currentValue < meterValueLimit || meterValueLimit <= 0) {
        ++_moveGeneration;
        _arrowEulerAngles.z = GetRotation();
        Apply();
        return;
    }
    const float angle = GetRandomRotationNearby();
    Platform::Engine* engine = Platform::Engine::Current();
    if (!engine) return;
    Platform::Ref<DisplayMeter> self(this);
    const std::uint64_t generation = _moveGeneration;
    engine->GetScheduler().DelayedCall(
        shakeDelay,
        [self, generation, angle] {
            DisplayMeter* meter = self.Get();
            if (!meter || meter->_moveGeneration != generation) return;
            meter->_arrowEulerAngles.z = angle;
            meter->Apply();
        },
        false, this);
}

void DisplayMeter::Apply() {
    Platform::RectTransform* arrow = arrowTransform.Get();
    if (!arrow) return;
    arrow->GetTransform()->SetEulerAngles(_arrowEulerAngles);
}

}  // namespace Kavo::Source::Cars
