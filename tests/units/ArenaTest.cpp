// The units arena on the real data directory: it builds, bakes its mesh, and over a minute of play
// both sides fight, fall (rag dolls among them), come back from the pool, and the ambush fires and
// clears, without an error; its report line says so.
#include <gtest/gtest.h>

#include <string>

#include "app/GameSetup.h"
#include "platform/data/SceneManager.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/Random.h"
#include "platform/navigation/Navigation.h"
#include "platform/render/WindowHost.h"
#include "platform/save/SaveDatabase.h"
#include "runtime/ZellCacheCore.h"
#include "tests/app/GameTestSetup.h"
#include "tests/host/TestHost.h"
#include "units/UnitAnimation.h"
#include "units/UnitAttack.h"
#include "units/UnitDeath.h"
#include "units/UnitHealth.h"
#include "units/UnitMovement.h"
#include "units/arena/Arena.h"

namespace {
using namespace Platform;
using namespace Development::Global::Code::Units;

class UnitsArena : public ::testing::Test {
protected:
    void SetUp() override {
        GameTesting::InstallHeadlessGame(host.GetEngine());
        Random::InitState(7);
    }
    ScopedSaveDatabase save;
    Testing::TestHost host;
};

TEST_F(UnitsArena, BothSidesFightFallAndComeBackAndTheAmbushClearsWithoutAnError) {
    EXPECT_EQ(TypeRegistry::Global().Check(), std::vector<std::string>{});
    ASSERT_TRUE(host.GetEngine().LoadSceneNow("UnitsArena"));
    EXPECT_TRUE(NavMesh::IsBuilt());
    EXPECT_GT(NavigationSystem::Current()->PolygonCount(), 10);
    Arena::ArenaSide* blue = Arena::ArenaSide::Of(0);
    Arena::ArenaSide* red = Arena::ArenaSide::Of(1);
    ASSERT_TRUE(blue && red);
    auto* report = FindObjectOfType<Arena::UnitsArenaReport>();
    ASSERT_NE(report, nullptr);

    // A tap on the field sends a blue wave at once; a second one inside the cooldown does not.
    host.Step(30);
    host.Tap({270, 900});
    host.Step(2);
    EXPECT_EQ(blue->waves, 1);
    host.Tap({270, 900});
    host.Step(2);
    EXPECT_EQ(blue->waves, 1);
    // The button sends one too, and its tap is not also a tap on the field.
    host.StepSeconds(2);
    const int bluePopulation = blue->alive;
    host.Tap({270, 78});
    host.Step(2);
    EXPECT_EQ(blue->waves, 2);
    host.StepSeconds(2);
    EXPECT_GE(blue->alive, bluePopulation + 3) << "the wave's fighters took the field";

    bool ragDollFell = false;
    for (int second = 0; second < 60; ++second) {
        host.Step(75);
        std::vector<N1::Main::UnitRagDollDeath*> dolls;
        host.GetEngine().FindObjectsOfType(dolls);
        for (auto* d : dolls)
            if (auto* bodies = d->GetSceneObject()->GetComponentInChildren<Kavo::Global::Units::RigidbodiesContainer>())
                for (const auto& b : bodies->rigidbodies) ragDollFell = ragDollFell || (b && !b->isKinematic);
    }
    for (Arena::ArenaSide* side : {blue, red}) {
        EXPECT_GT(side->spawned, side->population) << side->sideName;
        EXPECT_GT(side->killed, 3) << side->sideName;
        EXPECT_GT(side->respawned, 1) << side->sideName;
        EXPECT_GT(side->alive, 0) << side->sideName;
        EXPECT_LE(side->alive, side->spawned - side->killed) << side->sideName;
    }
    EXPECT_TRUE(ragDollFell);
    EXPECT_TRUE(report->ambush && report->ambush->cleared);
    EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0);
    EXPECT_EQ(host.Logs().Count(LogLevel::Warning), 0);

    const std::string line = report->RunReportJson();
    EXPECT_EQ(line.rfind(R"({"scene": "UnitsArena", )", 0), 0u) << line;
    for (const char* field : {R"("side": "BLUE")", R"("side": "RED")", R"("spawned": )", R"("killed": )", R"("respawned": )",
                              R"("ambushCleared": true)"})
        EXPECT_NE(line.find(field), std::string::npos) << field << " in " << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

// The two neutrals come from their spawners at start: the scout walks on the arrow keys and jumps
// on Space, the runner laps its pillar on its own; neither ever strikes, and a lethal blow leaves
// both standing.
TEST_F(UnitsArena, TheScoutWalksAndJumpsOnTheKeysAndTheRunnerLapsWithoutEitherFighting) {
    ASSERT_TRUE(host.GetEngine().LoadSceneNow("UnitsArena"));
    host.Step(45);
    auto* scout = FindObjectOfType<N3::Movables::UnitFirstPersonMovable>();
    auto* runner = FindObjectOfType<Arena::ArenaLapRunner>();
    ASSERT_TRUE(scout && runner);
    auto* runnerMover = runner->GetComponent<N3::Movables::UnitMovableCharacterControllerAttached>();
    ASSERT_NE(runnerMover, nullptr);
    for (Component* neutral : {static_cast<Component*>(scout), static_cast<Component*>(runner)}) {
        SceneObject* o = neutral->GetSceneObject();
        EXPECT_NE(o->GetComponent<N1::Main::UnitNoAttack>(), nullptr) << o->Name();
        EXPECT_NE(o->GetComponent<N7::Components::UnitDeathEmpty>(), nullptr) << o->Name();
    }
    EXPECT_TRUE(scout->cachedGroundedStatus) << "the scout stands on the field";
    EXPECT_FLOAT_EQ(scout->velocity.y, -2);

    Transform& at = *scout->GetTransform();
    const Vector3 start = at.Position();
    host.KeyDown(KeyCode::RightArrow);
    host.StepSeconds(1);
    host.KeyUp(KeyCode::RightArrow);
    host.Step(10);
    EXPECT_GT(at.Position().x, start.x + 2) << "the right arrow walks the scout east";
    EXPECT_NEAR(at.Position().y, start.y, 0.05f);
    const Vector3 walked = at.Position();
    host.Step(30);
    EXPECT_NEAR(Vec::Distance(at.Position(), walked), 0, 0.01f) << "no key: the scout stands";

    auto* animator = scout->GetComponent<N1::Main::UnitFirstPersonAnimator>();
    ASSERT_TRUE(animator && animator->AnimatorComponent());
    host.PressKey(KeyCode::Space);
    host.Step(12);
    EXPECT_GT(at.Position().y, start.y + 0.5f) << "Space jumps";
    EXPECT_TRUE(animator->AnimatorComponent()->GetBool("MidAirState"));
    host.StepSeconds(1.5f);
    EXPECT_NEAR(at.Position().y, start.y, 0.05f) << "and the scout lands";
    EXPECT_FALSE(animator->AnimatorComponent()->GetBool("MidAirState"));

    // The runner comes round its loop while the fighters clash.
    host.StepSeconds(20);
    EXPECT_GE(runner->laps, 1) << "stuck before waypoint " << runner->NextWaypoint();

    // A blow that would kill leaves a neutral on the field: its death does nothing.
    auto* damageable = scout->GetComponent<N1::Main::UnitDamageable>();
    ASSERT_NE(damageable, nullptr);
    damageable->ApplyDamage(1000);
    host.Step(200);
    EXPECT_LE(damageable->unitHealth->health, 0);
    EXPECT_TRUE(scout->GetSceneObject()->ActiveInHierarchy());
    EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0);
    EXPECT_EQ(host.Logs().Count(LogLevel::Warning), 0);
}

}  // namespace
