#pragma once
// A small race-camera scene for the tests: 100 frames per second (0.01 s frames make times exact
// frame counts), the tween manager ahead of the camera system, a real camera with a brain, a game
// state machine, and helpers to add virtual cameras.
#include <gtest/gtest.h>

#include "flow/GameStateMachine.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/host/TestHost.h"

namespace HudCameraTests {

class CameraScene : public ::testing::Test {
protected:
    Platform::Testing::TestHost host{Platform::EngineConfig{.targetFrameRate = 100}};
    Platform::TweenManager* tweens = host.GetEngine().AddSystem<Platform::TweenManager>();
    Platform::Camera* camera = nullptr;
    Platform::CameraBrain* brain = nullptr;
    Tessel::Core::GameStateMachine* machine = nullptr;

    void SetUp() override {
        Platform::SceneObject* o = host.CreateObject("Main Camera");
        o->tag = Platform::Camera::kMainCameraTag;
        camera = o->AddComponent<Platform::Camera>();
        brain = o->AddComponent<Platform::CameraBrain>();
        machine = host.CreateObject("GameStateMachine")->AddComponent<Tessel::Core::GameStateMachine>();
    }

    // A virtual camera at `position`, optionally with a framing body at `distance` and a still noise.
    Platform::VirtualCamera* MakeVcam(const char* name, int priority, Platform::Vector3 position = {0, 0, 0}) {
        Platform::SceneObject* o = host.CreateObject(name);
        o->GetTransform().SetPosition(position);
        auto* v = o->AddComponent<Platform::VirtualCamera>();
        v->priority = priority;
        return v;
    }
    Platform::FramingBody* AddBody(Platform::VirtualCamera* vcam, float distance) {
        auto* body = vcam->GetSceneObject()->AddComponent<Platform::FramingBody>();
        body->cameraDistance = distance;
        return body;
    }
    Platform::CameraNoise* AddStillNoise(Platform::VirtualCamera* vcam) {
        auto* noise = vcam->GetSceneObject()->AddComponent<Platform::CameraNoise>();
        noise->amplitudeGain = 0.0f;
        noise->frequencyGain = 0.0f;
        return noise;
    }

    double Now() { return host.GetEngine().GetTime().time; }
};

}  // namespace HudCameraTests
