#pragma once
// Test host: an engine for one test, frame stepping, input injection and log capture.
#include <memory>
#include <string>

#include "platform/engine/Engine.h"

namespace Platform::Testing {

class TestHost {
public:
    explicit TestHost(EngineConfig config = {}) : engine_(std::make_unique<Engine>(config)) {}

    Engine& GetEngine() { return *engine_; }
    LogCapture& Logs() { return logs_; }

    // Runs `count` whole frames.
    void Step(int count = 1) { engine_->StepFrames(count); }
    // Runs frames until `seconds` of game time have passed (at least one frame).
    void StepSeconds(float seconds);

    // Input for the next frame: a key press (down this frame, up the next) or a tap at pixel (x, y).
    void PressKey(KeyCode key);
    void KeyDown(KeyCode key) { engine_->GetInput().QueueKey(key, true); }
    void KeyUp(KeyCode key) { engine_->GetInput().QueueKey(key, false); }
    void PointerDown(Vector2 p) { engine_->GetInput().QueueMouseButton(0, true, p); }
    void PointerUp(Vector2 p) { engine_->GetInput().QueueMouseButton(0, false, p); }
    // Down in one frame, up in the next.
    void Tap(Vector2 p);

    SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr) {
        return SceneObject::Create(name, parent);
    }

private:
    LogCapture logs_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace Platform::Testing
