#pragma once
// Shared fixture of the animation tests: an engine with the tween manager, the types registered, a
// fixed seed, and a recorder that turns a value sampled each frame into runs of motion.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/animations/AnimationTypes.h"
#include "kit/animations/DAnimation.h"
#include "platform/engine/Random.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/tween/Tween.h"
#include "tests/host/TestHost.h"

namespace AnimationTests {

inline constexpr float kFrame = 1.0f / 75.0f;  // seconds of one default frame

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
        Platform::RegisterTweenTypes(reg);
        Tessel::Animations::RegisterAnimationTypes(reg);
        Platform::Random::InitState(1234);
    }

    // An object whose components are configured before it wakes: it starts inactive, so Awake (which
    // reads the chain) runs at Activate.
    Platform::SceneObject* Dormant(const std::string& name) {
        Platform::SceneObject* o = host.CreateObject(name);
        o->SetActive(false);
        return o;
    }
    double Now() { return host.GetEngine().GetTime().time; }

    Platform::Testing::TestHost host;
    Platform::TweenManager* tweens = host.GetEngine().AddSystem<Platform::TweenManager>();
};

// How a sampled value moved over a run of frames.
enum class Motion { Up, Down, Hold };

struct MotionRun {
    Motion motion;
    int frames;
};

inline const char* Name(Motion m) { return m == Motion::Up ? "Up" : (m == Motion::Down ? "Down" : "Hold"); }

// Steps `frames` frames, sampling `value` after each, and returns the runs of rising, falling and
// unchanged values. `onFrame` (optional) runs after each sample with the frame's index.
inline std::vector<MotionRun> RecordMotion(Platform::Testing::TestHost& host, const std::function<float()>& value,
                                           int frames, const std::function<void(int)>& onFrame = {}) {
    std::vector<MotionRun> runs;
    float last = value();
    for (int i = 0; i < frames; ++i) {
        host.Step();
        float now = value();
        Motion m = now > last + 1e-5f ? Motion::Up : (now < last - 1e-5f ? Motion::Down : Motion::Hold);
        if (!runs.empty() && runs.back().motion == m) ++runs.back().frames;
        else runs.push_back({m, 1});
        last = now;
        if (onFrame) onFrame(i);
    }
    return runs;
}

inline std::string Describe(const std::vector<MotionRun>& runs) {
    std::string s;
    for (const auto& r : runs) s += std::string(Name(r.motion)) + "x" + std::to_string(r.frames) + " ";
    return s;
}

}  // namespace AnimationTests
