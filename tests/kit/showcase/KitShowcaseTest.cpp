// The kit showcase from the real data directory, as its integration test: it builds with every kit
// piece it shows, and the tour walks the player through the pick-ups, the hazard, the pads and the
// spawners to the finish without an error.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "flow/FinishScreen.h"
#include "flow/GameProgressionDatabase.h"
#include "flow/GameStateMachine.h"
#include "flow/LevelLoaders.h"
#include "kit/behaviours/Behaviours.h"
#include "kit/health/Collectables.h"
#include "kit/health/Health.h"
#include "kit/health/Interactors.h"
#include "kit/health/UnitHasher.h"
#include "kit/pools/ScenePools.h"
#include "kit/showcase/KitShowcase.h"
#include "kit/spawners/Appliers.h"
#include "kit/spawners/Spawners.h"
#include "kit/widgets/Widgets.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/WindowHost.h"
#include "platform/save/SaveDatabase.h"
#include "runtime/Refs.h"
#include "runtime/SceneContext.h"
#include "runtime/ZellCacheCore.h"
#include "tests/app/GameTestSetup.h"
#include "tests/host/TestHost.h"

namespace ShowcaseTests {
namespace {
using namespace Platform;

// Every test starts with its own save database and host, and with the showcase scene already
// loaded by name, so the test bodies only look up components and step frames. No state passes from
// one test to the next through the fixture's members.
class KitShowcaseScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The game has to be installed in the engine before the scene is asked for. A fatal
        // failure in SetUp makes gtest skip the test body, so no test runs against a scene that
        // did not load.
        GameTesting::InstallHeadlessGame(host.GetEngine());
        ASSERT_TRUE(host.GetEngine().LoadSceneNow("KitShowcase"));
    }
    template <class T>
    T* Find() {
        return host.GetEngine().FindObjectOfType<T>(true);
    }
    // A tap on the middle of the screen element that carries a T.
    template <class T>
    void TapOn() {
        // The type of target depends on T, which is why GetComponent below needs the template
        // keyword. A fatal assertion leaves only this helper: the failure is recorded, and the
        // calling test carries on without a tap.
        T* target = Find<T>();
        ASSERT_NE(target, nullptr);
        host.Tap(target->template GetComponent<RectTransform>()->ScreenRect().Center());
    }

    // Declared before the host, so it is built first and destroyed last: the save database
    // outlives the engine that runs on it.
    ScopedSaveDatabase save;
    Testing::TestHost host;
};

TEST_F(KitShowcaseScene, TheTourWalksThroughPickUpsHazardsPadsAndSpawnersToTheFinish) {
    host.Step(2);
    // The kit's pieces the showcase is there to show (some are built by arrays when they start).
    std::set<std::string> types;
    // Type names go into a set, so many objects of one kind count once and the loop below only
    // asks whether a kind is present at all.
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
    auto* context = Find<Tessel::SceneContext>();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->finish.Get(), finish) << "the scene's context names its finish";
    auto* lanterns = Find<Tessel::Gameplay::ObjectPool>();
    ASSERT_NE(lanterns, nullptr);
    // Adds each child's active flag as 0 or 1. The lambda reads the pool anew on every call, so
    // the same check gives 0 before the tour and 3 after it.
    const auto litLanterns = [&] {
        int lit = 0;
        for (Transform* child : lanterns->GetTransform()->Children()) lit += child->GetSceneObject()->ActiveSelf();
        return lit;
    };
    EXPECT_EQ(lanterns->GetTransform()->ChildCount(), 3);
    EXPECT_EQ(litLanterns(), 0) << "the ring waits switched off";

    int frames = 0;
    // The lowest value has to be caught frame by frame, because health is back at 100 by the end.
    // A hit of 15 shows here as 85 and would be invisible in the final reading.
    float lowest = health->CurrentPoints();
    // The cap of 2000 frames ends the loop when the tour gets stuck. The fatal check after it then
    // names the waypoint, and the checks on a finished run are skipped.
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
    // A lower bound, not an exact number: some of the spawners work on a timer, so the total
    // depends on how long the tour takes.
    EXPECT_GE(showcase->Spawned(), 10) << "crates, gems, balls and the gift";
    EXPECT_EQ(litLanterns(), 3) << "the pad lit the whole ring";
    auto* bell = Find<Tessel::Showcase::ShowcaseBell>();
    ASSERT_NE(bell, nullptr);
    EXPECT_TRUE(bell->isObjectInside);
    EXPECT_EQ(bell->RungBy(), "Kit/Ball") << "the first ball dropped (from the pool) rang the bell";
    // All three lanterns are already lit, so the next Spawn has to wrap round to child 0. This
    // comes after the lantern count because it asks the pool for another object.
    SceneObject* first = lanterns->GetTransform()->GetChild(0)->GetSceneObject();
    EXPECT_EQ(lanterns->Spawn(), first) << "a ring hands the first lantern out again";
    std::vector<Tessel::Gameplay::Coin*> coins;
    host.GetEngine().FindObjectsOfType(coins, true);
    EXPECT_TRUE(coins.empty()) << "picked coins are gone a second later";
    EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0);
    EXPECT_EQ(host.Logs().Count(LogLevel::Warning), 0);

    // The report is searched as plain text, so the space after each colon is part of what is
    // checked. The whole report is printed when a search fails.
    const std::string report = showcase->RunReportJson();
    EXPECT_NE(report.find("\"coins\": 14"), std::string::npos) << report;
    EXPECT_NE(report.find("\"finished\": true"), std::string::npos) << report;
}

TEST_F(KitShowcaseScene, AKeyTakesThePlayerFromTheTour) {
    auto* tour = Find<Tessel::Showcase::KitShowcaseTour>();
    auto* movement = Find<Tessel::PlayerMovement>();
    ASSERT_TRUE(tour && movement);
    // The tour gets thirty frames with no key pressed, so the key press interrupts a run that is
    // already under way.
    host.Step(30);
    host.PressKey(KeyCode::LeftArrow);
    host.Step(2);
    // The position is taken two frames after the key press. Sixty more frames must then leave it
    // exactly equal, which fails if the tour still steers or the player keeps sliding.
    const Vector3 at = movement->GetTransform()->Position();
    host.Step(60);
    EXPECT_EQ(movement->GetTransform()->Position(), at) << "no key held: the player stands";
    EXPECT_FALSE(tour->Finished());
}

// The buttons under the money lead into the game: RESUME to the level played last, LEVEL 1 to the
// first one. The developer's money tap adds its amount to the saved money.
TEST_F(KitShowcaseScene, ItsButtonsLeadIntoTheGameAndTheDeveloperTapAddsMoney) {
    host.Step(2);
    auto* db = Find<Tessel::Databases::GameProgressionDatabase>();
    ASSERT_NE(db, nullptr);
    // Read before the tap, so the test checks the difference of 100 and does not depend on how
    // much money the save starts with.
    const float money = db->Money.Value();
    TapOn<Tessel::GiveMeMoney>();
    host.Step(2);
    EXPECT_FLOAT_EQ(db->Money.Value(), money + 100);

    // The number set here decides the target: 3 has to open Level_3. Two frames pass between the
    // tap and the check.
    db->LastSceneNumber.SetValue(3);
    TapOn<Tessel::UI::GoRecentLevelOnClick>();
    host.Step(2);
    EXPECT_EQ(host.GetEngine().ActiveScene()->Name(), "Level_3");

    // The previous tap left the showcase, so the scene is loaded again before its other button can
    // be found.
    ASSERT_TRUE(host.GetEngine().LoadSceneNow("KitShowcase"));
    host.Step(2);
    TapOn<Tessel::UI::LoadLevelOnClick>();
    host.Step(2);
    EXPECT_EQ(host.GetEngine().ActiveScene()->Name(), "Level_1");
    EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace ShowcaseTests
