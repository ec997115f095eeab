// Cost of a frame of the race cameras: the brain, a race camera that zooms on the player's shifts and
// shakes, and the zoom hub with many zooms in flight; and shakers fading out side by side.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "flow/GameStateMachine.h"
#include "hud/cameras/CameraShake.h"
#include "hud/cameras/CameraZoom.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/vcam/VirtualCamera.h"

namespace {

using Platform::SceneObject;

struct Rig {
    Platform::Engine engine;
    Tessel::Core::GameStateMachine* machine = nullptr;
    Tessel::AnimatedZoomHub* hub = nullptr;
    Tessel::Cameras::CameraShaker* shaker = nullptr;
    std::unique_ptr<Tessel::Cameras::ShakeProfile> profile = std::make_unique<Tessel::Cameras::ShakeProfile>();

    Rig() {
        engine.AddSystem<Platform::TweenManager>();
        SceneObject* real = SceneObject::Create("Main Camera");
        real->AddComponent<Platform::Camera>();
        real->AddComponent<Platform::CameraBrain>();
        machine = SceneObject::Create("GameStateMachine")->AddComponent<Tessel::Core::GameStateMachine>();
        SceneObject* target = SceneObject::Create("Car");
        SceneObject* o = SceneObject::Create("Race VCam");
        auto* vcam = o->AddComponent<Platform::VirtualCamera>();
        vcam->SetFollow(&target->GetTransform());
        vcam->SetLookAt(&target->GetTransform());
        o->AddComponent<Platform::FramingBody>();
        auto* noise = o->AddComponent<Platform::CameraNoise>();
        noise->profile.positionAmplitude = {0.2f, 0.2f, 0.0f};
        hub = o->AddComponent<Tessel::AnimatedZoomHub>();
        auto* zoom = o->AddComponent<Kavo::Source::Cars::SmoothZoomOnGearSwitch>();
        zoom->_zoomOutDependOnSpeed = 2.0f;
        zoom->_zoomOutDuration = 0.3f;
        zoom->_zoomInDuration = 0.4f;
        shaker = o->AddComponent<Tessel::Cameras::CameraShaker>();
        profile->time = 0.4f;
        engine.Step();
        machine->Push<Tessel::Core::RunningState>();
    }
};

// One frame of a race: a player shift every 10 frames (zoom out and back), a shake every 25.
void BM_RaceCameraFrame(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    Rig rig;
    long frame = 0;
    for (auto _ : state) {
        if (frame % 10 == 0) rig.machine->Push<Tessel::Core::GearSwitchState>(true);
        if (frame % 25 == 0) rig.shaker->Shake(rig.profile.get());
        rig.engine.Step();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaceCameraFrame);

// One frame with `n` overlapping zooms in flight on the hub (each lasts long enough to stay alive).
void BM_FrameWithOverlappingZooms(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    Rig rig;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) rig.hub->AddRelativeZoom(i % 2 ? 1.0f : -1.0f, 1.0e6f);
    for (auto _ : state) rig.engine.Step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithOverlappingZooms)->Arg(1)->Arg(8)->Arg(64);

// One frame of `n` cameras shaking at once (each restarted before it fades out).
void BM_FrameWithShakers(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    Platform::Engine engine;
    auto profile = std::make_unique<Tessel::Cameras::ShakeProfile>();
    profile->time = 1.0e6f;
    std::vector<Tessel::Cameras::CameraShaker*> shakers;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject* o = SceneObject::Create("VCam");
        o->AddComponent<Platform::VirtualCamera>();
        o->AddComponent<Platform::CameraNoise>();
        shakers.push_back(o->AddComponent<Tessel::Cameras::CameraShaker>());
    }
    for (auto* s : shakers) s->Shake(profile.get());
    engine.Step();
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithShakers)->Arg(1)->Arg(100);

}  // namespace
BENCHMARK_MAIN();
