#pragma once
// The depot workers unload at. It counts what it holds, shows "held/max" in a screen label that
// follows it, and tells the animation controller on or below it the filled share ("Pct").
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform {
class Animator;
class Text;
}  // namespace Platform

class StockPile : public Platform::Component {
public:
    static const int Pct;  // animation parameter id of "Pct"

    Platform::Ref<Platform::Text> _stockpileText;
    int _maxHeld = 2000;
    // The label sits on the screen point this high (world units) above the stockpile.
    float _labelHeight = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // One more unit: the share and the label follow.
    void Add();
    int Gathered() const { return _gathered; }

    // The enabled stockpiles, in the order they were enabled.
    static const std::vector<StockPile*>& Enabled();

private:
    void Show();

    Platform::Ref<Platform::Animator> _animator;
    int _gathered = 0;
};
