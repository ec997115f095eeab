/*
 * Steps the engine by game time and spreads key presses and taps over two frames.
 */
#include "tests/host/TestHost.h"

namespace Platform::Testing {

void TestHost::StepSeconds(float seconds) {
    // The small tolerance in the loop condition keeps rounding in the summed frame times from
    // costing an extra frame.
    double end = engine_->GetTime().time + seconds;
    do {
        engine_->Step();
    } while (engine_->GetTime().time + 1e-6 < end);
}

void TestHost::PressKey(KeyCode key) {
    KeyDown(key);
    Step();
    KeyUp(key);
}

void TestHost::Tap(Vector2 p) {
    PointerDown(p);
    Step();
    PointerUp(p);
}

}  // namespace Platform::Testing
