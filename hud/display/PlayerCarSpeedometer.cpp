/*
 * Connects the player's car to the dials in the scene. The panel registers itself on waking, the
 * car module looks it up and keeps both dials, and each Run passes the engine's revolutions to the
 * tachometer. If the panel is not there at setup, Run and EnableDisplay look again.
 */
#include "hud/display/PlayerCarSpeedometer.h"

#include "cars/CarEngine.h"
#include "hud/display/DisplayMeter.h"
#include "platform/engine/SceneObject.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;

void UiPlayerCarParameters::Awake() { Refs::InjectAsSingle<UiPlayerCarParameters>(this); }

void PlayerCarSpeedometer::OnSetup() { FindDials(); }

// Without a panel the held dials stay as they were.
void PlayerCarSpeedometer::FindDials() {
    UiPlayerCarParameters* panel = Refs::Get<UiPlayerCarParameters>(true);
    if (!panel) return;
    _speedometer = panel->speedometer.Get();
    _tachometer = panel->tachometer.Get();
}

void PlayerCarSpeedometer::Run() {
    if (!_tachometer.Get()) FindDials();
    DisplayMeter* tachometer = _tachometer.Get();
    if (!tachometer) return;
    // A car without an engine leaves the needle where it last stood.
    if (CarEngine* engine = Owner()->Engine()) tachometer->UpdateMeter(engine->CurrentRevolutions());
}

void PlayerCarSpeedometer::EnableDisplay() {
    if (!_tachometer.Get()) FindDials();
    if (DisplayMeter* tachometer = _tachometer.Get()) tachometer->GetSceneObject()->SetActive(true);
}

// Works on the dials already held and does no lookup, so before any were found it does nothing.
void PlayerCarSpeedometer::DisableDisplay() {
    if (DisplayMeter* speedometer = _speedometer.Get()) speedometer->GetSceneObject()->SetActive(false);
    if (DisplayMeter* tachometer = _tachometer.Get()) tachometer->GetSceneObject()->SetActive(false);
}

void EnableSpeedometerOnRunningState::OnGameRun() {
    if (auto* speedometer = GetComponent<PlayerCarSpeedometer>()) speedometer->EnableDisplay();
}

}  // namespace Kavo::Source::Cars
