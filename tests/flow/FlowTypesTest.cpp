// The flow components are placed by scene data: names, fields and enums through the type registry.
#include "flow/FlowTypes.h"

#include <gtest/gtest.h>

#include "flow/DestroyOnPostgame.h"
#include "flow/GameProgressionDatabase.h"
#include "flow/GameStateActivityToggler.h"
#include "flow/GameStateEvents.h"
#include "flow/GameStateMachine.h"
#include "flow/Level.h"
#include "flow/Pausables.h"
#include "flow/SwitchOff.h"
#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/save/SaveDatabase.h"
#include "runtime/RuntimeTypes.h"
#include "tests/flow/FlowTestSupport.h"
#include "tests/host/TestHost.h"

namespace FlowTests {
namespace {
using namespace Tessel::Core;
using Platform::TypeRegistry;

// Registers only the runtime and flow types, since the scenes in this file hold no UI or tween
// components. Each test calls it first, so none depends on another having run. The anonymous
// namespace keeps it apart from the function of the same name in the finish screen tests.
void RegisterAll() {
    Kavo::Global::RegisterRuntimeTypes(TypeRegistry::Global());
    RegisterFlowTypes(TypeRegistry::Global());
}

TEST(FlowTypes, RegistersEveryComponentWithItsBaseAndNoMistakes) {
    RegisterAll();
    const TypeRegistry& reg = TypeRegistry::Global();
    // GameStateMachineUser is in the list although other components derive from it, so this base
    // has to be creatable too.
    for (const char* name : {"GameStateMachine", "GameStateMachineUser", "GameStateEvents", "GameStateActivityToggler",
                             "SwitchOff", "DestroyOnPostgame", "PausablesHub", "PausablesMember",
                             "GameProgressionDatabase", "Level"}) {
        const Platform::TypeInfo* t = reg.FindType(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->IsCreatable()) << name;
    }
    EXPECT_TRUE(reg.IsA("GameProgressionDatabase", "GameStateMachineUser"));
    EXPECT_TRUE(reg.IsA("GameStateEvents", "SmartScript"));
    EXPECT_EQ(reg.Check(), std::vector<std::string>{});
}

TEST(FlowTypes, ALevelSceneFromDataRunsFromItsStartState) {
    RegisterAll();
    // Declared before the host, so it is destroyed after it and the save scope outlasts the engine
    // and its components.
    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;
    // The data covers several kinds of field: enums written by name ("Running", "Win"), an array
    // of object ids for _onRunning, and plain numbers. The last object holds both the toggler and
    // SwitchOff, which is why the toggler's own object is the one checked after the win.
    Platform::Data::BuildSceneFromText(R"({"objects": [
        {"name": "Systems", "id": "systems", "components": [
            {"type": "GameStateMachine", "fields": {"_startState": "Running"}},
            {"type": "GameProgressionDatabase"},
            {"type": "PausablesHub"}]},
        {"name": "Level", "components": [{"type": "Level", "fields": {"_sceneNumber": 3}}]},
        {"name": "Hud", "id": "hud", "active": false},
        {"name": "Toggler", "components": [
            {"type": "GameStateActivityToggler", "fields": {"_delay": 0.25, "_onRunning": ["hud"]}},
            {"type": "SwitchOff", "fields": {"_on": "Win"}},
            {"type": "DestroyOnPostgame", "fields": {"_delay": 2}},
            {"type": "GameStateEvents"},
            {"type": "PausablesMember"}]}]})",
                                       "flow scene");
    auto* machine = host.GetEngine().FindObjectOfType<GameStateMachine>();
    ASSERT_NE(machine, nullptr);
    // The field checks come before the first step, so they see what the data loader wrote and not
    // something a running component changed.
    EXPECT_EQ(machine->_startState, CommonGameState::Running);
    auto* toggler = host.GetEngine().FindObjectOfType<Tessel::GameStateActivityToggler>();
    ASSERT_NE(toggler, nullptr);
    // The size is asserted first because the next line indexes element 0.
    ASSERT_EQ(toggler->_onRunning.size(), 1u);
    EXPECT_EQ(toggler->_onRunning[0]->Name(), "Hud");
    EXPECT_EQ(toggler->GetComponent<Tessel::SwitchOff>()->_on, Tessel::SwitchOff::GameState::Win);
    // The data gives the whole number 2, which has to arrive in a float field as 2.0.
    EXPECT_FLOAT_EQ(toggler->GetComponent<Tessel::DestroyOnPostgame>()->_delay, 2.0f);

    host.Step();  // start state pushed, level number stored
    EXPECT_EQ(machine->PushedStatesNames(), std::vector<std::string>{"RunningState"});
    // The fallback of -1 tells a missing key apart from a stored number; 3 is the _sceneNumber
    // given to Level.
    EXPECT_EQ(Platform::SaveStore::Load<int>("LastSceneNumber", -1), 3);
    // 0.3 seconds is just past the toggler's _delay of 0.25, so the Hud, inactive in the data,
    // must be on by now.
    host.StepSeconds(0.3f);
    EXPECT_TRUE(toggler->_onRunning[0]->ActiveSelf());
    // No step follows the push, so both switching the object off and counting the win have to
    // happen inside Push itself. DestroyOnPostgame waits 2 seconds and no more time is stepped, so
    // the toggler can still be read.
    machine->Push<WinState>();
    EXPECT_FALSE(toggler->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(Platform::SaveStore::Load<int>("PassedLevels", -1), 1);
}

// The range check belongs to loading: the error has to come out of the build call itself, before
// any step is run.
TEST(FlowTypes, ANegativeDelayInDataIsAnErrorNamingTheField) {
    RegisterAll();
    Platform::Testing::TestHost host;
    try {
        Platform::Data::BuildSceneFromText(R"({"objects": [{"name": "Fx", "components": [
            {"type": "DestroyOnPostgame", "fields": {"_delay": -1}}]}]})",
                                           "bad delay");
        // FAIL returns from the test and does not throw, so the catch below cannot swallow it.
        FAIL() << "expected a data error";
    } catch (const Platform::DataError& e) {
        // The message must name both the field and the source label passed to the build call. "bad
        // delay" does not contain "_delay", so neither search can pass on the strength of the
        // other.
        EXPECT_NE(std::string(e.what()).find("_delay"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("bad delay"), std::string::npos) << e.what();
    }
    // The host outlives the exception, so the engine can be searched for a component left behind
    // by the failed build.
    EXPECT_EQ(host.GetEngine().FindObjectOfType<Tessel::DestroyOnPostgame>(), nullptr) << "nothing half-built";
}

// "Racing" names no start state, so loading has to throw and not fall back to a default state.
TEST(FlowTypes, AnUnknownStartStateInDataIsAnErrorNamingTheValue) {
    RegisterAll();
    Platform::Testing::TestHost host;
    try {
        Platform::Data::BuildSceneFromText(R"({"objects": [{"name": "Systems", "components": [
            {"type": "GameStateMachine", "fields": {"_startState": "Racing"}}]}]})",
                                           "bad state");
        FAIL() << "expected a data error";
    } catch (const Platform::DataError& e) {
        // The field name and the rejected text are both required, so whoever edits the scene can
        // find the entry to correct.
        EXPECT_NE(std::string(e.what()).find("_startState"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Racing"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace FlowTests
