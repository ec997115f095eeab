// The feedback data the game ships: the records are in range and the templates build and run clean.
#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "hud/feedback/FlyingUI.h"
#include "hud/feedback/Haptic.h"
#include "kit/pools/ScenePools.h"
#include "platform/data/Data.h"
#include "platform/data/Resources.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/save/SaveDatabase.h"
#include "platform/tween/Tween.h"
#include "runtime/CoreSettings.h"
#include "tests/host/TestHost.h"

namespace FeedbackTests {
namespace {

// Registers the game's types, then loads each shipped record by its resource path and compares its
// problem list with an empty one, so that a failure prints the problems themselves. After that it
// builds the level feedback template in a test host, spawns flying UI through the spawner found in
// it, and runs long enough for errors and warnings to show up in the host's log.
TEST(FeedbackData, TheShippedRecordsAreInRangeAndTheLevelFeedbackBuildsAndRunsWithoutAnError) {
    App::RegisterGameTypes();
    EXPECT_EQ(Platform::TypeRegistry::Global().Check(), std::vector<std::string>{});
    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;
    host.GetEngine().AddSystem<Platform::TweenManager>();
    auto* haptic = Platform::Resources::Load<Tessel::Utilities::HapticSettings>("HapticSettings");
    ASSERT_NE(haptic, nullptr);
    EXPECT_EQ(haptic->Problems(), std::vector<std::string>{});
    // The path is streamed into both checks, since otherwise a failure would not tell which of the
    // two pool types is at fault.
    for (const char* path : {"Pools/FlyingCoins", "Pools/Confetti"}) {
        auto* type = Platform::Resources::Load<Tessel::PoolType>(path);
        ASSERT_NE(type, nullptr) << path;
        EXPECT_EQ(type->Problems(), std::vector<std::string>{}) << path;
    }
    const auto* core = Tessel::Utils::CoreSettings::Instance();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->flyingUISettings.animationEase, Platform::Ease::OutQuad);
    ASSERT_NE(Platform::Resources::Load<Tessel::FlyingUISpawnSettings>("FlyingUISpawnSettings/Reward"), nullptr);

    Platform::SceneObject::Create("Camera")->AddComponent<Platform::Camera>();
    Platform::Instantiate("Feedback/LevelFeedback");
    host.Step(5);
    auto* spawner = Platform::FindObjectOfType<Tessel::FlyingUISpawner>();
    ASSERT_NE(spawner, nullptr);
    spawner->Spawn({200, 200, 0}, 3, true);
    host.StepSeconds(1.5f);
    // Warnings have to be zero as well as errors, so a template that builds and runs but complains
    // still fails.
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace FeedbackTests
