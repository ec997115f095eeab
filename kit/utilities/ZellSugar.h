#pragma once
// Waits for tasks and activation sugar of the core framework. The waits are awaitables for a
// Platform::Task: `co_await ZellSugar::Delay(0.5f);`. They resume in the frame's task phase, right after
// Update, and the scheduler ends the task silently when its owner component is gone.
#include <functional>

#include "kit/utilities/GameplaySugar.h"

namespace Development::Global::Code::System {

class ZellSugar {
public:
    // Wait of `time` seconds of scaled game time.
    static Platform::WaitSeconds Delay(float time) { return Platform::WaitSeconds{time}; }
    // Wait until condition() is true (no wait when it already is); checked once per frame.
    static Platform::WaitUntil Until(std::function<bool()> condition) { return Platform::WaitUntil{std::move(condition)}; }
    // Wait while condition() is true (no wait when it already is false); checked once per frame.
    static Platform::WaitWhile While(std::function<bool()> condition) { return Platform::WaitWhile{std::move(condition)}; }
    // Wait for the next frame.
    static Platform::NextFrame NextFrame() { return Platform::NextFrame{}; }

    // Switches the target's scene object on; nothing for a missing target.
    static void Enable(const Tessel::Utilities::SceneTarget& target) { Tessel::Utilities::GameplaySugar::On(target); }
    // Switches the target's scene object off; nothing for a missing target.
    static void Disable(const Tessel::Utilities::SceneTarget& target) { Tessel::Utilities::GameplaySugar::Off(target); }
    // Switches on the parent's object, or the component's own object when it has no parent.
    static void EnableParent(const Platform::Component* component);
    // Switches off the parent's object, or the component's own object when it has no parent.
    static void DisableParent(const Platform::Component* component);
    // True when the reference is empty (null or destroyed).
    template <class X>
    static bool Null(const X& x) {
        return Tessel::Utilities::Detail::IsMissing(x);
    }
    // Calls action(x) when x is missing.
    template <class X, class F>
    static void IfNull(const X& x, F&& action) {
        Tessel::Utilities::GameplaySugar::IfNull(x, std::forward<F>(action));
    }
    // Calls action(x) when x is present.
    template <class X, class F>
    static void IfNotNull(const X& x, F&& action) {
        Tessel::Utilities::GameplaySugar::IfNotNull(x, std::forward<F>(action));
    }
    // Pops the component's node: kills its tweens, scales it to scalePercent on every axis over `time`
    // seconds, then back to 1 over `time`, both with in-out circular easing. Nothing for a missing component.
    static void PopEffect(const Platform::Component* component, float scalePercent = 1.1f, float time = 0.1f);
};

}  // namespace Development::Global::Code::System
