// A whole headless race of Level_1 as the executable runs it: the game's types and facilities, the
// level scene from data, the autoplayer shifting perfectly, frames stepped until the report. Counters:
// simulated frames per second of wall time, and the race's wall time against its game time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/render/WindowHost.h"
#include "platform/save/SaveDatabase.h"

namespace {

void BM_HeadlessRaceOfLevel1(benchmark::State& state) {
    App::RegisterGameTypes();
    Platform::Log::SetConsoleEnabled(false);
    long frames = 0;
    double gameTime = 0;
    double wall = 0;
    int wins = 0;
    for (auto _ : state) {
        Platform::ScopedSaveDatabase save;
        Platform::Engine engine;
        Platform::Random::InitState(11);
        App::InstallGameSystems(engine);
        Platform::HostOptions host;
        host.headless = true;
        Platform::InstallPlatformSystems(engine, host);
        auto* autoplay = engine.AddSystem<App::Autoplay>(App::AutoplayStyle::Perfect, 11u);
        autoplay->quitAfterRace = true;
        Platform::SceneManager::Install(engine);
        engine.LoadSceneNow(engine.BuildIndexOf("Level_1"));
        const auto start = std::chrono::steady_clock::now();
        while (!engine.QuitRequested() && engine.GetTime().frameCount < 75 * 60) engine.Step();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += engine.GetTime().frameCount;
        gameTime += engine.GetTime().time;
        if (!autoplay->Reports().empty() && autoplay->Reports().front().won) ++wins;
        engine.Quit();
    }
    state.counters["frames_per_s"] = static_cast<double>(frames) / wall;
    state.counters["wall_per_game_s"] = wall / gameTime;
    state.counters["game_s_per_race"] = gameTime / static_cast<double>(state.iterations());
    state.counters["wins"] = static_cast<double>(wins) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessRaceOfLevel1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
BENCHMARK_MAIN();
