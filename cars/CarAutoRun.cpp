/*
 * Waits for the race-start event, then asks the owner's engine to speed up once per Run.
 */
#include "cars/CarAutoRun.h"

#include "cars/CarEngine.h"
#include "flow/GameStateEvents.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

void CarAutoRun::OnInit() {
    Platform::Ref<CarAutoRun> self(this);
    ::Source::Code::References::Refs::GetNotNull<GameStateEvents>()->OnGameWasRun.Subscribe(
        [self] {
            if (CarAutoRun* run = self.Get()) run->_isOn = true;
        },
        this);
}

void CarAutoRun::Run() {
    if (!_isOn) return;
    // Counted before the engine lookup, so steps advance even without an engine.
    ++_steps;
    if (CarEngine* engine = Owner()->Engine()) engine->TrySpeedUp();
}

}  // namespace Kavo::Source::Cars
