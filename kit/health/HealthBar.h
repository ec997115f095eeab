#pragma once
// A slider showing a Health's points, its fill coloured by a gradient of the fraction left.
#include "kit/health/Health.h"
#include "platform/engine/Event.h"
#include "platform/ui/UI.h"

namespace Tessel::Gameplay {

class HealthBar : public Platform::Component {
public:
    Platform::Ref<Health> targetHealth;
    Platform::Gradient gradient;        // over the fraction of points left, 0 (empty) to 1 (full)
    Platform::Ref<Platform::Image> fill;
    Platform::Ref<Platform::Slider> slider;  // the slider on this object, taken when switched on

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnPointsChanged();
    void Unsubscribe();
    // The health subscribed to, so the subscription is dropped from the same one.
    Platform::Ref<Health> _subscribed;
    Platform::SubscriptionId _subscription = 0;
};

}  // namespace Tessel::Gameplay
