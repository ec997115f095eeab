#pragma once
// A player that makes no sense, for finding what nonsense input breaks: random taps, presses, drags
// and keys at random places and times on every screen. Most taps go to what is there to press — any
// element on screen with a pointer handler, found anew for each gesture, so screens added later are
// covered without being named here — the rest anywhere. Deterministic for a seed.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace App {

class ChaosPlayer : public Platform::EngineSystem {
public:
    explicit ChaosPlayer(std::uint32_t seed);

    // Counts of what it did, for tests and the end of a run.
    struct Counts {
        int elementTaps = 0;
        int anywhereTaps = 0;
        int drags = 0;
        int keys = 0;
    };
    const Counts& Done() const { return counts_; }

    void OnInput() override;
    void OnSceneLoaded(Platform::Scene& scene) override;

private:
    enum class Gesture { None, Pointer, Key };
    void Begin();
    // A random point inside a random element on screen that takes pointer events; false when none.
    bool PickElementPoint(Platform::Vector2& out);
    Platform::Vector2 AnywherePoint();
    int Between(int lo, int hi);

    std::mt19937 random_;
    Counts counts_;
    Gesture gesture_ = Gesture::None;
    int framesLeft_ = 0;      // of the gesture; then released
    int idle_ = 0;            // frames before the next gesture
    Platform::Vector2 at_{0, 0}, to_{0, 0};
    int dragFrames_ = 0;
    Platform::KeyCode key_ = Platform::KeyCode::None;
    std::vector<Platform::Component*> scratch_;
};

}  // namespace App
