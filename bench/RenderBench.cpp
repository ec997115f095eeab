// Off-screen frame time on the software renderer: a 540 x 960 frame of about 200 primitives, with the
// UI and a particle system on top. Reports the median and the 99th percentile of single frames.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>  // Required for: glFinish, so each sample includes the rasterisation

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Particles.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

namespace {
using namespace Platform;

constexpr int kWidth = 540, kHeight = 960;

// A strip of road with 199 props along it, a camera behind, a HUD and an exhaust.
void BuildScene(bool withUiAndParticles) {
    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->tag = Camera::kMainCameraTag;
    cam->GetTransform().SetPosition({0, 4, -10});
    // The camera sits at z = -10 and looks forward along +z, the direction in which the props are
    // laid out from z = 0.
    cam->GetTransform().LookAt({0, 1, 20});
    cam->AddComponent<Camera>();
    SceneObject* ground = SceneObject::Create("Ground");
    ground->GetTransform().SetLocalScale({4, 1, 40});
    ground->AddComponent<MeshRenderer>()->mesh = PrimitiveType::Plane;
    const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Sphere};
    // 199 props and the ground make 200 mesh renderers.
    for (int i = 0; i < 199; ++i) {
        SceneObject* o = SceneObject::Create("Prop");
        float side = i % 2 == 0 ? -1.0f : 1.0f;
        // Even indices go left and odd ones right, 3 to 7 units from the centre line, one every
        // 1.5 units. For i = 7: side is 1, x = 3 + 2 = 5 and z = 10.5.
        o->GetTransform().SetPosition({side * (3.0f + static_cast<float>(i % 5)), 0.5f, static_cast<float>(i) * 1.5f});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = kinds[i % 3];
        // The factors keep the channels within 0 to 1: at i = 198 red reaches 0.992 and blue falls
        // to 0.206.
        r->color = {0.2f + 0.004f * static_cast<float>(i), 0.5f, 0.8f - 0.003f * static_cast<float>(i), 1};
    }
    // Both variants share everything above, so the difference between their timings is the cost of
    // the UI and the particles.
    if (!withUiAndParticles) return;
    SceneObject* exhaust = SceneObject::Create("Exhaust");
    exhaust->GetTransform().SetPosition({0, 0.5f, 0});
    auto* ps = exhaust->AddComponent<ParticleSystem>();
    // Rate times lifetime, 200 x 1, sets a steady population of about 200 particles.
    ps->rateOverTime = 200;
    ps->startLifetime = 1;
    ps->startSize = 0.3f;
    ps->blend = ParticleBlend::Additive;
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 6; ++i) {
        SceneObject* panel = SceneObject::Create("Panel", &canvas->GetTransform());
        auto* rt = panel->AddComponent<RectTransform>();
        // Equal anchors pin the panel to a point, so sizeDelta is its whole size. The points climb
        // from 0.1 to 0.7 of the canvas height.
        rt->anchorMin = rt->anchorMax = {0.5f, 0.1f + 0.12f * static_cast<float>(i)};
        rt->sizeDelta = {600, 120};
        auto* img = panel->AddComponent<Image>();
        img->SetCornerRadius(30);
        img->color = {0, 0, 0, 0.5f};
        SceneObject* label = SceneObject::Create("Label", &panel->GetTransform());
        auto* lrt = label->AddComponent<RectTransform>();
        lrt->SetAnchors({0, 0}, {1, 1});
        // With the anchors stretched over the parent, a zero sizeDelta makes the label exactly as
        // large as its panel.
        lrt->sizeDelta = {0, 0};
        label->AddComponent<Text>()->text = "Speed " + std::to_string(100 + i);
    }
}

void RunFrames(benchmark::State& state, bool withUiAndParticles) {
    Log::SetConsoleEnabled(false);
    std::string error;
    // Declared before the engine, so it is destroyed after it.
    auto context = OffscreenContext::Create(kWidth, kHeight, error);
    if (!context) {
        state.SkipWithError(("no off-screen OpenGL context: " + error).c_str());
        return;
    }
    Engine engine;
    engine.GetInput().SetScreenSize(kWidth, kHeight);
    engine.AddSystem<UiSystem>();
    auto* render = engine.AddSystem<RenderSystem>();
    if (!render->AttachContext(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    render->SetTargetSize(kWidth, kHeight);
    BuildScene(withUiAndParticles);
    engine.StepFrames(10);  // warm up: shaders compiled, particles flowing
    // Drains the drawing queued by the warm-up, which the first sample would otherwise pay for.
    glFinish();
    std::vector<double> samples;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Step();
        glFinish();
        // The clock is read before push_back runs, so a regrowth of the vector stays out of the
        // sample.
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(samples.begin(), samples.end());
    // Picks from the sorted samples by rank: of 300, q = 0.5 reads index 150 and q = 0.99 index
    // 297, the third slowest. The min keeps q = 1 inside the vector, which must not be empty.
    auto at = [&](double q) { return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * static_cast<double>(samples.size())))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["meshes_drawn"] = render->LastStats().meshesDrawn;
    // Detached while the engine and the GL context both still exist.
    render->DetachContext();
}

void BM_OffscreenFrame200Primitives(benchmark::State& state) { RunFrames(state, false); }
void BM_OffscreenFrame200PrimitivesWithUiAndParticles(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_OffscreenFrame200Primitives)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_OffscreenFrame200PrimitivesWithUiAndParticles)->Unit(benchmark::kMillisecond)->Iterations(300);

// What a headless run pays for the renderer: visibility of 200 renderers, no drawing.
void BM_VisibilityOnly200Primitives(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.AddSystem<RenderSystem>();
    BuildScene(false);
    // The first step over the new scene is kept out of the timing.
    engine.Step();
    for (auto _ : state) engine.Step();
}
BENCHMARK(BM_VisibilityOnly200Primitives)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
