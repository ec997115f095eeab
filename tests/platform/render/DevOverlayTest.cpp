/*
 * Checks the developer overlay: its log history, its visibility switch, the panels registered
 * through static calls, and the failure screen. The log and panel tests step a test host so that
 * the engine runs the overlay as one of its systems. The drawing tests also need an off-screen
 * OpenGL context, which they attach to the render system before drawing and detach at the end, and
 * they skip where no context can be made. Pixels read back before, during and after the failure
 * screen show what it changes.
 */
#include "platform/render/DevOverlay.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render/Camera.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Render.h"
#include "tests/host/TestHost.h"

using namespace Platform;

TEST(DevOverlay, KeepsTheMostRecentLogLinesOldestFirst) {
    Testing::TestHost host;
    auto* overlay = host.GetEngine().AddSystem<DevOverlay>();
    // Console output stays off while 251 lines are logged, and comes back on before the first
    // ASSERT, since a failing ASSERT leaves the test at once.
    Log::SetConsoleEnabled(false);
    for (int i = 0; i < 250; ++i) Log::Info("line {0}", i);
    Log::Warning("careful");
    host.Step();
    Log::SetConsoleEnabled(true);
    std::vector<std::string> lines = overlay->RecentLogLines();
    ASSERT_EQ(lines.size(), DevOverlay::kLogLines);
    EXPECT_EQ(lines.front(), "[I] line 51");
    EXPECT_EQ(lines.back(), "[W] careful");
    // The test's own capture still sees every line: the overlay drains only its own.
    EXPECT_EQ(host.Logs().Count(LogLevel::Info, "line "), 250);
}

TEST(DevOverlay, IsHiddenByDefaultAndToggles) {
    DevOverlay overlay;
    EXPECT_FALSE(overlay.Visible());
    overlay.Toggle();
    EXPECT_TRUE(overlay.Visible());
    overlay.Toggle();
    EXPECT_FALSE(overlay.Visible());
}

TEST(DevOverlay, RegisteredPanelsDrawWhileTheOverlayShowsUntilRemoved) {
    std::string error;
    auto context = OffscreenContext::Create(64, 64, error);
    if (!context) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << error;
    Testing::TestHost host;
    auto* render = host.GetEngine().AddSystem<RenderSystem>();
    auto* overlay = host.GetEngine().AddSystem<DevOverlay>();
    ASSERT_TRUE(render->AttachContext(error)) << error;
    render->SetTargetSize(64, 64);
    int drawn = 0;
    int id = DevOverlay::AddPanel("Cars", [&] { ++drawn; });
    host.Step();
    EXPECT_EQ(drawn, 0) << "hidden overlay draws no panel";
    overlay->SetVisible(true);
    // One draw per frame: two steps with the overlay showing take the count from 0 to 2.
    host.Step(2);
    EXPECT_EQ(drawn, 2);
    // The panel list is reached through static calls and the callback refers to the local counter,
    // so the panel has to go before the test returns.
    DevOverlay::RemovePanel(id);
    host.Step();
    EXPECT_EQ(drawn, 2);
    render->DetachContext();
}

TEST(DevOverlay, TheFailureScreenDrawsOverTheGameWhetherOrNotTheOverlayShows) {
    std::string error;
    auto context = OffscreenContext::Create(540, 960, error);
    if (!context) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << error;
    Testing::TestHost host;
    auto* render = host.GetEngine().AddSystem<RenderSystem>();
    auto* overlay = host.GetEngine().AddSystem<DevOverlay>();
    ASSERT_TRUE(render->AttachContext(error)) << error;
    render->SetTargetSize(540, 960);
    host.CreateObject("Camera")->AddComponent<Camera>();  // a sky-coloured clear behind the panel
    render->DrawFrame();
    const std::vector<std::uint8_t> game = render->ReadPixels();
    overlay->ShowFailure("Scene 'Level_2' failed to load: scenes/Level_2.json: field 'name': expected the name as a string");
    EXPECT_FALSE(overlay->Visible());
    render->DrawFrame();  // the panel sizes itself to its text in its first frame
    render->DrawFrame();
    const std::vector<std::uint8_t> failure = render->ReadPixels();
    // The middle row carries the panel; the whole picture is dimmed.
    const std::size_t middle = (480u * 540u + 270u) * 4u, corner = 0;
    EXPECT_NE(std::vector<std::uint8_t>(game.begin() + middle, game.begin() + middle + 4),
              std::vector<std::uint8_t>(failure.begin() + middle, failure.begin() + middle + 4));
    // Byte 0 is the red of the first pixel. Dimming can only lower it if the game picture has some
    // red there, which the camera's clear colour provides.
    EXPECT_LT(failure[corner], game[corner]);
    ASSERT_TRUE(WritePng(::testing::TempDir() + "failure_screen.png", 540, 960, failure, error)) << error;
    overlay->HideFailure();
    render->DrawFrame();
    // The whole buffer is compared, so hiding the screen must leave no trace in the next frame.
    EXPECT_EQ(render->ReadPixels(), game);
    render->DetachContext();
}
