#pragma once
// The host that puts the game on screen: an SDL2 window with an OpenGL 3.3 core context (or an
// off-screen one), the fixed-frame loop with presentation decoupled from game frames, input from the
// window system, audio output, screenshots and the developer overlay (F1).
#include <string>

#include "platform/engine/Engine.h"  // Required for: Engine

namespace Platform {

struct HostOptions {
    int width = 540;   // window or off-screen size in pixels (portrait phone by default)
    int height = 960;
    bool fullscreen = false;
    bool headless = false;  // no window: frames as fast as possible, nothing drawn unless a screenshot is due
    long frames = -1;       // stop after this many frames; -1 runs until the game quits
    std::string screenshotPath;  // with screenshotFrame: write that frame as a PNG and stop
    long screenshotFrame = -1;   // 1 is the first frame
    bool vsync = true;
    bool audio = true;  // open the audio device when windowed (headless always uses the null device)
    std::string title = "Drag Race";
    std::string dataDir;  // the data folder (audio clips); empty: $DR_DATA_DIR or ./data
};

// Adds the RenderSystem, UiSystem, AudioSystem and DevOverlay when the engine lacks them. Call before
// loading the first scene so components find their systems when they wake.
void InstallPlatformSystems(Engine& engine, const HostOptions& options);

// Runs the game as the options say: RunHeadless when headless, otherwise RunWindowed. Returns the
// process exit code (0 done, 1 the host could not start); engine.Quit() has run when it returns.
int RunHost(Engine& engine, const HostOptions& options);

// A window until it is closed (closing calls engine.Quit()), the game quits, or `frames` ran. Without a
// display it prints one line to stderr and returns 1, or, when a screenshot is asked for, renders
// off-screen instead.
int RunWindowed(Engine& engine, const HostOptions& options);

// No window. Draws only the screenshot frame, into an off-screen context; prints one line and returns 1
// when that context cannot be created.
int RunHeadless(Engine& engine, const HostOptions& options);

// Draws the engine's current state off-screen at width x height and writes a PNG to `path`, without
// stepping a frame. False with a one-line `error` when no off-screen context or file can be had.
bool RenderOffscreen(Engine& engine, int width, int height, const std::string& path, std::string& error);

}  // namespace Platform
