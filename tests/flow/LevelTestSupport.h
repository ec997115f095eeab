#pragma once
// A small game for the level tests: a build list of a boot scene and level scenes built in code, each
// level with its state machine, scene loader, progression database and Level; settings and saves of
// the test's own.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "flow/GameProgressionDatabase.h"
#include "flow/GameStateMachine.h"
#include "flow/Level.h"
#include "flow/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/save/SaveDatabase.h"
#include "platform/tween/Tween.h"
#include "tests/flow/FlowTestSupport.h"
#include "tests/host/TestHost.h"

namespace FlowTests {

class LevelGame {
public:
    // Called while a scene is built, after its standard objects: (build index, scene name).
    using SceneExtra = std::function<void(int, const std::string&)>;

    // `sceneCount` scenes: "Boot", then "Level_1" ... "Level_<sceneCount - 1>".
    explicit LevelGame(SceneExtra extra = {}, int sceneCount = 10, Platform::EngineConfig config = {})
        : host_(config), extra_(std::move(extra)) {
        Platform::Engine& engine = host_.GetEngine();
        engine.AddSystem<Platform::TweenManager>();
        auto scenes = std::make_shared<Platform::CodeSceneSource>();
        for (int i = 0; i < sceneCount; ++i) {
            const std::string name = i == 0 ? std::string("Boot") : "Level_" + std::to_string(i);
            scenes->Add(name, [this, i, name] { Build(i, name); });
        }
        engine.SetSceneSource(scenes);
    }

    Platform::Testing::TestHost& Host() { return host_; }
    Platform::Engine& Engine() { return host_.GetEngine(); }
    Tessel::Utils::CoreSettings& Settings() { return settings_.Get(); }
    Platform::LogCapture& Logs() { return host_.Logs(); }

    // Loads a scene at once and runs its first frame (Start of its components).
    void Begin(int buildIndex) {
        EXPECT_TRUE(Engine().LoadSceneNow(buildIndex));
        host_.Step();
    }
    std::string ActiveName() { return Engine().ActiveScene() ? Engine().ActiveScene()->Name() : std::string(); }
    int Builds(const std::string& name) { return builds_[name]; }

    Tessel::Core::GameStateMachine* Machine() { return Engine().FindObjectOfType<Tessel::Core::GameStateMachine>(); }
    Tessel::Core::SceneLoader* Loader() { return Engine().FindObjectOfType<Tessel::Core::SceneLoader>(); }
    Tessel::Gameplay::Level* Level() { return Engine().FindObjectOfType<Tessel::Gameplay::Level>(); }
    Tessel::Databases::GameProgressionDatabase* Db() {
        return Engine().FindObjectOfType<Tessel::Databases::GameProgressionDatabase>();
    }
    // The newest state's name, or "" for an empty history or no machine.
    std::string LastState() {
        auto* machine = Machine();
        return machine && machine->Last() ? machine->Last()->ToString() : std::string();
    }

    // The scene number written on the Level of each level scene (default: its number).
    std::map<int, int> sceneNumberOverride;

private:
    void Build(int index, const std::string& name) {
        ++builds_[name];
        Platform::SceneObject* systems = Platform::SceneObject::Create("Systems");
        if (index > 0) {
            systems->AddComponent<Tessel::Core::GameStateMachine>()->_startState = Tessel::Core::CommonGameState::Awaiting;
        }
        systems->AddComponent<Tessel::Core::SceneLoader>();
        systems->AddComponent<Tessel::Databases::GameProgressionDatabase>();
        if (index > 0) {
            auto it = sceneNumberOverride.find(index);
            Platform::SceneObject::Create("Level")->AddComponent<Tessel::Gameplay::Level>()->_sceneNumber =
                it == sceneNumberOverride.end() ? index : it->second;
        }
        if (extra_) extra_(index, name);
    }

    ScopedCoreSettings settings_;
    Platform::ScopedSaveDatabase save_;
    Platform::Testing::TestHost host_;
    SceneExtra extra_;
    std::map<std::string, int> builds_;
};

}  // namespace FlowTests
