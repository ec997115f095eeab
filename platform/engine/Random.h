#pragma once
// The engine's uniform random generator (xorshift128), process-wide and seedable.
#include <cstdint>

namespace Platform {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // Uniform in [0, 1], both ends included.
    static float Value();
    // Uniform float in [min, max], both ends included; min > max is allowed and mirrors the range.
    static float Range(float min, float max);
    // Uniform int in [min, max) (max excluded); returns min when max <= min.
    static int Range(int min, int max);
    static std::uint32_t NextUInt();

    struct State {
        std::uint32_t x, y, z, w;
    };
    static State GetState();
    static void SetState(const State& s);
};

}  // namespace Platform
