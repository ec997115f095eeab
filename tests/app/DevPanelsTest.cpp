// The game's overlay panels sample both cars while the overlay shows, and draw into a real frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Autoplay.h"
#include "app/DevPanels.h"
#include "app/GameSetup.h"
#include "platform/data/SceneManager.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/WindowHost.h"
#include "platform/save/SaveDatabase.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;

// Each test starts with a headless Level_1 played by a perfect autoplayer on seed 3, so the race
// runs without any input. The tests then show the overlay and step frames, which gives the panels
// something to sample.
class DevPanelsRace : public ::testing::Test {
protected:
    void SetUp() override {
        App::RegisterGameTypes();
        App::InstallGameSystems(host.GetEngine());
        HostOptions options;
        options.headless = true;
        InstallPlatformSystems(host.GetEngine(), options);
        host.GetEngine().AddSystem<App::Autoplay>(App::AutoplayStyle::Perfect, 3u);
        SceneManager::Install(host.GetEngine());
        // Looked up by name, so the level may move in the build list. A failure here is fatal, and
        // gtest then leaves out the test body.
        ASSERT_TRUE(host.GetEngine().LoadSceneNow(host.GetEngine().BuildIndexOf("Level_1")));
    }
    // Declared before the host, so the engine is destroyed while the save database still exists.
    ScopedSaveDatabase save;
    Testing::TestHost host;
};

TEST_F(DevPanelsRace, CarsAreSampledOnlyWhileTheOverlayShows) {
    auto* panels = host.GetEngine().GetSystem<App::DevPanels>();
    ASSERT_NE(panels, nullptr);
    // The race runs for these 60 frames with the overlay hidden, so a zero count shows that racing
    // alone takes no samples.
    host.Step(60);
    EXPECT_EQ(panels->PlayerSamples(), 0u);
    host.GetEngine().GetSystem<DevOverlay>()->SetVisible(true);
    host.Step(400);
    EXPECT_EQ(panels->PlayerSamples(), App::DevPanels::kSamples);
    EXPECT_EQ(panels->OpponentSamples(), App::DevPanels::kSamples);
}

TEST_F(DevPanelsRace, TheOverlayWithTheGamePanelsDrawsIntoAFrame) {
    host.GetEngine().GetSystem<DevOverlay>()->SetVisible(true);
    host.Step(200);
    std::string path = (std::filesystem::temp_directory_path() / "dragrace-dev-panels.png").string();
    std::string error;
    // A false return skips the test with the error text, so a machine that cannot draw off screen
    // does not fail the suite.
    if (!RenderOffscreen(host.GetEngine(), 540, 960, path, error)) GTEST_SKIP() << "no off-screen GL: " << error;
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
