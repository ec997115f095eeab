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

protected:
    // Subscribes to the race start.
    void OnInit() override;

private:
    bool _isOn = false;
};

}  // namespace Kavo::Source::Cars
