/*
 * Switches the turbo button between a ready and an idle look. Update asks the turbo each frame but
 * repaints only on a change, so OnEnable paints once regardless to set the first look.
 */
#include "hud/display/TurboReadyLook.h"

#include "cars/Car.h"
#include "cars/CarTurbo.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UI.h"

namespace Kavo::Source::Cars {

// The turbo is looked up until found and then kept. No car or no turbo counts as not ready.
bool TurboReadyLook::CanFire() {
    if (!_turbo)
        if (PlayerCar* car = PlayerCar::Instance()) _turbo = car->GetModule<CarTurbo>();
    CarTurbo* turbo = _turbo.Get();
    return turbo && turbo->CanExecute();
}

void TurboReadyLook::OnEnable() {
    _ready = CanFire();
    Show();
}

void TurboReadyLook::Update() {
    const bool ready = CanFire();
    if (ready == _ready) return;
    _ready = ready;
    Show();
}

void TurboReadyLook::Show() {
    if (Platform::Image* b = body.Get()) b->color = _ready ? readyColor : idleColor;
    if (Platform::Text* t = label.Get()) t->color = _ready ? readyLabelColor : idleLabelColor;
    if (Platform::SceneObject* mark = readyMark.Get()) mark->SetActive(_ready);
}

}  // namespace Kavo::Source::Cars
