#pragma once
// The turbo bar and its button. The bar shows the player's charge; the button fires the turbo and
// this display drains the charge to empty over the turbo's duration.
#include "flow/GameStateMachineUser.h"
#include "platform/engine/Object.h"
#include "platform/tasks/Task.h"

namespace Platform {
class Image;
class RectTransform;
}  // namespace Platform

namespace Tessel::UI {
class DButton;
}

namespace Kavo::Source::Cars {

class CarTurbo;

class UiCarTurboDisplay : public Tessel::Core::GameStateMachineUser {
public:
    Platform::Ref<Platform::RectTransform> panel;      // the whole widget, hidden until the race starts
    Platform::Ref<Platform::RectTransform> fillPanel;  // the bar's frame, popped on every charge change
    Platform::Ref<Platform::Image> fillingImage;       // the bar's fill, by fraction
    Platform::Ref<Tessel::UI::DButton> turboButton;   // fires the turbo

    // Hides the panel, empties the bar, binds to the player's turbo and the button.
    void Start() override;
    // Pops the panel in (scale 0 to 1 over 0.4 s, out-bounce).
    void OnGameRun() override;
    // Destroys this display's object.
    void OnGameFinish() override;
    // Leaves the turbo's event, which outlives this display.
    void OnDestroy() override;

    // Fill = percent (0..1); the button is interactable exactly when the turbo can execute.
    void ShowTurbo(float percent);
    // Fires the turbo, then drains the charge to 0 over the turbo's duration, one step per frame.
    // A second call while one drains, or a refused execution, does nothing.
    Platform::Task InvokeTurbo();

    // True while a turbo started here is draining.
    bool InProcess() const { return _inProcess; }
    CarTurbo* PlayerCarTurbo() const { return _playerCarTurbo.Get(); }

private:
    // Ignores the lookup when there is no player car or it has no turbo.
    void BindTurbo();

    Platform::Ref<CarTurbo> _playerCarTurbo;
    bool _inProcess = false;
};

}  // namespace Kavo::Source::Cars
