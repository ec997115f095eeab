/*
 * Produces random numbers from one process-wide state, so each draw shifts the sequence for all
 * callers. Seeding or restoring the state replays the same sequence.
 */
#include "platform/engine/Random.h"

namespace Platform {
namespace {
Random::State g_state{123456789u, 362436069u, 521288629u, 88675123u};
}

void Random::InitState(std::uint32_t seed) {
    // Spread the seed over the four words (a Knuth-style LCG), never all zero.
    g_state.x = seed;
    g_state.y = g_state.x * 1812433253u + 1u;
    g_state.z = g_state.y * 1812433253u + 1u;
    g_state.w = g_state.z * 1812433253u + 1u;
    // An all-zero state would yield zeros forever.
    if ((g_state.x | g_state.y | g_state.z | g_state.w) == 0) g_state.w = 1;
}

std::uint32_t Random::NextUInt() {
    // Mixes the oldest word into the newest; the other words move down one place.
    std::uint32_t t = g_state.x ^ (g_state.x << 11);
    g_state.x = g_state.y;
    g_state.y = g_state.z;
    g_state.z = g_state.w;
    g_state.w = g_state.w ^ (g_state.w >> 19) ^ (t ^ (t >> 8));
    return g_state.w;
}

float Random::Value() {
    // 24 bits over 2^24 - 1 so that both 0 and 1 are reachable.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    float v = Value();
    return min + (max - min) * v;
}

int Random::Range(int min, int max) {
    // Also avoids a modulo by zero, and consumes no draw.
    if (max <= min) return min;
    auto span = static_cast<std::uint32_t>(max - min);
    // For Range(3, 7) the span is 4, so a draw of 10 gives 3 + 2 = 5.
    return min + static_cast<int>(NextUInt() % span);
}

Random::State Random::GetState() { return g_state; }
void Random::SetState(const State& s) { g_state = s; }

}  // namespace Platform
