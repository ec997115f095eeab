// The kit showcase from the real data directory, as its integration test: it builds with every kit
// piece it shows, and the tour walks the player through the pick-ups, the hazard, the pads and the
// spawners to the finish without an error.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "flow/GameStateMachine.h"
#include "kit/behaviours/Behaviours.h"
#include "kit/health/Collectables.h"
#include "kit/health/Health.h"
#include "kit/health/Interactors.h"
#include "kit/health/UnitHasher.h"
#include "kit/showcase/KitShowcase.h"
#include "kit/spawners/Appliers.h"
#include "kit/spawners/Spawners.h"
#include "kit/widgets/Widgets.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/WindowHost.h"
#include "platform/save/SaveDatabase.h"
#include "runtime/Refs.h"
#include "runtime/ZellCacheCore.h"
#include "tests/host/TestHost.h"

namespace ShowcaseTests {
namespace {
using namespace Platform;

class KitShowcaseScene : public ::testing::Test {
protected:
    void SetUp() override {
        App::RegisterGameTypes();
        App::InstallGameSystems(host.GetEngine());
        HostOptions options;
        options.headless = true;
        InstallPlatformSystems(host.GetEngine(), options);
        SceneManager::Install(host.GetEngine());
        Kavo::Global::Cache::ZellCacheCore::Reset();
        ::Source::Code::References::Refs::Reset();
        ASSERT_TRUE(host.GetEngine().LoadSceneNow("KitShowcase"));
    }
    template <class T>
    T* Find() {
        return host.GetEngine().FindObjectOfType<T>(true);
    }

    ScopedSaveDatabase save;
    Testing::TestHost host;
};

TEST_F(KitShowcaseScene, TheTourWalksThroughPickUpsHazardsPadsAndSpawnersToTheFinish) {
    host.Step(2);
    // The kit's pieces the showcase is there to show (some are built by arrays when they start).
    std::set<std::string> types;
    std::vector<Component*> all;
    host.GetEngine().FindObjectsOfType(all, true);
    for (Component* c : all) types.insert(std::string(c->TypeName()));
    for (const char* type : {"Player", "PlayerMovement", "Health", "HealthBar", "CollectablesPicker", "MagnetizeToPlayer",
                             "DoActionOnPlayerEnter", "SetActivityOnPlayerEnter", "Finish", "TimeSpawner", "CloneSpawner",
                             "TemplateSpawner", "SpawnTrigger", "TimeSpawnTrigger", "ZellPoolEntry", "Rotator", "PlayerHook",
                             "PlayerToFinishFillBar", "SafeZoneOffsetY", "ShowcaseCoinDots", "UnitHasher", "CrossSceneAudio"})
        EXPECT_TRUE(types.count(type)) << "the showcase has no " << type;

    auto* showcase = Find<Tessel::Showcase::KitShowcase>();
    auto* tour = Find<Tessel::Showcase::KitShowcaseTour>();
    auto* finish = Find<Tessel::Finish>();
    auto* machine = Find<Tessel::Core::GameStateMachine>();
    ASSERT_TRUE(showcase && tour && finish && machine);
    auto* health = Find<Tessel::Gameplay::Health>();
    auto* bar = Find<Tessel::UI::PlayerToFinishFillBar>();
    ASSERT_TRUE(health && bar && bar->_image);
    EXPECT_EQ(Find<Tessel::UnitHasher>()->Enemies().size(), 1u) << "the scarecrow";

    int frames = 0;
    float lowest = health->CurrentPoints();
    for (; frames < 2000 && !tour->Finished(); ++frames) {
        host.Step();
        lowest = std::min(lowest, health->CurrentPoints());
    }
    host.Step(30);
    ASSERT_TRUE(tour->Finished()) << "the tour got stuck at waypoint " << tour->NextWaypoint();
    EXPECT_TRUE(finish->isObjectInside);
    EXPECT_TRUE(machine->WasWin());
    EXPECT_EQ(showcase->PickedCoins.Value(), 14) << "every coin, the magnetised ones once each";
    EXPECT_EQ(showcase->Bonuses(), 1);
    EXPECT_EQ(showcase->DamageTaken(), 15);
    EXPECT_EQ(lowest, 85) << "the spikes hurt before the cross healed";
    EXPECT_EQ(health->CurrentPoints(), 100);
    EXPECT_FLOAT_EQ(bar->_image->FillAmount(), 1);
    EXPECT_GE(showcase->Spawned(), 10) << "crates, gems, balls and the gift";
    std::vector<Tessel::Gameplay::Coin*> coins;
    host.GetEngine().FindObjectsOfType(coins, true);
    EXPECT_TRUE(coins.empty()) << "picked coins are gone a second later";
    EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0);
    EXPECT_EQ(host.Logs().Count(LogLevel::Warning), 0);

    const std::string report = showcase->RunReportJson();
    EXPECT_NE(report.find("\"coins\": 14"), std::string::npos) << report;
    EXPECT_NE(report.find("\"finished\": true"), std::string::npos) << report;
}

TEST_F(KitShowcaseScene, AKeyTakesThePlayerFromTheTour) {
    auto* tour = Find<Tessel::Showcase::KitShowcaseTour>();
    auto* movement = Find<Tessel::PlayerMovement>();
    ASSERT_TRUE(tour && movement);
    host.Step(30);
    host.PressKey(KeyCode::LeftArrow);
    host.Step(2);
    const Vector3 at = movement->GetTransform()->Position();
    host.Step(60);
    EXPECT_EQ(movement->GetTransform()->Position(), at) << "no key held: the player stands";
    EXPECT_FALSE(tour->Finished());
}

}  // namespace
}  // namespace ShowcaseTests
