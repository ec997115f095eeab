// A scene built from data the way a level starts: lazy members filled at creation, installers wiring
// their components on first enable, the dispatcher running them each frame, and everything emptied
// when the scene ends. Also the lazy lookup on its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"
#include "runtime/Entity.h"
#include "runtime/GameStartup.h"
#include "runtime/Refs.h"
#include "runtime/RuntimeTypes.h"
#include "runtime/ZellAttributes.h"
#include "runtime/ZellCacheCore.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Kavo::Global::Cache;
using Development::Global::Code::Units::N1::Main::Entity;
using Development::Global::Code::Units::N1::Main::Module;
using Development::Global::Code::ZellAttributes::LazyFindAttribute;
using Development::Global::Code::ZellAttributes::ZellAttributesExt;
using Kavo::Source::Cars::TestLazy;
using Kavo::Source::Game::GameStartup;
using Platform::SceneObject;
using Platform::Testing::TestHost;
using Platform::TypeRegistry;
using ::Source::Code::References::Refs;

// Builds scenes from JSON text and checks that they wire themselves: lazy members get filled,
// installers set up modules, and the dispatcher runs them on each host.Step. SetUp registers the
// types under the names used in the data, then clears the dispatcher, the reference registry and
// the journal, which are static and outlive a test. The level tests use kLevel; the later ones
// call the lazy lookup directly on hand-made objects. Leaving a scene must empty both the
// dispatcher and the registry.
std::vector<std::string> g_log;

struct Car : Entity<Car> {};
struct Hub : Platform::Component {};

struct CarAutoRun : Module<Car, CarAutoRun>, IZellRun {
    void Run() override { g_log.push_back(GetSceneObject()->Name() + ":Run"); }

protected:
    // Both modules of the level ask for the Hub here. The first request creates it and the second
    // must get the same one.
    void OnSetup() override { Refs::GetNotNull<Hub>(); }
};

// A component with a lazy member of an unregistered type.
struct Orphan : Platform::Component {};
struct Needy : Platform::Component {
    Platform::Ref<Orphan> orphan;
};

class SceneStart : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry& reg = TypeRegistry::Global();
        Kavo::Global::RegisterRuntimeTypes(reg);
        reg.Component<Car>("Car").Base<ZellCache>();
        reg.Component<CarAutoRun>("CarAutoRun").Base<ZellCache>().Field("autoInit", &CarAutoRun::autoInit);
        // Needy is registered but Orphan deliberately is not, which is the case the
        // unregistered-type test needs.
        LazyFindAttribute::Mark(reg.Component<Needy>("Needy"), "orphan", &Needy::orphan);
        ZellCacheCore::Reset();
        Refs::Reset();
        g_log.clear();
    }
    void TearDown() override {
        ZellCacheCore::Reset();
        Refs::Reset();
    }
    TestHost host;
};

// The player's module sits on a child object with an installer of its own, since an installer does
// not reach objects below it; the module finds the Car on the parent. The enemy has car, module
// and installer on one object. "Hidden" is inactive and holds the target of GameStartup's lazy
// member.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Systems", "components": [
    {"type": "ZellCacheEntry"}, {"type": "GameStartup"}, {"type": "ZellAttributesEntry"},
    {"type": "OnApplicationEnter", "fields": {"targetFrameRate": 60}}]},
  {"name": "Player", "components": [{"type": "Car"}, {"type": "ZellCacheInstallMachine"}],
   "children": [{"name": "AutoRun", "components": [{"type": "CarAutoRun"}, {"type": "ZellCacheInstallMachine"}]}]},
  {"name": "Enemy", "components": [{"type": "Car"}, {"type": "CarAutoRun"}, {"type": "ZellCacheInstallMachine"}]},
  {"name": "Hidden", "active": false, "components": [{"type": "TestLazy"}]}
]})";

TEST_F(SceneStart, ALevelFromDataWiresItselfAndRunsEachFrame) {
    Platform::Data::BuildSceneFromText(kLevel, "Level_1.json");
    Platform::Engine& engine = host.GetEngine();
    EXPECT_EQ(engine.TargetFrameRate(), 60);

    // The lazy member found the inactive TestLazy instead of creating one.
    auto* startup = Platform::FindObjectOfType<GameStartup>();
    ASSERT_NE(startup, nullptr);
    ASSERT_TRUE(startup->testLazy);
    EXPECT_EQ(startup->testLazy->GetSceneObject()->Name(), "Hidden");

    // Each car's module found its car, the hub was created on demand, and both run every frame.
    EXPECT_EQ(ZellCacheCore::runCount, 2);
    EXPECT_TRUE(Refs::Has<Hub>());
    // Exactly one Hub, although two modules requested it during setup.
    EXPECT_EQ(Platform::FindObjectsOfType<Hub>().size(), 1u);
    host.Step(2);
    // Two frames with two modules each, in the same order both times.
    EXPECT_EQ(g_log, (std::vector<std::string>{"AutoRun:Run", "Enemy:Run", "AutoRun:Run", "Enemy:Run"}));
}

TEST_F(SceneStart, LeavingTheSceneEmptiesTheDispatcherAndTheRegistry) {
    auto scenes = std::make_shared<Platform::CodeSceneSource>();
    scenes->Add("Level_1", [] { Platform::Data::BuildSceneFromText(kLevel, "Level_1.json"); });
    scenes->Add("Empty", [] {});
    host.GetEngine().SetSceneSource(scenes);
    ASSERT_TRUE(host.GetEngine().LoadSceneNow(0));
    host.Step();
    ASSERT_TRUE(Refs::Has<Hub>());

    host.GetEngine().LoadScene(1);
    // The requested scene change is carried out during this step, unlike LoadSceneNow above, which
    // is checked without one.
    host.Step();
    EXPECT_EQ(ZellCacheCore::runCount, 0);
    EXPECT_FALSE(Refs::Has<Hub>());
    // Drops the runs logged while the level was alive, so that the next step alone decides the
    // result.
    g_log.clear();
    host.Step();
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SceneStart, MissingLazyTargetIsCreatedOnANamedObject) {
    Platform::Data::BuildSceneFromText(R"({"objects": [{"name": "Systems", "components": [
        {"type": "GameStartup"}, {"type": "ZellAttributesEntry"}]}]})",
                                       "Boot.json");
    auto* startup = Platform::FindObjectOfType<GameStartup>();
    ASSERT_TRUE(startup && startup->testLazy);
    // The data has no TestLazy at all, so one is created, and the name prefix shows where it came
    // from.
    EXPECT_EQ(startup->testLazy->GetSceneObject()->Name(), "[LazyFind] TestLazy");
}

TEST_F(SceneStart, GetLazyKeepsTheFirstInstanceEvenInactiveAndDestroysTheRest) {
    SceneObject* hidden = host.CreateObject("hidden");
    hidden->SetActive(false);
    TestLazy* first = hidden->AddComponent<TestLazy>();
    // Kept in a Ref because it is the surplus instance, which the lookup destroys. The inactive
    // one wins because it came first.
    Platform::Ref<TestLazy> second(host.CreateObject("second")->AddComponent<TestLazy>());
    const Platform::TypeInfo* type = TypeRegistry::Global().TypeOf<TestLazy>();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(ZellAttributesExt::GetLazy(*type), first);
    host.Step();
    EXPECT_FALSE(second);
    EXPECT_FALSE(first->IsDestroyed());
}

TEST_F(SceneStart, FillingByAGivenTypeSetsTheMarkedMembers) {
    GameStartup* startup = host.CreateObject("startup")->AddComponent<GameStartup>();
    TestLazy* target = host.CreateObject("target")->AddComponent<TestLazy>();
    // No ZellAttributesEntry exists in this scene, so the member is filled by this explicit call.
    ZellAttributesExt::LazeFindAttribute(*startup, *TypeRegistry::Global().TypeOf<GameStartup>());
    EXPECT_EQ(startup->testLazy.Get(), target);
}

TEST_F(SceneStart, LazyMemberOfAnUnregisteredTypeIsLeftNullWithAnError) {
    Needy* needy = host.CreateObject("needy")->AddComponent<Needy>();
    // The member starts out set to a live Orphan. That way the null below proves that the fill
    // cleared it, rather than never having touched it.
    needy->orphan = host.CreateObject("orphan")->AddComponent<Orphan>();
    ZellAttributesExt::CheckForZellAttributes(*needy);
    EXPECT_FALSE(needy->orphan);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error, "Lazy member 'orphan' of 'Needy'"), 1);
}

TEST_F(SceneStart, DestroyingGameStartupEmptiesTheRegistry) {
    GameStartup* startup = host.CreateObject("startup")->AddComponent<GameStartup>();
    Refs::GetNotNull<Hub>();
    // Destroys just the component, not its object; that is enough to clear the registry.
    Platform::DestroyImmediate(startup);
    EXPECT_FALSE(Refs::Has<Hub>());
}

}  // namespace
