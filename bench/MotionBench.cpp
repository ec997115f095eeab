// Cost of path queries (evaluate, project, table rebuild), followers per frame, and the camera brain
// with many virtual cameras.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/spline/Spline.h"
#include "platform/vcam/VirtualCamera.h"

namespace {
using namespace Platform;

// Points lie 10 units apart along z and sway up to 6 units to either side in x, with one full sway
// about every 21 points. Ten points reach z = 90, 200 reach z = 1990. The caller gets a plain
// pointer and doesn't delete it.
SplinePath* MakeRoad(int points) {
    auto* path = SceneObject::Create("Road")->AddComponent<SplinePath>();
    for (int i = 0; i < points; ++i)
        path->points.push_back({std::sin(static_cast<float>(i) * 0.3f) * 6.0f, 0, static_cast<float>(i) * 10.0f});
    return path;
}

void BM_SplineEvaluateAtDistance(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    SplinePath* path = MakeRoad(static_cast<int>(state.range(0)));
    // Read once, before timing; the path isn't changed in the loop, so the value holds for the
    // whole run.
    float length = path->Length();
    float d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path->EvaluateAtDistance(d));
        d += 0.37f;
        // Keeps the distance between 0 and the length. On a length of 90, steps of 0.37 would give
        // 244 queries before starting over.
        if (d > length) d = 0;
    }
}
BENCHMARK(BM_SplineEvaluateAtDistance)->Arg(10)->Arg(200);

void BM_SplineProject(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    SplinePath* path = MakeRoad(static_cast<int>(state.range(0)));
    float z = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path->Project({2, 1, z}));
        // The last query of a pass is at z = 1001.3, just beyond the limit, and the next is at 0.
        // The ten-point road ends at z = 90, so most of its queries lie past its end, while the
        // 200-point road is queried over about its first half.
        z = z > 1000 ? 0 : z + 3.1f;
    }
}
BENCHMARK(BM_SplineProject)->Arg(10)->Arg(200);

void BM_SplineTableRebuild(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    SplinePath* path = MakeRoad(static_cast<int>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        // The position has to differ in each iteration, or there would be no move to react to; the
        // length is then read from the moved path.
        path->GetTransform()->SetPosition({x += 0.01f, 0, 0});  // moving the path rebuilds its table
        benchmark::DoNotOptimize(path->Length());
    }
}
BENCHMARK(BM_SplineTableRebuild)->Arg(10)->Arg(200);

void BM_FrameWithFollowers(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    SplinePath* path = MakeRoad(200);
    // With the road closed and the followers looping, none runs out of road during a long run.
    path->closed = true;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* f = SceneObject::Create("Car")->AddComponent<SplineFollower>();
        f->wrapMode = SplineWrapMode::Loop;
        // Speeds run from 30 to 36, repeating every seven followers (follower 8 gets 31), so the
        // cars spread out along the road.
        f->followSpeed = 30.0f + static_cast<float>(i % 7);
        f->SetSpline(path);
    }
    // One untimed frame first, so the work of starting the new components stays out of the
    // measurement.
    engine.Step();
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithFollowers)->Arg(2)->Arg(1000);

void BM_FrameWithVirtualCameras(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->AddComponent<Camera>();
    cam->AddComponent<CameraBrain>();
    SceneObject* target = SceneObject::Create("Car");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        SceneObject* o = SceneObject::Create("Vcam");
        auto* v = o->AddComponent<VirtualCamera>();
        // Every camera gets its own priority, 0 to n - 1, so no two tie.
        v->priority = i;
        v->SetFollow(&target->GetTransform());
        v->SetLookAt(&target->GetTransform());
        o->AddComponent<FramingBody>();
        auto* noise = o->AddComponent<CameraNoise>();
        noise->profile.positionAmplitude = {0.2f, 0.2f, 0};
        noise->profile.rotationAmplitude = {1, 1, 1};
    }
    float z = 0;
    for (auto _ : state) {
        // The shared target moves each frame, so the cameras follow a moving car, not a resting
        // one.
        target->GetTransform().SetPosition({0, 0, z += 0.4f});
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithVirtualCameras)->Arg(4)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
