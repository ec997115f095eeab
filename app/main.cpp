// The game executable: parse the command line, set up the engine, load the boot scene, run the host.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "app/Autoplay.h"
#include "app/Chaos.h"
#include "app/GameSetup.h"
#include "app/Options.h"
#include "app/RaceLoop.h"
#include "app/RunReports.h"
#include "cars/Ghost.h"
#include "app/Startup.h"
#include "kit/utilities/DMath.h"
#include "platform/data/Data.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/WindowHost.h"
#include "platform/save/SaveDatabase.h"

int main(int argc, char** argv) {
    auto parsed = App::ParseOptions(argc, argv);
    if (!parsed.options) {
        std::fputs((parsed.output + "\n").c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const App::Options& opt = *parsed.options;
    if (!opt.dataDir.empty()) Platform::Data::SetDirectory(opt.dataDir);
    {
        const std::string dir = Platform::Data::Directory();
        const char* env = std::getenv("DR_DATA_DIR");
        const std::string origin = !opt.dataDir.empty()   ? "--data-dir " + opt.dataDir
                                   : env && *env != '\0' ? std::string("DR_DATA_DIR=") + env
                                                         : "the data directory " + dir;
        if (App::StartProblem problem = App::CheckDataDirectory(dir, origin)) {
            std::fprintf(stderr, "%s\n", problem.message.c_str());
            return problem.exitCode;
        }
    }

    Platform::EngineConfig config;
    config.targetFrameRate = opt.fps;
    Platform::Engine engine(config);
    std::uint32_t seed = opt.seedGiven ? opt.seed : std::random_device{}();
    Platform::Random::InitState(seed);
    // The launch reseeds the generator from the stored launch counter; a given seed is what it draws from.
    if (opt.seedGiven) Tessel::Utilities::DMath::SetLaunchSeed(seed);
    Kavo::Source::Cars::GhostStore::SetCommandLineEnabled(opt.ghost);
    Platform::OpenSaveDatabase(opt.saveDir);

    App::RegisterGameTypes();
    App::InstallGameSystems(engine);
    Platform::HostOptions host;
    host.headless = opt.headless;
    host.fullscreen = opt.fullscreen;
    host.width = opt.width;
    host.height = opt.height;
    host.screenshotPath = opt.screenshot;
    host.screenshotFrame = opt.atFrame;
    // Headless without a game to end it: a short run so the report comes back.
    // With an autoplayer the run ends after the race; the cap only guards against a race that never ends.
    const long headlessFrames = opt.autoplay.empty() ? 600 : 75L * 120 * (opt.races > 0 ? opt.races : 1);
    host.frames = opt.frames > 0 ? opt.frames : (opt.headless && opt.screenshot.empty() ? headlessFrames : -1);
    host.dataDir = Platform::Data::Directory();
    Platform::InstallPlatformSystems(engine, host);
    if (opt.overlay) engine.GetSystem<Platform::DevOverlay>()->SetVisible(true);
    engine.GetInput().SetSafeAreaInsets(0, opt.safeTop, 0, 0);
    if (opt.report == "json") engine.AddSystem<App::RunReports>();
    if (!opt.autoplay.empty()) {
        const App::AutoplayChoice choice = *App::ParseAutoplay(opt.autoplay);
        // Chaos plays through nonsense input; the autoplayer only reports its races.
        if (choice.style == App::AutoplayStyle::Chaos) engine.AddSystem<App::ChaosPlayer>(seed);
        auto* autoplay = engine.AddSystem<App::Autoplay>(choice.style, seed, choice.skill);
        autoplay->quitAfterRace = opt.headless && opt.screenshot.empty();
        if (!opt.garage.empty()) autoplay->SetGaragePolicy(*App::ParseGaragePolicy(opt.garage));
        if (opt.report == "json")
            autoplay->onReport = [](const App::RaceReport& report) {
                std::printf("%s\n", App::ReportToJson(report).c_str());
                std::fflush(stdout);
            };
        if (opt.report == "text")
            autoplay->onReport = [](const App::RaceReport& report) {
                std::fputs(App::ReportToText(report).c_str(), stdout);
                std::fflush(stdout);
            };
        if (opt.races > 0) {
            // The series taps through the finish windows and stops the engine after the last race.
            auto* loop = engine.AddSystem<App::RaceLoop>(opt.races);
            loop->tapThrough = choice.style != App::AutoplayStyle::Chaos;
            autoplay->quitAfterRace = false;
            autoplay->onReport = [loop](const App::RaceReport& report) { loop->RaceFinished(report); };
            if (opt.report == "json")
                loop->onReport = [](const App::LoopRaceReport& report) {
                    std::printf("%s\n", App::LoopReportToJson(report).c_str());
                    std::fflush(stdout);
                };
            if (opt.report == "text")
                loop->onReport = [](const App::LoopRaceReport& report) {
                    std::fputs(App::ReportToText(report.race).c_str(), stdout);
                    std::printf("  reward %.0f, money %.0f, next %s\n", static_cast<double>(report.reward),
                                static_cast<double>(report.race.money), report.next.c_str());
                    std::fflush(stdout);
                };
        }
    }

    // The build list, checked against the scene files, and every settings record, before any frame.
    // Broken game data end a headless run at once; a window shows them with a retry.
    const bool unattended = opt.headless || !opt.screenshot.empty();
    auto bootScene = [&engine, &opt] {
        if (!opt.scene.empty()) return engine.LoadSceneNow(opt.scene);
        const int level = opt.level > 0 ? engine.BuildIndexOf("Level_" + std::to_string(opt.level)) : 0;
        return engine.LoadSceneNow(std::max(level, 0));
    };
    if (App::StartProblem problem = App::LoadGameData(engine)) {
        if (unattended) {
            std::fprintf(stderr, "%s\n", problem.message.c_str());
            return problem.exitCode;
        }
        engine.ReportDataFailure(problem.message.substr(std::string("dragrace: ").size()),
                                 [&engine, bootScene] { return !App::LoadGameData(engine) && bootScene(); });
    } else {
        if (opt.level > 0 && engine.BuildIndexOf("Level_" + std::to_string(opt.level)) < 0) {
            std::fprintf(stderr, "dragrace: --level %d: no scene Level_%d in the build list\n", opt.level, opt.level);
            return 2;
        }
        if (!opt.scene.empty() && !engine.HasScene(opt.scene)) {
            std::fprintf(stderr, "dragrace: --scene %s: no such scene in %s/scenes\n", opt.scene.c_str(),
                         Platform::Data::Directory().c_str());
            return 2;
        }
        // The engine has logged why, in one line.
        if (!bootScene() && unattended) return 1;
    }

    int code = Platform::RunHost(engine, host);
    Platform::CloseSaveDatabase();
    if (opt.headless && code == 0 && opt.report.empty())
        std::printf("{\"frames\": %ld, \"gameTime\": %.3f, \"seed\": %u}\n", engine.GetTime().frameCount,
                    engine.GetTime().time, seed);
    return code;
}
