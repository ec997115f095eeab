/*
 * Turns shift grades into turbo charge and spends that charge as turbo time on the engine. Grade
 * events from the transmission lead to Charge, and every change goes through SetCurrentCharge,
 * which clamps it and notifies listeners. TryExecute starts the engine's turbo without lowering
 * the charge; DrainTurboCharge is a separate routine that lowers it frame by frame and stops early
 * when the turbo does.
 */
#include "cars/CarTurbo.h"

#include "cars/CarEngine.h"
#include "cars/CarTransmission.h"
#include "cars/GameplaySettings.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

namespace Kavo::Source::Cars {

using Tessel::Gameplay::GameplaySettings;

void CarTurbo::SetCurrentCharge(float value) {
    const float v = Platform::Mathf::Clamp(value, 0.0f, 1.0f);
    _currentCharge = v;
    OnChargeChanged.Invoke(v);
}

const Tessel::Gameplay::CarTurboValues& CarTurbo::CarTurboValues() const {
    return GameplaySettings::Current().carTurboValues;
}

bool CarTurbo::CanExecute() {
    CarEngine* engine = Owner()->Engine();
    return _currentCharge >= CarTurboValues().minChargeToExecute && engine && !engine->InTurbo;
}

void CarTurbo::Charge(float percent) {
    // Written so that NaN is refused too.
    if (!(percent > 0.0f)) throw Platform::ArgumentOutOfRangeException("percent");
    SetCurrentCharge(_currentCharge + percent);
}

// These three let the exception for a share of 0 or less reach the caller, unlike the grade
// handlers in OnSetup, which log it.
void CarTurbo::PerfectCharge() { Charge(CarTurboValues().perfectChargePercent); }
void CarTurbo::GoodCharge() { Charge(CarTurboValues().goodChargePercent); }
void CarTurbo::BadCharge() { Charge(CarTurboValues().badChargePercent); }

bool CarTurbo::TryExecute() {
    if (!CanExecute()) return false;
    // With a charge of 0.5 and a maxDuration of 4, the turbo is asked for 2 seconds. CanExecute
    // has already required an engine, hence no null check.
    Owner()->Engine()->TryUseTurbo(_currentCharge * CarTurboValues().maxDuration);
    return true;
}

void CarTurbo::ChargeFromGrade(float percent, const char* settingName) {
    try {
        Charge(percent);
    } catch (const Platform::ArgumentOutOfRangeException&) {
        Platform::Log::Error("CarTurbo on '{0}': GameplaySettings carTurboValues.{1} must be above 0, is {2}",
                             CachedSceneObject()->Path(), settingName, percent);
    }
}

void CarTurbo::OnSetup() {
    CarTransmission* transmission = Owner()->Transmission();
    if (!transmission) throw Platform::NullReferenceException("CarTransmission");
    Platform::Ref<CarTurbo> self(this);
    transmission->OnPerfectSwitch.Subscribe(
        [self] {
            if (CarTurbo* t = self.Get()) t->ChargeFromGrade(t->CarTurboValues().perfectChargePercent, "perfectChargePercent");
        },
        this);
    transmission->OnGoodSwitch.Subscribe(
        [self] {
            if (CarTurbo* t = self.Get()) t->ChargeFromGrade(t->CarTurboValues().goodChargePercent, "goodChargePercent");
        },
        this);
    transmission->OnBadSwitch.Subscribe(
        [self] {
            if (CarTurbo* t = self.Get()) t->ChargeFromGrade(t->CarTurboValues().badChargePercent, "badChargePercent");
        },
        this);
}

Platform::Task DrainTurboCharge(Platform::Component* /*owner*/, CarTurbo& turbo, std::function<void()> done) {
    // The car can be destroyed during a wait, so both objects are held as Refs and looked up again
    // on each pass.
    Platform::Ref<CarTurbo> turboRef(&turbo);
    Platform::Ref<CarEngine> engine(turbo.Owner()->Engine());
    const float duration = engine.Get() ? engine.Get()->TurboDuration : 0.0f;
    const float from = turbo.CurrentCharge();
    float t = 0;
    while (true) {
        t += Platform::Time::DeltaTime();
        // A zero duration (an empty charge) drains at once instead of dividing by zero.
        const float m = duration > 0 ? t / duration : 1.0f;
        CarTurbo* live = turboRef.Get();
        if (!live) break;
        // Computed from the starting charge, not the last value: from 0.8 over 4 seconds, 1 second
        // in gives m = 0.25 and a charge of 0.6.
        live->SetCurrentCharge(Platform::Mathf::Lerp(from, 0.0f, m));
        co_await Platform::NextFrame{};
        CarEngine* e = engine.Get();
        // A shift up ends the turbo before it adds its share; testing InTurbo before the next
        // write keeps that share from being overwritten.
        if (m > 1.0f || !e || !e->InTurbo) break;
    }
    // Reached only while the owner exists: its routines end with it.
    if (done) done();
}

}  // namespace Kavo::Source::Cars
