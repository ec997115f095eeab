#pragma once
// Wrap-around clamp and range tests used by the core framework.

namespace Kavo::Global::System {

class ZellMath {
public:
    // Wraps instead of clamping: max when value < min, min when value > max, else value.
    static float ClampInverse(float value, float min, float max) {
        return value < min ? max : (value > max ? min : value);
    }
    static int ClampInverse(int value, int min, int max) { return value < min ? max : (value > max ? min : value); }
    // start <= value <= end.
    static bool InRange(float value, float start, float end) { return start <= value && value <= end; }
    static bool InRange(int value, int start, int end) { return start <= value && value <= end; }
    // start < value < end.
    static bool InRangeOut(float value, float start, float end) { return start < value && value < end; }
    static bool InRangeOut(int value, int start, int end) { return start < value && value < end; }
};

}  // namespace Kavo::Global::System
