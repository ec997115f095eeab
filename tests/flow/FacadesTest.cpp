// The shared facades reach the flow's scene services: one machine for everybody, re-found per scene.
#include "runtime/Facades.h"

#include <gtest/gtest.h>

#include <memory>

#include "flow/GameProgressionDatabase.h"
#include "flow/GameStateMachine.h"
#include "flow/Level.h"
#include "platform/save/SaveDatabase.h"
#include "tests/flow/FlowTestSupport.h"
#include "tests/host/TestHost.h"

namespace FlowTests {
namespace {
using Platform::SceneObject;
using Tessel::Core::GameStateMachine;
using Tessel::Databases::GameProgressionDatabase;
using Tessel::Gameplay::Level;
using Tessel::Utilities::CommonGameplayFacade;
using Tessel::Utilities::CommonLazyFacade;

TEST(CommonLazyFacade, TheStateMachineIsTheSameOneTheStateUsersReach) {
    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;
    // The machine exists before the facade is first asked, so the facade has to find this one. The
    // database reaches it by its own route and must arrive at the same object.
    auto* machine = host.CreateObject("GameStateMachine")->AddComponent<GameStateMachine>();
    auto* db = host.CreateObject("Db")->AddComponent<GameProgressionDatabase>();
    EXPECT_EQ(CommonLazyFacade::_stateMachine(), machine);
    EXPECT_EQ(db->StateMachine(), machine);
    EXPECT_EQ(CommonLazyFacade::_db(), db);
}

TEST(CommonLazyFacade, CreatesTheMachineWhenMissingOnlyWhenRuntimeCreationIsOn) {
    ScopedCoreSettings settings(/*lazyRuntimeCreationEnabled=*/false);
    {
        // The first host ends with this block. The second one then shows that the earlier null
        // answer was not kept as the final result.
        Platform::Testing::TestHost host;
        EXPECT_EQ(CommonLazyFacade::_stateMachine(), nullptr);
        EXPECT_EQ(host.GetEngine().FindObjectOfType<GameStateMachine>(), nullptr) << "nothing created";
    }
    settings.Get().lazyRuntimeCreationEnabled = true;
    Platform::Testing::TestHost host;
    GameStateMachine* created = CommonLazyFacade::_stateMachine();
    ASSERT_NE(created, nullptr);
    // The name marks a machine that no scene supplied, which makes it recognisable among the
    // scene's objects.
    EXPECT_EQ(created->GetSceneObject()->Name(), "GameStateMachine [created at runtime]");
    EXPECT_EQ(CommonLazyFacade::_stateMachine(), created) << "cached";
}

TEST(CommonLazyFacade, EachSceneGetsItsOwnMachineThroughTheCache) {
    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;
    auto scenes = std::make_shared<Platform::CodeSceneSource>();
    // Scenes are numbered in the order they are added, so LoadSceneNow(0) opens Level_1 and
    // LoadSceneNow(1) opens Level_2.
    for (const char* name : {"Level_1", "Level_2"})
        scenes->Add(name, [] {
            SceneObject* o = SceneObject::Create("Systems");
            o->AddComponent<GameStateMachine>();
            SceneObject::Create("Level")->AddComponent<Level>();
        });
    host.GetEngine().SetSceneSource(scenes);
    ASSERT_TRUE(host.GetEngine().LoadSceneNow(0));
    // Held through Ref and not as a raw pointer, because the object dies with its scene. The Ref
    // then tests false, where a raw pointer would dangle.
    Platform::Ref<GameStateMachine> first(CommonLazyFacade::_stateMachine());
    Platform::Ref<Level> firstLevel(CommonGameplayFacade::_level());
    ASSERT_TRUE(first);
    ASSERT_TRUE(firstLevel);
    // Gives the first machine a history, so the empty one found later cannot be the same machine
    // carried over.
    first->Push<Tessel::Core::WinState>();
    ASSERT_TRUE(host.GetEngine().LoadSceneNow(1));
    EXPECT_FALSE(first);
    GameStateMachine* second = CommonLazyFacade::_stateMachine();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsEmpty()) << "a new scene brings a new, empty history";
    EXPECT_EQ(CommonGameplayFacade::_level(), host.GetEngine().FindObjectOfType<Level>());
}

// Unlike the state machine, a level has no runtime fallback: the facade answers null in a scene
// without one, and callers have to allow for that.
TEST(CommonGameplayFacade, TheLevelIsNeverCreated) {
    Platform::Testing::TestHost host;
    EXPECT_EQ(CommonGameplayFacade::_level(), nullptr);
    EXPECT_EQ(host.GetEngine().FindObjectOfType<Level>(), nullptr);
}

}  // namespace
}  // namespace FlowTests
