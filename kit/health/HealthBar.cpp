#include "kit/health/HealthBar.h"

namespace Tessel::Gameplay {

void HealthBar::OnEnable() {
    slider = GetComponent<Platform::Slider>();
    Unsubscribe();
    if (Health* health = targetHealth.Get()) {
        _subscribed = health;
        _subscription = health->PointsChanged.Subscribe([this] { OnPointsChanged(); }, this);
    }
}

void HealthBar::Start() {
    Health* health = targetHealth.Get();
    Platform::Slider* s = slider.Get();
    if (!health || !s) return;
    s->maxValue = health->MaxPoints();
    s->SetValue(health->MaxPoints());
    if (Platform::Image* image = fill.Get()) image->color = gradient.Evaluate(1);
}

void HealthBar::OnPointsChanged() {
    Health* health = targetHealth.Get();
    Platform::Slider* s = slider.Get();
    if (!health || !s) return;
    // The maximum first, so a value above the old maximum is not clamped to it.
    s->maxValue = health->MaxPoints();
    s->SetValue(health->CurrentPoints());
    if (Platform::Image* image = fill.Get()) image->color = gradient.Evaluate(s->NormalizedValue());
}

void HealthBar::Unsubscribe() {
    // A health that died is gone with its event: nothing to drop then.
    if (Health* health = _subscribed.Get()) health->PointsChanged.Unsubscribe(_subscription);
    _subscribed.Reset();
    _subscription = 0;
}

void HealthBar::OnDisable() { Unsubscribe(); }
void HealthBar::OnDestroy() { Unsubscribe(); }

}  // namespace Tessel::Gameplay
