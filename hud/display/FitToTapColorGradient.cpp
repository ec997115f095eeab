/*
 * Colours the tachometer's speed label by how well the current revolutions suit a shift up. Init
 * builds the gradient from the gameplay settings and must come before Run, which evaluates it at
 * the player engine's share of its maximum and writes the label. Later changes to the settings
 * take effect only after another Init.
 */
#include "hud/display/FitToTapColorGradient.h"

#include <cstdint>

#include "cars/Car.h"
#include "cars/CarEngine.h"
#include "cars/GameplaySettings.h"
#include "hud/display/UiTachometerDisplay.h"
#include "platform/engine/Log.h"
#include "platform/ui/UI.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;

Platform::Gradient FitToTapColorGradient::BuildGradient(const Tessel::Gameplay::CarEngineBase& engine,
                                                        const Tessel::Gameplay::CarSpeedometerColors& colors) {
    Platform::Gradient gradient;
    if (engine.maxRevolutions <= 0) {
        Platform::Log::Error("GameplaySettings carEngineBase.maxRevolutions is {0}: the speed colour stays white",
                             engine.maxRevolutions);
        gradient.SetKeys({}, {});
        return gradient;
    }
    const float max = static_cast<float>(engine.maxRevolutions);
    // With a maximum of 8000, 6000 rpm becomes key 0.75. The best colour gets a key at both ends
    // of its band and so stays constant between them.
    auto at = [max](std::int32_t rpm) { return static_cast<float>(rpm) / max; };
    // Alpha keys stay the default opaque pair.
    gradient.SetKeys({{colors.nonFitColor, 0.0f},
                      {colors.goodFitColor, at(engine.minGoodRpmToSwitchUp)},
                      {colors.bestFitColor, at(engine.minBestRpmForSwitchUp)},
                      {colors.bestFitColor, at(engine.maxBestRpmForSwitchUp)},
                      {colors.goodFitColor, at(engine.maxGoodRpmForSwitchUp)},
                      {colors.badFitColor, 1.0f}},
                     gradient.alphaKeys);
    return gradient;
}

void FitToTapColorGradient::Init() {
    _uiTachometerDisplay = Refs::Get<UiTachometerDisplay>(true);
    _playerCar = PlayerCar::Instance();
    const auto& settings = Tessel::Gameplay::GameplaySettings::Current();
    _colorGradient = BuildGradient(settings.carEngineBase, settings.carSpeedometerColors);
}

void FitToTapColorGradient::Run() {
    // Looked up again when absent: a reloaded car or display is a new object.
    if (!_uiTachometerDisplay.Get()) _uiTachometerDisplay = Refs::Get<UiTachometerDisplay>(true);
    if (!_playerCar.Get()) _playerCar = PlayerCar::Instance();
    UiTachometerDisplay* display = _uiTachometerDisplay.Get();
    PlayerCar* car = _playerCar.Get();
    if (!display || !car) return;
    Platform::Text* label = display->speedValue.Get();
    CarEngine* engine = car->Engine();
    if (!label || !engine) return;
    // The share uses this engine's own maximum, so a band starting at 0.75 begins at 7500 rpm when
    // MaxRevolutions is 10000. A maximum of 0 or below gives t = 0, the non-fit end, instead of a
    // division by zero.
    const float t = engine->MaxRevolutions > 0
                        ? engine->CurrentRevolutions() / static_cast<float>(engine->MaxRevolutions)
                        : 0.0f;
    label->color = _colorGradient.Evaluate(t);
}

}  // namespace Kavo::Source::Cars
