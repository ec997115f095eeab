// The game executable: parse the command line, set up the engine, run frames, shut down.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "app/Options.h"
#include "platform/data/Data.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/save/SaveDatabase.h"
#include "platform/save/SaveSystem.h"

int main(int argc, char** argv) {
    auto parsed = App::ParseOptions(argc, argv);
    if (!parsed.options) {
        std::fputs((parsed.output + "\n").c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const App::Options& opt = *parsed.options;

    Platform::EngineConfig config;
    config.targetFrameRate = opt.fps;
    Platform::Engine engine(config);
    Platform::OpenSaveDatabase(opt.saveDir);
    engine.AddSystem<Platform::SaveSystem>();
    // Scenes come from the build list of the data directory; without one the game runs an empty scene.
    if (!opt.dataDir.empty()) Platform::Data::SetDirectory(opt.dataDir);
    if (std::filesystem::exists(Platform::Data::Directory() + "/build.json")) {
        try {
            Platform::SceneManager::Install(engine);
        } catch (const Platform::DataError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        engine.LoadSceneNow(0);
    }
    std::uint32_t seed = opt.seedGiven ? opt.seed : std::random_device{}();
    Platform::Random::InitState(seed);

    const long frames = opt.frames > 0 ? opt.frames : 600;
    auto start = std::chrono::steady_clock::now();
    long ran = 0;
    while (ran < frames && !engine.QuitRequested()) {
        engine.Step();
        ++ran;
    }
    engine.Quit();
    Platform::CloseSaveDatabase();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("{\"frames\": %ld, \"gameTime\": %.3f, \"wallTime\": %.3f, \"seed\": %u}\n", ran,
                engine.GetTime().time, wall, seed);
    return 0;
}
