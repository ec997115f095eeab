#pragma once
// The turbo charge: every graded shift up adds its share (capped at 1); with enough charge the HUD's
// button runs a turbo on the engine for charge x maxDuration seconds.
#include <functional>

#include "cars/Car.h"
#include "platform/engine/Event.h"
#include "platform/tasks/Task.h"

namespace Tessel::Gameplay {
struct CarTurboValues;
}

namespace Kavo::Source::Cars {

class CarTurbo : public Development::Global::Code::Units::N1::Main::Module<Car, CarTurbo> {
public:
    // Raised on every write of CurrentCharge with the stored value.
    Platform::Event<float> OnChargeChanged;

    // The charge, a fraction from 0 (empty) to 1 (full).
    float CurrentCharge() const { return _currentCharge; }
    // Clamps to [0, 1], stores, raises OnChargeChanged (also when unchanged).
    void SetCurrentCharge(float value);
    // GameplaySettings' turbo values.
    const Tessel::Gameplay::CarTurboValues& CarTurboValues() const;
    // Enough charge (minChargeToExecute) and no turbo running on the engine.
    bool CanExecute();

    // Adds `percent` of charge. Throws ArgumentOutOfRangeException("percent") unless percent > 0.
    void Charge(float percent);
    // Charge with the perfect, good or bad share of the settings.
    void PerfectCharge();
    void GoodCharge();
    void BadCharge();
    // Starts a turbo of charge x maxDuration seconds when CanExecute; the charge is left as it is.
    bool TryExecute();

protected:
    // Subscribes the three charges to the transmission's grades.
    void OnSetup() override;

private:
    // A share of 0 in the settings must not break the shift that raised the grade: logged instead.
    void ChargeFromGrade(float percent, const char* settingName);

    float _currentCharge = 0;
};

// While a turbo runs, the charge drains from what it was to empty over the turbo's duration, one step a
// frame (the driving display's turbo button runs this for the player's car; a replayed car runs it
// alike). The routine belongs to `owner` and ends with it; `done` is called when the drain ends.
Platform::Task DrainTurboCharge(Platform::Component* owner, CarTurbo& turbo, std::function<void()> done = {});

}  // namespace Kavo::Source::Cars
