/*
 * Runs the turbo bar and its button. Start hides the panel and subscribes to the turbo's charge,
 * and OnGameRun brings the panel in. From then on each charge change reaches ShowTurbo, which
 * updates the fill and the button, while a click goes to InvokeTurbo, which starts the drain. The
 * end of the game destroys the object, and OnDestroy drops the subscription.
 */
#include "hud/display/UiCarTurboDisplay.h"

#include "cars/Car.h"
#include "cars/CarEngine.h"
#include "cars/CarTurbo.h"
#include "kit/ui/DButton.h"
#include "kit/utilities/ZellSugar.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace Kavo::Source::Cars {

using Development::Global::Code::System::ZellSugar;

void UiCarTurboDisplay::Start() {
    if (Platform::RectTransform* p = panel.Get()) p->GetSceneObject()->SetActive(false);
    if (Platform::Image* fill = fillingImage.Get()) fill->SetFillAmount(0);
    // Must come before the button is set up below, which reads the turbo found here.
    BindTurbo();
    if (Tessel::UI::DButton* button = turboButton.Get()) {
        // The listener holds a reference and not a bare this, so a click after the display is gone
        // does nothing.
        Platform::Ref<UiCarTurboDisplay> self(this);
        button->Clicked.AddListener([self] {
            if (UiCarTurboDisplay* display = self.Get()) display->InvokeTurbo();
        });
        // The button follows the charge from the start, not only from its first change.
        if (CarTurbo* turbo = _playerCarTurbo.Get()) button->SetIsInteractive(turbo->CanExecute());
    }
}

void UiCarTurboDisplay::BindTurbo() {
    PlayerCar* car = PlayerCar::Instance();
    if (!car) return;
    CarTurbo* turbo = car->GetModule<CarTurbo>();
    if (!turbo) return;
    _playerCarTurbo = turbo;
    turbo->OnChargeChanged.Subscribe(this, &UiCarTurboDisplay::ShowTurbo);
}

void UiCarTurboDisplay::OnDestroy() {
    if (CarTurbo* turbo = _playerCarTurbo.Get()) turbo->OnChargeChanged.UnsubscribeOwner(this);
}

void UiCarTurboDisplay::OnGameRun() {
    Platform::RectTransform* p = panel.Get();
    if (!p) return;
    p->GetSceneObject()->SetActive(true);
    Platform::Transform& node = *p->GetTransform();
    // Ends any tween still running on the panel, which would otherwise fight the new one over the
    // scale.
    Platform::DOKill(node);
    node.SetLocalScale({0, 0, 0});
    Platform::DOScale(node, 1.0f, 0.4f).SetEase(Platform::Ease::OutBounce);
}

void UiCarTurboDisplay::OnGameFinish() { Platform::Destroy(GetSceneObject()); }

void UiCarTurboDisplay::ShowTurbo(float percent) {
    if (Platform::Image* fill = fillingImage.Get()) fill->SetFillAmount(percent);
    CarTurbo* turbo = _playerCarTurbo.Get();
    // Without a bound turbo the button is off.
    if (Tessel::UI::DButton* button = turboButton.Get()) button->SetIsInteractive(turbo && turbo->CanExecute());
    ZellSugar::PopEffect(fillPanel.Get(), 1.1f, 0.1f);
}

Platform::Task UiCarTurboDisplay::InvokeTurbo() {
    CarTurbo* turbo = _playerCarTurbo.Get();
    if (!turbo || !turbo->TryExecute() || _inProcess) co_return;
    ZellSugar::PopEffect(turboButton.Get(), 1.1f, 0.1f);
    // Set before the drain starts, so that a drain finishing at once could not have its reset
    // overwritten. The drain is not awaited here; its callback clears the flag.
    _inProcess = true;
    Platform::Ref<UiCarTurboDisplay> self(this);
    DrainTurboCharge(this, *turbo, [self] {
        if (UiCarTurboDisplay* display = self.Get()) display->_inProcess = false;
    });
}

}  // namespace Kavo::Source::Cars
