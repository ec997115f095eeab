#include "cars/CarTurbo.h"

#include "cars/CarEngine.h"
#include "cars/CarTransmission.h"
#include "cars/GameplaySettings.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"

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

void CarTurbo::PerfectCharge() { Charge(CarTurboValues().perfectChargePercent); }
void CarTurbo::GoodCharge() { Charge(CarTurboValues().goodChargePercent); }
void CarTurbo::BadCharge() { Charge(CarTurboValues().badChargePercent); }

bool CarTurbo::TryExecute() {
    if (!CanExecute()) return false;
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

}  // namespace Kavo::Source::Cars
