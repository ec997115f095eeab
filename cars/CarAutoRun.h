#pragma once
// The per-frame engine driver every car carries: idle until the race starts, then one engine step
// per frame through the update dispatcher.
#include "cars/Car.h"
#include "runtime/ZellCache.h"

namespace Kavo::Source::Cars {

class CarAutoRun : public Development::Global::Code::Units::N1::Main::Module<Car, CarAutoRun>,
                   public Kavo::Global::Cache::IZellRun {
public:
    // The owner engine's TrySpeedUp once, while switched on.
    void Run() override;
    // False until the scene's GameStateEvents raises OnGameWasRun.
    bool IsOn() const { return _isOn; }
    // Engine steps taken since the race started: the race's own clock, whichever phase of its frame
    // the start came in (a tap in the input phase, a tutorial in Update after the dispatcher).
    int Steps() const { return _steps; }

protected:
    // Subscribes to the race start.
    void OnInit() override;

private:
    bool _isOn = false;
    int _steps = 0;
};

}  // namespace Kavo::Source::Cars
