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
#include "tests/host/TestHost.h"
#include "units/UnitDeath.h"
#include "units/arena/Arena.h"

namespace {
using namespace Platform;
using namespace Development::Global::Code::Units;

class UnitsArena : public ::testing::Test {
protected:
    void SetUp() override {
        App::RegisterGameTypes();
        App::InstallGameSystems(host.GetEngine());
        HostOptions options;
        options.headless = true;
        InstallPlatformSystems(host.GetEngine(), options);
        SceneManager::Install(host.GetEngine());
        Kavo::Global::Cache::ZellCacheCore::Reset();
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

}  // namespace
