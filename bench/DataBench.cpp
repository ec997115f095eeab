// Load time of a scene file of 2,000 objects (two components each, with references between them),
// and the cost of writing it back.
#include <benchmark/benchmark.h>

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
    std::string next = "o" + std::to_string((i + 1) % objects);
    return "{\"id\": \"" + id + "\", \"name\": \"Object " + std::to_string(i) + "\", \"position\": [" + std::to_string(i) +
           ", 0, 1], \"rotation\": [0, 90, 0], \"components\": [{\"type\": \"BenchWheel\", \"id\": \"" + id +
           "w\", \"fields\": {\"radius\": 0.35, \"spokes\": 6}}, {\"type\": \"BenchBody\", \"fields\": {\"speed\": 120.5, "
           "\"gear\": 3, \"label\": \"car " + id + "\", \"offset\": [0, 1, 2], \"tint\": \"#FF8000\", \"ratios\": [3.5, 2.1, 1.4, 1.0], "
           "\"next\": \"" + next + "\", \"wheel\": \"" + id + "w\"}}]";
}

std::string MakeScene(int objects) {
    std::string s = "{\"objects\": [\n";
    for (int root = 0; root < objects; root += 10) {
        if (root > 0) s += ",\n";
        s += ObjectJson(root, objects) + ", \"children\": [";
        for (int i = root + 1; i < root + 10 && i < objects; ++i) s += (i > root + 1 ? ", " : "") + ObjectJson(i, objects) + "}";
        s += "]}";
    }
    return s + "\n]}\n";
}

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
        if (engine->ActiveScene()->ObjectCount() != static_cast<std::size_t>(n)) state.SkipWithError("wrong object count");
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LoadScene2000)->Arg(2000)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();
