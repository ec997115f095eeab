// The demonstration scene as shipped in data/: its pieces are placed and wired (nothing made on
// demand), the wood is planted, the mesh baked, the workers' state labels follow the developer
// overlay, and it plays without logging an error or a warning.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "platform/data/SceneManager.h"
#include "platform/navigation/Navigation.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/WindowHost.h"
#include "platform/render/WorldText.h"
#include "platform/save/SaveDatabase.h"
#include "platform/ui/UI.h"
#include "samples/gathering/Beast.h"
#include "samples/gathering/EnemyDetector.h"
#include "samples/gathering/GatherableResource.h"
#include "samples/gathering/Gatherer.h"
#include "samples/gathering/GatheringReport.h"
#include "samples/gathering/StockPile.h"
#include "samples/gathering/TreeScatter.h"
#include "tests/app/GameTestSetup.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;

class GatheringScene : public ::testing::Test {
protected:
    void SetUp() override {
        GameTesting::InstallHeadlessGame(host.GetEngine());
        ASSERT_TRUE(host.GetEngine().LoadSceneNow("Gathering"));
    }
    ScopedSaveDatabase save;
    Testing::TestHost host;
};

// The state label of a worker: the world text below it that is not its carried count.
WorldText* StateLabelOf(const Gatherer& worker) {
    std::vector<WorldText*> texts;
    worker.GetSceneObject()->GetComponentsInChildren(texts, true);
    for (WorldText* t : texts)
        if (t->GetSceneObject()->Name() != "Count") return t;
    return nullptr;
}

TEST_F(GatheringScene, ItsPiecesAreWiredAndItPlaysWithoutAnErrorOrAWarning) {
    std::set<std::string> types;
    std::vector<Component*> all;
    host.GetEngine().FindObjectsOfType(all, true);
    for (Component* c : all) types.insert(std::string(c->TypeName()));
    for (const char* type : {"GameStateMachine", "GatheringReport", "UnitHasher", "WoodDropper", "Camera", "Light",
                             "NavMeshSurface", "StockPile", "Gatherer", "Beast", "Enemy", "TreeScatter", "SampleAI",
                             "Samples", "Canvas", "EnemyDetector"})
        EXPECT_TRUE(types.count(type)) << "no " << type;

    auto* stock = FindObjectOfType<StockPile>();
    ASSERT_NE(stock, nullptr);
    ASSERT_NE(stock->_stockpileText.Get(), nullptr);
    EXPECT_EQ(stock->_stockpileText->text, "0/500");
    auto* beast = FindObjectOfType<Beast>();
    ASSERT_NE(beast, nullptr);
    EXPECT_EQ(beast->_destinations.size(), 5u);
    for (const auto& waypoint : beast->_destinations) EXPECT_TRUE(waypoint) << "a waypoint is missing";
    EXPECT_GT(FindObjectOfType<TreeScatter>()->Planted(), 30);
    std::vector<Gatherer*> workers;
    host.GetEngine().FindObjectsOfType(workers);
    ASSERT_EQ(workers.size(), 4u);
    EXPECT_GE(GatherableResource::Enabled().size(), 6u);

    host.Step();
    EXPECT_TRUE(NavMesh::IsBuilt());
    // Only the launch step's progress database, made in whatever scene a run starts in, may be made on demand.
    host.GetEngine().ActiveScene()->ForEachObject(
        [](SceneObject* o) {
            if (o->Name() != "GameProgressionDatabase [created at runtime]") {
                EXPECT_EQ(o->Name().find("[created at runtime]"), std::string::npos) << o->Name();
            }
        },
        true);
    // The waypoints stand at the root once the beast walks.
    for (const auto& waypoint : beast->_destinations) EXPECT_EQ(waypoint->GetTransform().Parent(), nullptr);

    // Each worker's detector (added when it was made) notices the beast on its rounds at some point.
    bool detected = false;
    for (int frame = 0; frame < 900; ++frame) {
        host.Step();
        for (Gatherer* w : workers) detected = detected || w->Detector()->EnemyInRange();
    }
    EXPECT_TRUE(detected) << "no worker ever saw the beast";
    EXPECT_GT(stock->Gathered(), 0);
    EXPECT_EQ(stock->_stockpileText->text, std::to_string(stock->Gathered()) + "/500");
    EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0);
    EXPECT_EQ(host.Logs().Count(LogLevel::Warning), 0);
    const std::string line = FindObjectOfType<GatheringReport>()->RunReportJson();
    EXPECT_NE(line.find("\"scene\": \"Gathering\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"woodAtStart\": 320"), std::string::npos) << line;
}

TEST_F(GatheringScene, EachWorkersStateShowsAboveItWhileTheDeveloperOverlayDoes) {
    auto* overlay = host.GetEngine().GetSystem<DevOverlay>();
    ASSERT_NE(overlay, nullptr);
    std::vector<Gatherer*> workers;
    host.GetEngine().FindObjectsOfType(workers);
    host.Step(30);
    for (Gatherer* w : workers) {
        WorldText* label = StateLabelOf(*w);
        ASSERT_NE(label, nullptr) << w->GetSceneObject()->Name();
        EXPECT_FALSE(label->IsActiveAndEnabled());
    }
    overlay->SetVisible(true);
    host.Step(2);
    for (Gatherer* w : workers) {
        WorldText* label = StateLabelOf(*w);
        EXPECT_TRUE(label->IsActiveAndEnabled());
        EXPECT_EQ(label->text, w->StateName());
        EXPECT_GT(label->WorldPoint().y, w->GetTransform()->Position().y + 2) << "above the worker's head";
    }
    overlay->SetVisible(false);
    host.Step();
    for (Gatherer* w : workers) EXPECT_FALSE(StateLabelOf(*w)->IsActiveAndEnabled());
}

}  // namespace
