/*
 * Runs whole games through the host entry points and checks exit codes, frame counts, screenshots,
 * error text and the failure screen. Small components act from inside the loop, where a test has
 * no control: they count quits, ask for a scene or push SDL events. Results are kept outside those
 * components, because quitting destroys them. Tests that need a display, the lack of one, or an
 * off-screen context skip themselves elsewhere.
 */
#include "platform/render/WindowHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/render/DevOverlay.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "tests/host/TestHost.h"

using namespace Platform;

namespace {

class QuitProbe : public Component {
public:
    // Static so that the count outlives the components, which are gone after the run. It carries
    // over between tests, so a test that reads it sets it to 0 first.
    static inline int quits = 0;
    void OnApplicationQuit() override { ++quits; }
};

class FrameCounter : public Component {
public:
    long lastFrame = 0;
    void Update() override { lastFrame = Time::FrameCount(); }
};

void BuildScene(Testing::TestHost& host) {
    SceneObject* cam = host.CreateObject("Main Camera");
    cam->tag = Camera::kMainCameraTag;
    cam->GetTransform().SetPosition({0, 2, -6});
    cam->GetTransform().LookAt({0, 0.5f, 0});
    cam->AddComponent<Camera>();
    SceneObject* box = host.CreateObject("Box");
    box->GetTransform().SetPosition({0, 0.5f, 0});
    box->AddComponent<MeshRenderer>()->color = Color::Red();
}

// Only tries whether a small context can be made; it is released again on return, and the run
// under test creates its own.
bool HasOffscreen(std::string& why) { return OffscreenContext::Create(16, 16, why) != nullptr; }

}  // namespace

TEST(WindowHost, HeadlessRunStopsAfterTheRequestedFramesAndRunsQuitCallbacks) {
    Testing::TestHost host;
    auto* counter = host.CreateObject("Counter")->AddComponent<FrameCounter>();
    host.CreateObject("Quit")->AddComponent<QuitProbe>();
    QuitProbe::quits = 0;
    HostOptions options;
    options.headless = true;
    options.frames = 20;
    Ref<FrameCounter> ref(counter);
    long seen = 0;
    // A second probe on another object, so two quit callbacks are expected below.
    counter->GetSceneObject()->AddComponent<QuitProbe>();
    EXPECT_EQ(RunHost(host.GetEngine(), options), 0);
    seen = host.GetEngine().GetTime().frameCount;
    EXPECT_EQ(seen, 20);
    EXPECT_EQ(QuitProbe::quits, 2);
    EXPECT_TRUE(host.GetEngine().HasQuit());
    // The test adds no UiSystem itself; it is there because the run installs the platform's
    // systems.
    EXPECT_NE(host.GetEngine().GetSystem<UiSystem>(), nullptr);
}

TEST(WindowHost, HeadlessScreenshotWritesAPngOfTheRequestedFrame) {
    std::string why;
    if (!HasOffscreen(why)) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << why;
    Testing::TestHost host;
    BuildScene(host);
    auto path = std::filesystem::path(::testing::TempDir()) / "host_shot.png";
    // A picture left by an earlier run would make the existence check pass, so it is removed
    // first.
    std::filesystem::remove(path);
    HostOptions options;
    options.headless = true;
    options.width = 90;
    options.height = 160;
    options.screenshotPath = path.string();
    // No frame limit is given: the run ends once the screenshot frame is reached, so the frame
    // count is 5.
    options.screenshotFrame = 5;
    EXPECT_EQ(RunHost(host.GetEngine(), options), 0);
    EXPECT_EQ(host.GetEngine().GetTime().frameCount, 5);
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream f(path, std::ios::binary);
    char magic[8] = {};
    f.read(magic, 8);
    // A PNG file starts with a non-text byte followed by the letters PNG, so the comparison begins
    // at the second byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(path), 100u);
}

TEST(WindowHost, WindowedRunWithoutADisplayFallsBackOffScreenForAScreenshot) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "a display is present";
    std::string why;
    if (!HasOffscreen(why)) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << why;
    Testing::TestHost host;
    BuildScene(host);
    auto path = std::filesystem::path(::testing::TempDir()) / "fallback_shot.png";
    std::filesystem::remove(path);
    HostOptions options;
    options.width = 60;
    options.height = 100;
    options.screenshotPath = path.string();
    options.screenshotFrame = 2;
    // The windowed entry point is called directly with headless left unset, so the off-screen path
    // is taken only because no window can be opened.
    EXPECT_EQ(RunWindowed(host.GetEngine(), options), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(WindowHost, WindowedRunWithoutADisplayIsAOneLineError) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "a display is present";
    Testing::TestHost host;
    // With no screenshot path there is nothing to produce off-screen, so the missing display
    // becomes an error.
    HostOptions options;
    ::testing::internal::CaptureStderr();
    int code = RunWindowed(host.GetEngine(), options);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("error: no display available"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(WindowHost, ScreenshotToAnUnwritablePathFailsNamingIt) {
    std::string why;
    if (!HasOffscreen(why)) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << why;
    Testing::TestHost host;
    BuildScene(host);
    std::string error;
    // The parent directory does not exist, so writing fails after rendering. The message must name
    // the path for the user to find the cause.
    EXPECT_FALSE(RenderOffscreen(host.GetEngine(), 32, 32, "/nonexistent-dir/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
}

#include <SDL.h>

namespace {

// Plays the window system's part from inside the game loop: pushes SDL events a frame or two apart.
// What the script saw; kept outside the component, which is gone once closing the window quits.
struct ScriptSeen {
    // -1 means no press seen yet, and keeps the first press from being overwritten by a later one.
    long mouseDownFrame = -1;
    Vector2 mouseDownAt{0, 0};
    bool rightButtonSeen = false;
    bool keySeen = false;
};

class EventScript : public Component {
public:
    // Borrowed from the test, which must set it before the first Update and keep it alive through
    // the run.
    ScriptSeen* seen = nullptr;
    void Update() override {
        long& mouseDownFrame = seen->mouseDownFrame;
        Vector2& mouseDownAt = seen->mouseDownAt;
        bool& rightButtonSeen = seen->rightButtonSeen;
        bool& keySeen = seen->keySeen;
        long f = Time::FrameCount();
        if (f == 3) {
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_RIGHT;
            e.button.which = SDL_TOUCH_MOUSEID;  // made up from a touch: must not count
            e.button.x = 10;
            e.button.y = 10;
            SDL_PushEvent(&e);
            // Clearing the event also drops the touch mark from the press before; otherwise this
            // left click would be ignored as well.
            e = {};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 100;
            e.button.y = 300;
            SDL_PushEvent(&e);
            e = {};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_u;
            SDL_PushEvent(&e);
        }
        if (Input::GetMouseButtonDown(0) && mouseDownFrame < 0) {
            mouseDownFrame = f;
            mouseDownAt = Input::MousePosition();
        }
        // Both flags latch, since a key-down lasts a single frame and the test looks only after
        // the run has ended.
        rightButtonSeen |= Input::GetMouseButton(1);
        keySeen |= Input::GetKeyDown(KeyCode::U);
        if (f == 30) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    }
};

}  // namespace

TEST(WindowHost, WindowFeedsMouseAndKeysIgnoresTouchMadeMouseAndClosingQuits) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "needs a display (try xvfb-run)";
    Testing::TestHost host;
    BuildScene(host);
    ScriptSeen seen;
    auto* script = host.CreateObject("Script")->AddComponent<EventScript>();
    script->seen = &seen;
    script->GetSceneObject()->AddComponent<QuitProbe>();
    QuitProbe::quits = 0;
    HostOptions options;
    options.audio = false;
    options.frames = 600;  // a safety net: the script closes the window long before
    EXPECT_EQ(RunWindowed(host.GetEngine(), options), 0);
    // The events are pushed during frame 3's Update, after that frame's input was read, so the
    // press shows up in a later frame.
    EXPECT_GT(seen.mouseDownFrame, 3);
    EXPECT_EQ(seen.mouseDownAt.x, 100.0f);
    // SDL counts y from the top of the window and the input system from the bottom, so 300 becomes
    // the screen height minus 300.
    EXPECT_EQ(seen.mouseDownAt.y, static_cast<float>(host.GetEngine().GetInput().ScreenHeight() - 300));
    EXPECT_FALSE(seen.rightButtonSeen);
    EXPECT_TRUE(seen.keySeen);
    EXPECT_EQ(QuitProbe::quits, 1);
    // Staying below the limit of 600 shows that the quit event ended the run.
    EXPECT_LT(host.GetEngine().GetTime().frameCount, 600);
}

namespace {

// Two scenes in code: "Good" asks for "Flaky" at frame 3; "Flaky" fails to build `failures` times.
struct FlakyGame {
    // Failures still to come; it goes down with each build, whereas builds counts attempts, failed
    // ones included.
    int failures = 0;
    int builds = 0;
    std::shared_ptr<CodeSceneSource> source = std::make_shared<CodeSceneSource>();
};

class LoadAtFrame : public Component {
public:
    void Update() override {
        // Scenes are numbered in the order they were added, so 1 is "Flaky" and 0 is "Good".
        if (Time::FrameCount() == 3) Engine::Current()->LoadScene(1);
    }
};

class QuitAfterFrames : public Component {
public:
    int frames = 0;
    void Update() override {
        // Counts this component's own updates, not the engine's frames, so it measures from when
        // its scene was loaded. The equality makes it push the quit event just once.
        if (++frames == 5) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    }
};

void SetUpFlakyGame(Testing::TestHost& host, FlakyGame& game) {
    game.source->Add("Good", [] { SceneObject::Create("Loader")->AddComponent<LoadAtFrame>(); });
    // The builder refers to the caller's game object, which must stay alive for as long as scenes
    // may be built.
    game.source->Add("Flaky", [&game] {
        ++game.builds;
        // The old value is tested before the decrement: with failures = 1 the first build throws
        // and the second succeeds.
        if (game.failures-- > 0) throw DataError("scenes/Flaky.json: a broken file");
        SceneObject::Create("Quitter")->AddComponent<QuitAfterFrames>();
    });
    host.GetEngine().SetSceneSource(game.source);
    ASSERT_TRUE(host.GetEngine().LoadSceneNow(0));
}

}  // namespace

TEST(WindowHost, HeadlessRunEndsAtASceneThatCannotBeLoadedWithTheReason) {
    Testing::TestHost host;
    FlakyGame game;
    game.failures = 1;
    SetUpFlakyGame(host, game);
    HostOptions options;
    options.headless = true;
    options.frames = 600;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunHost(host.GetEngine(), options), 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    // The load is asked for in frame 3 and fails there, so the run ends long before its limit of
    // 600.
    EXPECT_EQ(host.GetEngine().GetTime().frameCount, 3);
    EXPECT_NE(err.find("error: the run stops at frame 3: Scene 'Flaky' failed to load: scenes/Flaky.json: a broken file"),
              std::string::npos)
        << err;
    EXPECT_TRUE(host.GetEngine().HasQuit());
}

// One window per process (SDL does not always come back after SDL_Quit): each choice is its own test.
class WindowFailureScreen : public ::testing::TestWithParam<bool> {};

TEST_P(WindowFailureScreen, ShowsADataFailureUntilARetryWorksOrTheWindowQuits) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "needs a display (try xvfb-run)";
    const bool retry = GetParam();
    {
        Testing::TestHost host;
        FlakyGame game;
        // The first load and the first retry fail; the second retry finds the count used up and
        // builds the scene.
        game.failures = 2;
        SetUpFlakyGame(host, game);
        HostOptions options;
        options.audio = false;
        options.frames = 600;  // a safety net
        // Installed ahead of the run so that the overlay already exists when it is made visible
        // below.
        InstallPlatformSystems(host.GetEngine(), options);
        // The player's part, from inside the failure screen's loop: a key once the screen has shown a while.
        int draws = 0;
        int panel = DevOverlay::AddPanel("Player", [&draws, retry] {
            // Two draws in three pass without a key, which gives the screen time to show. The
            // count runs on, so a further key follows at the sixth draw and serves as the second
            // retry.
            if (++draws % 3 != 0) return;
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = retry ? SDLK_RETURN : SDLK_ESCAPE;
            SDL_PushEvent(&e);
        });
        // Panels are drawn only while the overlay shows, and this panel is what presses the keys.
        host.GetEngine().GetSystem<DevOverlay>()->SetVisible(true);
        const int code = RunWindowed(host.GetEngine(), options);
        // The callback refers to the local draw counter, so it is removed before that goes out of
        // scope.
        DevOverlay::RemovePanel(panel);
        if (retry) {
            // Two retries: the first fails again, the second loads the scene, which then quits the window.
            EXPECT_EQ(code, 0);
            // One original attempt plus two retries.
            EXPECT_EQ(game.builds, 3);
            EXPECT_GT(host.GetEngine().GetTime().frameCount, 3);
        } else {
            EXPECT_EQ(code, 1);
            // Escape gives up without another attempt, so the builder ran just once and the run
            // reports failure.
            EXPECT_EQ(game.builds, 1);
            EXPECT_EQ(host.GetEngine().GetTime().frameCount, 3) << "no game frame runs behind the failure screen";
        }
    }
}

// The names make each choice a separately selectable test, ending in Retry or Quit, so each can
// have a process of its own.
INSTANTIATE_TEST_SUITE_P(WindowHost, WindowFailureScreen, ::testing::Values(true, false),
                         [](const auto& p) { return std::string(p.param ? "Retry" : "Quit"); });
