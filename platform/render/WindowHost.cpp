/*
 * Runs the engine either behind an SDL window or without a display, and can write a chosen frame
 * to a PNG. Both ways install the same systems, tell the RenderSystem before each Engine::Step
 * whether that frame is to be drawn, and turn failures into exit code 1. The windowed loop polls
 * events, converts them to the game's pixel coordinates, then shows a failure screen, holds a
 * debug pause or steps as many game frames as the clock owes. Without a usable display it falls
 * back to the headless run if a screenshot was asked for. A GL context must be attached before
 * drawing and detached while it still exists.
 */
#include "platform/render/WindowHost.h"

#include "platform/haptics/Haptics.h"

#include <SDL.h>  // Required for: the window, GL context, events and timing

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <string_view>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/engine/Debug.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

namespace Platform {
namespace {

// Goes straight to stderr rather than through Log, for the messages that explain why a run failed.
void PrintError(const std::string& message) { std::fprintf(stderr, "error: %s\n", message.c_str()); }

// Letters, digits and function keys are mapped by offset, which needs both SDL's codes and KeyCode
// to be consecutive in those ranges: SDLK_c is 2 past SDLK_a, so it becomes KeyCode::A + 2. A key
// without a mapping becomes None.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        default: return KeyCode::None;
    }
}

// Writes the frame just drawn; the message names the file either way.
bool SaveScreenshot(RenderSystem& render, int width, int height, const std::string& path) {
    std::string error;
    // The pixels come from the current framebuffer, so call this after the frame is drawn and
    // before the buffers are swapped. Width and height must be those the frame was drawn with, or
    // the rows will not line up.
    if (!WritePng(path, width, height, render.ReadPixels(), error)) {
        PrintError(error);
        return false;
    }
    Log::Info("Screenshot of frame {0} written to {1}", Engine::Current()->GetTime().frameCount, path);
    return true;
}

}  // namespace

// Adds just the systems the engine does not have yet, so a program may install its own beforehand
// and calling this again adds no duplicates. The screen size is set on every call.
void InstallPlatformSystems(Engine& engine, const HostOptions& options) {
    if (!engine.GetSystem<UiSystem>()) engine.AddSystem<UiSystem>();
    if (!engine.GetSystem<AudioSystem>()) engine.AddSystem<AudioSystem>(options.dataDir);
    if (!engine.GetSystem<RenderSystem>()) engine.AddSystem<RenderSystem>();
    if (!engine.GetSystem<DevOverlay>()) engine.AddSystem<DevOverlay>();
    engine.GetInput().SetScreenSize(options.width, options.height);
}

int RunHost(Engine& engine, const HostOptions& options) {
    return options.headless ? RunHeadless(engine, options) : RunWindowed(engine, options);
}

// Steps the engine as fast as it will go, with no clock and no sleeping. Ends on a quit request,
// the frame limit, a data failure or the saved screenshot, and returns 1 if the last two go wrong
// or a context cannot be made.
int RunHeadless(Engine& engine, const HostOptions& options) {
    InstallPlatformSystems(engine, options);
    RenderSystem& render = *engine.GetSystem<RenderSystem>();
    // Frame numbers for a shot start at 1. A path without a positive frame counts as no
    // screenshot, and then no GL context is made at all.
    const bool wantShot = !options.screenshotPath.empty() && options.screenshotFrame > 0;
    std::unique_ptr<OffscreenContext> context;
    if (wantShot) {
        std::string error;
        context = OffscreenContext::Create(options.width, options.height, error);
        // AttachContext is tried only if the context exists, so the error text comes from
        // whichever step failed first.
        if (!context || !render.AttachContext(error)) {
            PrintError("off-screen rendering is not available: " + error);
            engine.Quit();
            return 1;
        }
        render.SetTargetSize(options.width, options.height);
    }
    int code = 0;
    while (!engine.QuitRequested()) {
        // The number the coming Step will give its frame, needed beforehand because the drawing
        // decision has to be made before the step.
        long next = engine.GetTime().frameCount + 1;
        // With frames = 3 the loop breaks when next is 4, after three frames from a fresh start; a
        // negative value means no limit. A wanted screenshot overrides the limit: frames = 100
        // with a shot at 150 still runs to 150.
        if (!wantShot && options.frames >= 0 && next > options.frames) break;
        bool shotFrame = wantShot && next == options.screenshotFrame;
        // Frames other than the shot skip drawing, but OnRender still updates visibility, so the
        // game sees the same callbacks.
        render.SetDrawThisFrame(shotFrame);
        engine.Step();
        // Tested before the screenshot, so a failure in the very frame to be captured ends the run
        // with code 1 and no picture.
        if (engine.HasDataFailure()) {
            // Nobody can press retry here: the run ends with the reason.
            PrintError("the run stops at frame " + std::to_string(engine.GetTime().frameCount) + ": " +
                       engine.DataFailureMessage());
            code = 1;
            break;
        }
        if (shotFrame) {
            code = SaveScreenshot(render, options.width, options.height, options.screenshotPath) ? 0 : 1;
            break;
        }
    }
    // The render system must let go of its GL resources before the function returns, because the
    // off-screen context is a local and is destroyed then.
    engine.Quit();
    render.DetachContext();
    return code;
}

// Draws the engine's present state once without stepping it, and leaves the engine running, unlike
// RunHeadless. The context lives only for this call. The render system is added if absent and
// keeps this target size afterwards.
bool RenderOffscreen(Engine& engine, int width, int height, const std::string& path, std::string& error) {
    auto context = OffscreenContext::Create(width, height, error);
    if (!context) return false;
    RenderSystem* render = engine.GetSystem<RenderSystem>();
    if (!render) render = engine.AddSystem<RenderSystem>();
    if (!render->AttachContext(error)) return false;
    render->SetTargetSize(width, height);
    render->DrawFrame();
    bool ok = WritePng(path, width, height, render->ReadPixels(), error);
    // Done whether or not the PNG was written, while the context still exists.
    render->DetachContext();
    return ok;
}

// Opens the window, runs the main loop and tears everything down. Each early return undoes what
// was set up so far in reverse order and quits the engine, so a new setup step needs its
// counterpart in every exit after it.
int RunWindowed(Engine& engine, const HostOptions& options) {
    // One touch must count once: no mouse events made up from touches, no touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without a display server SDL would probe (and the Wayland client would complain on stderr) only to
    // end on its offscreen driver; SDL_VIDEODRIVER still lets a user pick e.g. kmsdrm.
    const bool noServer = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER");
    // SDL_Init is skipped when no display server was found, and the reason below is then the
    // missing variables instead of an SDL error.
    bool haveVideo = !noServer && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    std::string why = noServer ? std::string("neither DISPLAY nor WAYLAND_DISPLAY is set")
                               : haveVideo ? std::string() : std::string(SDL_GetError());
    // SDL falls back to its offscreen or dummy drivers when nothing else works: no one would see that window.
    if (const char* driver = haveVideo ? SDL_GetCurrentVideoDriver() : nullptr;
        driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        haveVideo = false;
        // The driver's name belongs to SDL, so it is copied into the message before SDL_Quit.
        why = std::string("only SDL's '") + driver + "' video driver is available";
        SDL_Quit();
    }
    if (!haveVideo) {
        if (!options.screenshotPath.empty() && options.screenshotFrame > 0) {
            Log::Info("No display ({0}); rendering the screenshot off-screen", why);
            // The options are const, so the fallback works on a copy. Its exit code becomes that
            // of the whole run.
            HostOptions headless = options;
            headless.headless = true;
            return RunHeadless(engine, headless);
        }
        // With no window there is no failure screen to show a loading problem on, so it is printed
        // as well.
        if (engine.HasDataFailure()) PrintError(engine.DataFailureMessage());
        PrintError("no display available (" + why +
                   "); use --headless, or --screenshot FILE --at-frame N to render off-screen");
        engine.Quit();
        return 1;
    }
    // GL attributes take effect when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    // A failed window also leaves the context null, so the one test below covers both cases.
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        PrintError(std::string("no OpenGL 3.3 window could be opened: ") + SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        engine.Quit();
        return 1;
    }
    SDL_GL_MakeCurrent(window, gl);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    HostOptions sized = options;
    InstallPlatformSystems(engine, sized);
    RenderSystem& render = *engine.GetSystem<RenderSystem>();
    DevOverlay& overlay = *engine.GetSystem<DevOverlay>();
    InputState& input = engine.GetInput();
    std::string error;
    if (!render.AttachContext(error)) {
        PrintError("the OpenGL context cannot be used: " + error);
        SDL_GL_DeleteContext(gl);
        SDL_DestroyWindow(window);
        SDL_Quit();
        engine.Quit();
        return 1;
    }
    if (options.audio) {
        // A missing sound device is only a warning and the game goes on silently. The system
        // itself is there because InstallPlatformSystems has run.
        if (!engine.GetSystem<AudioSystem>()->OpenDevice(error))
            Log::Warning("Sound is off: {0}", error);
    }
    // Haptic pulses rumble the first game controller, when there is one; they are recorded either way.
    SDL_GameController* controller = nullptr;
    // If the subsystem cannot start or nothing opens, the pointer stays null and no device is set.
    // The loop stops at the first controller that opens.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i)
            if (SDL_IsGameController(i)) controller = SDL_GameControllerOpen(i);
    if (controller)
        Haptics::SetDevice([controller](float seconds, float amplitude) {
            // Expects an amplitude from 0 to 1: 0.5 gives 32767, the same for both motors. A
            // larger value would not fit in 16 bits. Seconds become milliseconds, so 0.25 is 250.
            auto strength = static_cast<Uint16>(amplitude * 65535.0f);
            SDL_GameControllerRumble(controller, strength, strength, static_cast<Uint32>(seconds * 1000.0f));
        });

    int drawW = options.width, drawH = options.height, winW = options.width, winH = options.height;
    // On high-density displays the drawable has more pixels than the window has units. Both sizes
    // are read together, since the pointer conversions divide one by the other, and input and
    // renderer must agree on the pixel size.
    auto refreshSize = [&] {
        SDL_GL_GetDrawableSize(window, &drawW, &drawH);
        SDL_GetWindowSize(window, &winW, &winH);
        input.SetScreenSize(drawW, drawH);
        render.SetTargetSize(drawW, drawH);
    };
    refreshSize();
    // Window coordinates (top-left, window units) to pixels with the origin at the bottom-left.
    auto toPixels = [&](float x, float y) {
        // With a 540 x 960 window on a 1080 x 1920 drawable, the point (100, 200) becomes (200,
        // 1920 - 400) = (200, 1520). A window size of zero falls back to a scale of 1 to avoid
        // dividing by it.
        float sx = winW > 0 ? static_cast<float>(drawW) / static_cast<float>(winW) : 1.0f;
        float sy = winH > 0 ? static_cast<float>(drawH) / static_cast<float>(winH) : 1.0f;
        return Vector2{x * sx, static_cast<float>(drawH) - y * sy};
    };
    std::map<SDL_FingerID, int> fingers;
    // SDL's finger ids can be any number, while the game gets small indices. A known finger keeps
    // its index; a new one takes the lowest free. With 0 and 1 down and 0 lifted, the next finger
    // is 0 again.
    auto fingerIndex = [&](SDL_FingerID id) {
        auto it = fingers.find(id);
        if (it != fingers.end()) return it->second;
        int free = 0;
        while (std::any_of(fingers.begin(), fingers.end(), [free](auto& f) { return f.second == free; })) ++free;
        fingers[id] = free;
        return free;
    };
    // A bit mask, 0 for left, 1 for right, 2 for middle. The position beside it stays in window
    // units from the top-left until it is handed to the overlay.
    int overlayButtons = 0;
    Vector2 overlayMouse{0, 0};

    using Clock = std::chrono::steady_clock;
    Clock::time_point origin = Clock::now(), lastPresent = origin;
    long scheduled = 0;  // game frames due since `origin`
    int code = 0;
    bool running = true;
    bool paused = false;  // by a debug break: frames stop, drawing and the overlay go on until F2
    while (running && !engine.QuitRequested()) {
        float wheel = 0;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // The overlay receives its pointer after this event loop, so the answer rests on a
            // position passed in an earlier round.
            bool overlayHasPointer = render.OverlayCapturesPointer();
            switch (e.type) {
                case SDL_QUIT: running = false; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshSize();
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    // Auto-repeat is dropped, so holding a key gives one press, and a held F1
                    // toggles the overlay once.
                    if (e.key.repeat) break;
                    KeyCode k = MapKey(e.key.keysym.sym);
                    if (k == KeyCode::F1 && e.type == SDL_KEYDOWN) overlay.Toggle();
                    // While the failure screen shows, presses choose an answer and stay away from
                    // the game. Releases go on to the queue, so a key held when the failure came
                    // up does not stay down.
                    if (overlay.ShowingFailure() && e.type == SDL_KEYDOWN) {
                        if (k == KeyCode::Return) overlay.ChooseOnFailure(DevOverlay::FailureChoice::Retry);
                        if (k == KeyCode::Escape) overlay.ChooseOnFailure(DevOverlay::FailureChoice::Quit);
                        break;
                    }
                    if (k == KeyCode::F2 && e.type == SDL_KEYDOWN && paused) {
                        paused = false;
                        overlay.SetPausedNote(false);
                        // Frames are due from now on, not for the time spent paused.
                        origin = Clock::now();
                        // Must be reset along with the origin. An old count against a new origin
                        // would make the game wait until the clock had caught up with it.
                        scheduled = 0;
                    }
                    input.QueueKey(k, e.type == SDL_KEYDOWN);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    // Buttons other than left and right, the side buttons included, count as the
                    // middle one.
                    int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                    bool down = e.type == SDL_MOUSEBUTTONDOWN;
                    // Sets or clears one bit: with left held (1), pressing right gives 3, and
                    // releasing left then leaves 2.
                    overlayButtons = down ? overlayButtons | (1 << b) : overlayButtons & ~(1 << b);
                    overlayMouse = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                    // A press on an overlay window is the overlay's; a release always reaches the game so
                    // nothing stays held.
                    if (!(down && (overlayHasPointer || overlay.ShowingFailure())))
                        input.QueueMouseButton(b, down, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                    break;
                }
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    overlayMouse = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                    // Movement reaches the game even while the pointer is over an overlay window;
                    // only presses are held back.
                    input.QueuePointerMove(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                    break;
                // Several wheel events in one round add up. The sum goes to the overlay alone, not
                // to the input queue.
                case SDL_MOUSEWHEEL: wheel += static_cast<float>(e.wheel.y); break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: {
                    int id = fingerIndex(e.tfinger.fingerId);
                    // SDL gives finger positions as fractions from the top-left, so y is flipped:
                    // (0.5, 0.25) on a 1080 x 1920 drawable is (540, 1440).
                    Vector2 p{e.tfinger.x * static_cast<float>(drawW), (1.0f - e.tfinger.y) * static_cast<float>(drawH)};
                    TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                       : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                : TouchPhase::Moved;
                    if (overlay.ShowingFailure() && e.type != SDL_FINGERMOTION) {
                        // The failure screen's buttons take a finger as the mouse.
                        overlayMouse = {e.tfinger.x * static_cast<float>(winW), e.tfinger.y * static_cast<float>(winH)};
                        overlayButtons = e.type == SDL_FINGERDOWN ? overlayButtons | 1 : overlayButtons & ~1;
                    }
                    // Taps on the failure screen are its own; an ended touch still reaches the game.
                    if (!(overlay.ShowingFailure() && phase == TouchPhase::Began)) input.QueueTouch(id, phase, p);
                    // Erased only after the Ended touch is queued, so that event still carries the
                    // finger's own index and the index is free for the next one.
                    if (e.type == SDL_FINGERUP) fingers.erase(e.tfinger.fingerId);
                    break;
                }
                default: break;
            }
        }
        if (!running) break;
        // The overlay wants pixels from the top-left, so the position is scaled but not flipped as
        // toPixels does. The width ratio serves for both axes.
        render.SetOverlayPointer(overlayMouse * (winW > 0 ? static_cast<float>(drawW) / static_cast<float>(winW) : 1.0f),
                                 overlayButtons, wheel);

        // A scene or record that cannot be loaded: no game frames, the reason on screen until the player
        // retries (which may fail again) or quits.
        if (engine.HasDataFailure() || overlay.ShowingFailure()) {
            // ShowFailure is called once per failure; later rounds find the screen up and just
            // redraw it.
            if (!overlay.ShowingFailure()) overlay.ShowFailure(engine.DataFailureMessage());
            render.SetDrawThisFrame(true);
            render.DrawFrame();
            SDL_GL_SwapWindow(window);
            switch (overlay.TakeFailureChoice()) {
                case DevOverlay::FailureChoice::Retry:
                    overlay.HideFailure();
                    // If the retry fails too, HasDataFailure is true in the next round and the
                    // screen comes back with the new message.
                    engine.RetryAfterDataFailure();
                    // Frames start again from now rather than catching up the time spent on the screen.
                    origin = Clock::now();
                    scheduled = 0;
                    break;
                case DevOverlay::FailureChoice::Quit:
                    // Quitting from the failure screen counts as a failed run for whoever started
                    // the program.
                    code = 1;
                    running = false;
                    break;
                case DevOverlay::FailureChoice::None: break;
            }
            // Keeps this loop to about 60 rounds a second even when the swap does not wait for the
            // display.
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            continue;
        }
        // Comes after the event loop, so F2, the overlay and closing the window still work. The
        // engine is not stepped and the same state is drawn again.
        if (paused) {
            render.DrawFrame();
            SDL_GL_SwapWindow(window);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            continue;
        }

        // Whole game frames at the target rate; when drawing falls behind, several before one present.
        const double frameLength = 1.0 / std::max(1, engine.TargetFrameRate());
        // Counting from a fixed origin keeps rounding errors from piling up. At 60 frames a
        // second, 0.11 s holds 6 whole frames; with 4 already scheduled, 2 are due.
        const double elapsed = std::chrono::duration<double>(Clock::now() - origin).count();
        long due = static_cast<long>(elapsed / frameLength) - scheduled;
        if (due <= 0) {
            // Time left until the next frame: with 6 scheduled and 0.11 s gone, 7/60 - 0.11 is
            // about 0.0067 s. The sleep is cut to 0.005 s so that input is polled again soon.
            double wait = static_cast<double>(scheduled + 1) * frameLength - elapsed;
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(wait, 0.005)));
            continue;
        }
        const long cap = std::max(1, engine.Config().maxFramesPerPresent);
        if (due > cap) {
            // Too far behind: let the backlog go rather than spiral; the game slows down instead.
            scheduled += due - cap;
            // With a cap of 4 and 10 due, 6 are written off as scheduled and 4 are run. The loop
            // counts those 4 itself, so all 10 are settled.
            due = cap;
        }
        // A failure in a frame of the batch ends the batch: no game frame runs behind the failure screen.
        for (long i = 0; i < due && !engine.QuitRequested() && !engine.HasDataFailure(); ++i) {
            long next = engine.GetTime().frameCount + 1;
            bool shot = !options.screenshotPath.empty() && next == options.screenshotFrame;
            // Just the last frame of the batch is seen, so earlier ones skip drawing. A screenshot
            // frame has to be drawn wherever it falls, since its pixels are read back.
            render.SetDrawThisFrame(i == due - 1 || shot);
            engine.Step();
            ++scheduled;
            // The request is taken first, so a break raised in the screenshot frame is used up and
            // does not pause the run.
            if (Debug::TakeBreakRequest() && !shot) {
                paused = true;
                overlay.SetVisible(true);
                overlay.SetPausedNote(true);
                render.DrawFrame();  // the frame that asked for the break, even when it was not to be drawn
                break;
            }
            if (shot) {
                // Read before the swap, while the frame is still in the back buffer. The size is
                // the drawable's at this moment, not the one in the options.
                code = SaveScreenshot(render, drawW, drawH, options.screenshotPath) ? 0 : 1;
                running = false;
                break;
            }
            // Here the limit holds even with a screenshot pending: frames = 100 ends the run
            // before a shot at 150, unlike in RunHeadless.
            if (options.frames >= 0 && engine.GetTime().frameCount >= options.frames) {
                running = false;
                break;
            }
        }
        SDL_GL_SwapWindow(window);
        Clock::time_point now = Clock::now();
        // Measured from swap to swap, so the overlay's figure includes sleeping and any wait for
        // the display, not just the work done.
        overlay.RecordFrameTime(static_cast<float>(std::chrono::duration<double, std::milli>(now - lastPresent).count()));
        lastPresent = now;
    }

    // The engine quits first, while the GL context, sound device and controller are still there.
    // GL resources must then go before the context, and the context before the window.
    engine.Quit();
    render.DetachContext();
    engine.GetSystem<AudioSystem>()->CloseDevice();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    // The rumble callback holds the raw controller pointer, so it is removed before the controller
    // is closed.
    Haptics::SetDevice({});
    if (controller) SDL_GameControllerClose(controller);
    SDL_Quit();
    return code;
}

}  // namespace Platform
