// Load time of a scene file of 2,000 objects (two components each, with references between them),
// the cost of writing it back, and loading and unloading scenes of up to 100,000 objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"

namespace {
using namespace Platform;

struct Wheel : Component {
    float radius = 0.3f;
    int spokes = 5;
};

// Its fields cover numbers, a string, a vector, a colour, a list and references to an object and a
// component, so a load or save goes through each of these kinds.
struct Body : Component {
    float speed = 0;
    int gear = 1;
    std::string label;
    Vector3 offset{0, 0, 0};
    Color tint = Color::White();
    std::vector<float> ratios;
    Ref<SceneObject> next;
    Ref<Wheel> wheel;
};

// The type and field names must match the keys that ObjectJson and ManyObjects write. Each
// benchmark calls this on the one global registry, so it runs repeatedly in a process.
void Register() {
    TypeRegistry& reg = TypeRegistry::Global();
    reg.Component<Wheel>("BenchWheel").Field("radius", &Wheel::radius).Range(0, 2).Field("spokes", &Wheel::spokes);
    reg.Component<Body>("BenchBody")
        .Field("speed", &Body::speed).Range(0, 300)
        .Field("gear", &Body::gear).Range(1, 10)
        .Field("label", &Body::label)
        .Field("offset", &Body::offset)
        .Field("tint", &Body::tint)
        .Field("ratios", &Body::ratios)
        .Field("next", &Body::next)
        .Field("wheel", &Body::wheel);
}

// Roots of 10 objects each: a parent and nine children, every object with a body and a wheel; each
// body refers to the next object and to its own wheel.
std::string ObjectJson(int i, int objects) {
    std::string id = "o" + std::to_string(i);
    // The references form a ring: of 2,000 objects, o5 points to o6, which comes later in the
    // text, and o1999 points back to o0.
    std::string next = "o" + std::to_string((i + 1) % objects);
    // The object's closing brace is left out on purpose, so that MakeScene can still add a
    // "children" list to a root. Every caller must close it.
    return "{\"id\": \"" + id + "\", \"name\": \"Object " + std::to_string(i) + "\", \"position\": [" + std::to_string(i) +
           ", 0, 1], \"rotation\": [0, 90, 0], \"components\": [{\"type\": \"BenchWheel\", \"id\": \"" + id +
           "w\", \"fields\": {\"radius\": 0.35, \"spokes\": 6}}, {\"type\": \"BenchBody\", \"fields\": {\"speed\": 120.5, "
           "\"gear\": 3, \"label\": \"car " + id + "\", \"offset\": [0, 1, 2], \"tint\": \"#FF8000\", \"ratios\": [3.5, 2.1, 1.4, 1.0], "
           "\"next\": \"" + next + "\", \"wheel\": \"" + id + "w\"}}]";
}

// Each step of ten writes one root and up to nine children. For 25 objects the roots are 0, 10 and
// 20, and the last has only four children.
std::string MakeScene(int objects) {
    std::string s = "{\"objects\": [\n";
    for (int root = 0; root < objects; root += 10) {
        if (root > 0) s += ",\n";
        s += ObjectJson(root, objects) + ", \"children\": [";
        // A child has no children of its own and is closed at once; the root is closed after its
        // list.
        for (int i = root + 1; i < root + 10 && i < objects; ++i) s += (i > root + 1 ? ", " : "") + ObjectJson(i, objects) + "}";
        s += "]}";
    }
    return s + "\n]}\n";
}

// Only BuildSceneFromText is timed. Making the engine, checking the count and tearing down happen
// while the clock is paused.
void BM_LoadScene2000(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Register();
    const int n = static_cast<int>(state.range(0));
    std::string text = MakeScene(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        state.ResumeTiming();
        Data::BuildSceneFromText(text, "bench scene");
        state.PauseTiming();
        // Without this check, a loader that dropped objects would just look fast.
        if (engine->ActiveScene()->ObjectCount() != static_cast<std::size_t>(n)) state.SkipWithError("wrong object count");
        // Destroyed explicitly while paused: left to the end of the scope, the teardown would run
        // after ResumeTiming and count as load time.
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LoadScene2000)->Arg(2000)->Unit(benchmark::kMillisecond);

// The scene is built once, outside the loop, so the time is that of writing text alone.
// DoNotOptimize keeps the unused result from being discarded.
void BM_SaveScene2000(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Register();
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    Data::BuildSceneFromText(MakeScene(n), "bench scene");
    for (auto _ : state) benchmark::DoNotOptimize(Data::SceneToText(*engine.ActiveScene()));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SaveScene2000)->Arg(2000)->Unit(benchmark::kMillisecond);

// Scenes of many objects, as a flat list of roots (shape 0) or all under one parent (shape 1), loaded
// from their file and then unloaded by the next scene: both must stay linear in the object count.
std::string ManyObjects(int objects, bool underOneParent) {
    // The optional parent opens one more object and list here, and the return below must close
    // exactly those. It also adds one object to the count that the benchmark checks.
    std::string s = underOneParent ? "{\"objects\": [{\"name\": \"Parent\", \"children\": [\n" : "{\"objects\": [\n";
    for (int i = 0; i < objects; ++i) {
        if (i > 0) s += ",\n";
        // The x position repeats every 100 objects: object 250 stands at 50.
        s += "{\"name\": \"Object " + std::to_string(i) + "\", \"position\": [" + std::to_string(i % 100) +
             ", 0, 1], \"components\": [{\"type\": \"BenchWheel\", \"fields\": {\"spokes\": 6}}]}";
    }
    return s + (underOneParent ? "]}]}\n" : "]}\n");
}

void BM_LoadAndUnloadScene(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Register();
    const int n = static_cast<int>(state.range(0));
    const bool underOneParent = state.range(1) == 1;
    const std::string text = ManyObjects(n, underOneParent);
    auto source = std::make_shared<CodeSceneSource>();
    // The lambda holds text by reference. That works because text is declared before source and
    // engine, and so is destroyed after them.
    source->Add("Many", [&text] { Data::BuildSceneFromText(text, "bench scene"); });
    source->Add("Empty", [] {});
    Engine engine;
    engine.SetSceneSource(source);
    for (auto _ : state) {
        // Scene indices follow the order of the Add calls: 0 is "Many" and 1 is "Empty". Loading
        // the empty scene unloads the full one, so each iteration times a load and an unload
        // together.
        engine.LoadSceneNow(0);
        if (engine.ActiveScene()->ObjectCount() != static_cast<std::size_t>(n + (underOneParent ? 1 : 0)))
            state.SkipWithError("wrong object count");
        engine.LoadSceneNow(1);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// Runs four cases, both sizes in both shapes. The iteration count is fixed at two, so the library
// does not repeat such long loads until its timing settles.
BENCHMARK(BM_LoadAndUnloadScene)
    ->ArgsProduct({{10'000, 100'000}, {0, 1}})
    ->ArgNames({"objects", "underOneParent"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
