#pragma once
// The speed number's colour by how well the player's revolutions fit the shift windows: white below
// the good window, yellow inside it, green through the perfect window, through yellow to red at the top.
#include "platform/engine/Object.h"
#include "platform/ui/Gradient.h"
#include "runtime/ZellCache.h"

namespace Tessel::Gameplay {
struct CarEngineBase;
struct CarSpeedometerColors;
}  // namespace Tessel::Gameplay

namespace Kavo::Source::Cars {

class PlayerCar;
class UiTachometerDisplay;

class FitToTapColorGradient : public Kavo::Global::Cache::ZellCache,
                              public virtual Kavo::Global::Cache::IZellInit,
                              public virtual Kavo::Global::Cache::IZellRun {
public:
    // Finds the display and the player's car, builds the gradient from the gameplay settings.
    void Init() override;
    // Colours the speed label by revolutions / MaxRevolutions, once per frame.
    void Run() override;

    // The six keys: non-fit at 0, good, best, best, good at the window edges / maxRevolutions, bad at 1.
    // A maxRevolutions of 0 or below leaves the gradient plain white and logs the error.
    static Platform::Gradient BuildGradient(const Tessel::Gameplay::CarEngineBase& engine,
                                            const Tessel::Gameplay::CarSpeedometerColors& colors);
    const Platform::Gradient& ColorGradient() const { return _colorGradient; }

private:
    Platform::Gradient _colorGradient;
    Platform::Ref<UiTachometerDisplay> _uiTachometerDisplay;
    Platform::Ref<PlayerCar> _playerCar;
};

}  // namespace Kavo::Source::Cars
