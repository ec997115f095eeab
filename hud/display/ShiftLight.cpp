/*
 * Lights a lamp while the player should shift up, and cues the player as it comes on. Update works
 * out the state from the car's revolutions and gear, and Show repaints only when that state
 * changes. The flash runs on its own countdown, so it fades to its end even if the light goes out
 * first.
 */
#include "hud/display/ShiftLight.h"

#include "cars/Car.h"
#include "cars/CarEngine.h"
#include "cars/CarTransmission.h"
#include "cars/GameplaySettings.h"
#include "hud/settings/PlayerSettings.h"
#include "platform/audio/Audio.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/UI.h"

namespace Kavo::Source::Cars {

// In the top gear there is nothing to shift to: gear 5 of 6 can light, gear 6 of 6 cannot.
bool ShiftLight::InWindow(float revolutions, int gear, int gears, const Tessel::Gameplay::CarEngineBase& bands) {
    return gear < gears && revolutions >= static_cast<float>(bands.minBestRpmForSwitchUp) &&
           revolutions <= static_cast<float>(bands.maxBestRpmForSwitchUp);
}

// _lit starts false and Update paints only on a change, so the off look has to be painted here.
void ShiftLight::Start() {
    if (Platform::Graphic* f = flash.Get()) f->color.a = 0;
    Show();
}

void ShiftLight::Update() {
    if (!_car) _car = PlayerCar::Instance();
    PlayerCar* car = _car.Get();
    bool lit = false;
    if (car) {
        CarEngine* engine = car->Engine();
        CarTransmission* transmission = car->Transmission();
        if (engine && transmission)
            lit = InWindow(engine->CurrentRevolutions(), transmission->CurrentGear(), transmission->MaxGearCount,
                           Tessel::Gameplay::GameplaySettings::Current().carEngineBase);
    }
    if (lit != _lit) {
        _lit = lit;
        Show();
        // The preference is read only as the light comes on, a few times a race.
        if (lit && PlayerSettings::Get(PlayerSetting::TimingAssist)) {
            // Counted even when no sound is set.
            ++_cues;
            if (Platform::AudioSource* sound = cue.Get()) sound->Play();
            _flashLeft = flashTime;
        }
    }
    // With the defaults, 0.2 s left gives 0.55 * 0.2 / 0.3, about 0.37. The last step takes
    // _flashLeft to 0 or below, and the clamp then leaves the alpha at exactly 0.
    if (_flashLeft > 0) {
        _flashLeft -= Platform::Time::DeltaTime();
        if (Platform::Graphic* f = flash.Get())
            f->color.a = flashTime > 0 ? flashAlpha * Platform::Mathf::Clamp01(_flashLeft / flashTime) : 0;
    }
}

void ShiftLight::Show() {
    if (Platform::Image* l = lamp.Get()) l->color = _lit ? litColor : offColor;
    if (Platform::Text* t = label.Get()) t->color = _lit ? litLabelColor : offLabelColor;
    if (Platform::SceneObject* g = glow.Get()) g->SetActive(_lit);
}

}  // namespace Kavo::Source::Cars
