#pragma once
// Time scale that keeps the physics rate per real second: the fixed step follows the scale.

namespace Tessel::Utilities {

class DTime {
public:
    // The engine's time scale (1 normal, 0 frozen).
    static float TimeScale();
    // Sets the time scale (negative counts as 0) and the fixed step to scale x 0.02 s.
    static void SetTimeScale(float value);

    // Fixed step at time scale 1, in seconds.
    static constexpr float BaseFixedDeltaTime = 0.02f;
};

}  // namespace Tessel::Utilities
