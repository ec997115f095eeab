// A whole headless race of Level_1 as the executable runs it: the game's types and facilities, the
// level scene from data, the autoplayer shifting perfectly, frames stepped until the report. Counters:
// simulated frames per second of wall time, the race's game time against its wall time, and heap
// allocations per frame. Steady frames (an idle start-screen frame; a race frame after the start in
// which no tap or key arrives and no object is made, destroyed or switched on) must allocate nothing: the
// benchmark fails itself otherwise. Race frames with such an event (a shift creates its graded
// message, a tap fires the turbo) are counted apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "bench/CountingNew.h"
#include "bench/GameBench.h"
#include "flow/GameStateMachine.h"
#include "flow/GameState.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/render/WindowHost.h"
#include "platform/save/SaveDatabase.h"

namespace {

// Frames after the scene loads that are still settling in (Start calls, first layouts).
constexpr long kSettleFrames = 5;
// Frames after the start tap while the race comes up (HUD and cameras switch on).
constexpr long kRaceSettleFrames = 10;

void BM_HeadlessRaceOfLevel1(benchmark::State& state) {
    App::RegisterGameTypes();
    Platform::Log::SetConsoleEnabled(false);
    long frames = 0;
    double gameTime = 0;
    double wall = 0;
    int wins = 0;
    long idleFrames = 0, idleAllocations = 0, raceFrames = 0, raceAllocations = 0;
    long eventFrames = 0, eventAllocations = 0;
    // One race; `count` false for the warm-up races, which grow the pools and caches once per process.
    auto race = [&](bool count) {
        Platform::ScopedSaveDatabase save;
        Platform::Engine engine;
        Platform::Random::InitState(11);
        Bench::InstallHeadlessGame(engine);
        auto* autoplay = engine.AddSystem<App::Autoplay>(App::AutoplayStyle::Perfect, 11u);
        autoplay->quitAfterRace = true;
        Platform::SceneManager::Install(engine);
        engine.LoadSceneNow(engine.BuildIndexOf("Level_1"));
        long startFrame = -1, finishFrame = -1;
        if (auto* machine = engine.FindObjectOfType<Tessel::Core::GameStateMachine>()) {
            machine->On<Tessel::Core::RunningState>([&] {
                if (startFrame < 0) startFrame = engine.GetTime().frameCount;
            });
            machine->On<Tessel::Core::WinState, Tessel::Core::LoseState>([&] {
                if (finishFrame < 0) finishFrame = engine.GetTime().frameCount;
            });
        }
        const auto start = std::chrono::steady_clock::now();
        while (!engine.QuitRequested() && engine.GetTime().frameCount < 75 * 60) {
            const long frame = engine.GetTime().frameCount + 1;  // the frame Step is about to run
            const bool idle = startFrame < 0 && frame > kSettleFrames && frame < App::Autoplay::kTapDelayFrames;
            const bool racing = startFrame >= 0 && finishFrame < 0 && frame > startFrame + kRaceSettleFrames;
            const Bench::FrameWatch watch(engine);
            const long before = Bench::Allocations();
            Bench::TraceAllocations(count && (idle || racing));
            engine.Step();
            Bench::TraceAllocations(false);
            const long made = Bench::Allocations() - before;
            const bool event = watch.Event(engine);
            if (count && (idle || racing)) Bench::MarkTrace(event ? "event" : "steady");
            // The frame that decides the race is not a steady one: the finish pushes a state.
            if (idle) {
                ++idleFrames;
                idleAllocations += made;
            } else if (racing && finishFrame < 0 && event) {
                ++eventFrames;
                eventAllocations += made;
            } else if (racing && finishFrame < 0) {
                ++raceFrames;
                raceAllocations += made;
            }
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += engine.GetTime().frameCount;
        gameTime += engine.GetTime().time;
        if (!autoplay->Reports().empty() && autoplay->Reports().front().won) ++wins;
        engine.Quit();
    };
    // Warm-up races: process-wide records (the haptic pulses kept for the overlay) fill over a few.
    for (int i = 0; i < 4; ++i) race(false);
    frames = 0, gameTime = 0, wall = 0, wins = 0;
    idleFrames = idleAllocations = raceFrames = raceAllocations = eventFrames = eventAllocations = 0;
    for (auto _ : state) race(true);
    state.counters["frames_per_s"] = static_cast<double>(frames) / wall;
    state.counters["x_real_time"] = gameTime / wall;
    state.counters["wall_per_game_s"] = wall / gameTime;
    state.counters["game_s_per_race"] = gameTime / static_cast<double>(state.iterations());
    state.counters["wins"] = static_cast<double>(wins) / static_cast<double>(state.iterations());
    // The most the game held on its heap at once, in any of the races (the data caches included).
    state.counters["game_heap_peak_mb"] = static_cast<double>(Bench::PeakBytes()) / 1048576.0;
    state.counters["idle_frames"] = static_cast<double>(idleFrames);
    state.counters["allocs_per_idle_frame"] = static_cast<double>(idleAllocations) / static_cast<double>(std::max(1L, idleFrames));
    state.counters["race_frames"] = static_cast<double>(raceFrames);
    state.counters["allocs_per_race_frame"] = static_cast<double>(raceAllocations) / static_cast<double>(std::max(1L, raceFrames));
    state.counters["event_frames"] = static_cast<double>(eventFrames);
    state.counters["allocs_per_event_frame"] =
        static_cast<double>(eventAllocations) / static_cast<double>(std::max(1L, eventFrames));
    if (idleAllocations != 0 || raceAllocations != 0)
        state.SkipWithError(("steady frames allocated: " + Bench::CountersText(state)).c_str());
}
BENCHMARK(BM_HeadlessRaceOfLevel1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
BENCHMARK_MAIN();
