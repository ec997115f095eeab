// Load time of the game's real level scene: Level_1 from data, with every subsystem's types, its
// templates (cars, HUD, finish windows) instantiated and the whole scene awoken.
#include <benchmark/benchmark.h>

#include "app/GameSetup.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/WindowHost.h"
#include "platform/save/SaveDatabase.h"

namespace {

void BM_LoadLevel1(benchmark::State& state) {
    App::RegisterGameTypes();
    Platform::Log::SetConsoleEnabled(false);
    Platform::ScopedSaveDatabase save;
    Platform::Engine engine;
    App::InstallGameSystems(engine);
    Platform::HostOptions host;
    host.headless = true;
    Platform::InstallPlatformSystems(engine, host);
    Platform::SceneManager::Install(engine);
    const int level1 = engine.BuildIndexOf("Level_1");
    const int boot = engine.BuildIndexOf("Boot");
    std::size_t objects = 0;
    for (auto _ : state) {
        if (!engine.LoadSceneNow(level1)) {
            state.SkipWithError("Level_1 failed to load");
            return;
        }
        objects = engine.ActiveScene()->ObjectCount();
        state.PauseTiming();
        engine.LoadSceneNow(boot >= 0 ? boot : level1);  // the next load replaces a scene, as in play
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadLevel1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
BENCHMARK_MAIN();
