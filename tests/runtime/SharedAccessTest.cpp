// Settings records by type name, scene singletons, lazy lookups, facades, component lookups with
// failure messages, and the small conversions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/data/Data.h"
#include "platform/data/Resources.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "runtime/CoreSettings.h"
#include "runtime/Facades.h"
#include "runtime/LazySugar.h"
#include "runtime/MainCameraMark.h"
#include "runtime/RuntimeTypes.h"
#include "runtime/SimpleExt.h"
#include "runtime/Singleton.h"
#include "runtime/SmartScript.h"
#include "tests/host/TestHost.h"

namespace Tessel::Core {
// A stand-in scene service with the state machine's name, so the created object reads as the game's.
class GameStateMachine : public Platform::Component {};
}  // namespace Tessel::Core

namespace {
using Kavo::Global::System::ConvertExt;
using Kavo::Global::System::SimpleExt;
using Kavo::Global::System::Singleton;
using Platform::SceneObject;
using Platform::Testing::TestHost;
using Tessel::Core::GameStateMachine;
using Tessel::Utilities::CommonGameplayFacade;
using Tessel::Utilities::CommonLazyFacade;
using Tessel::Utilities::LazySugar;
using Tessel::Utilities::SettingsFacade;
using Tessel::Utils::CoreSettings;

class SceneLoader : public Platform::Component {};
class Level : public Platform::Component {};
class CarLeagues : public Singleton<CarLeagues> {};
class Wheel : public Platform::Component {};

// Gives each test a fresh host and an empty reference registry. Tests that depend on particular
// settings call LocalCore, which puts the fixture's own record in place; the others get the record
// loaded from the data directory on first use.
class SharedAccess : public ::testing::Test {
protected:
    void SetUp() override {
        Kavo::Global::RegisterRuntimeTypes(Platform::TypeRegistry::Global());
        ::Source::Code::References::Refs::Reset();
    }
    void TearDown() override {
        // The static instance may point at the member local, which dies with the fixture, so it
        // has to be let go here. With no instance set, the next access loads the data file again.
        CoreSettings::SetInstance(nullptr);
        ::Source::Code::References::Refs::Reset();
    }
    // Core settings of this test, in place of the data file's.
    CoreSettings& LocalCore() {
        // Hands over the address of the member, so a test can change a setting through the
        // returned reference and the code under test sees it at once.
        CoreSettings::SetInstance(&local);
        return local;
    }
    std::size_t ObjectCount() { return host.GetEngine().ActiveScene()->ObjectCount(); }

    TestHost host;
    CoreSettings local;
};

// ---- settings records ----

TEST_F(SharedAccess, CoreSettingsLoadFromTheirTypeNameInTheDataDirectory) {
    // No instance is set at this point, so this access reads the record from disk. The next line
    // checks that the loaded object became the shared instance.
    CoreSettings* core = SettingsFacade::_coreData();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core, CoreSettings::Instance());
    EXPECT_EQ(core->ResourcePath(), "CoreSettings");
    EXPECT_EQ(core->levelScenePrefix, "Level_");
    EXPECT_FLOAT_EQ(core->loadNextSceneDelayForClaimButton, 0.5f);
    EXPECT_EQ(core->loopRangeLevel, Platform::Vector2(1, 3));
    EXPECT_TRUE(core->lazyRuntimeCreationEnabled);
    EXPECT_FLOAT_EQ(core->flyingUISettings.rainAmplitude.y, 1.5f);
    ASSERT_EQ(core->winReward._chunks.size(), 3u);
    // The second reward chunk starts at level 11; chunks are indexed from 0.
    EXPECT_EQ(core->winReward._chunks[1].fromLevelNumber, 11);
    EXPECT_EQ(core->production.version, 1);
    // Tooling and build data are data too, though the game reads none of it.
    EXPECT_EQ(core->production.attributionAppId, "appID");
    EXPECT_EQ(core->tools.screenshotsFolder, "docs/screenshots");
    const Platform::TypeInfo* type = Platform::TypeRegistry::Global().TypeOf<CoreSettings>();
    ASSERT_NE(type, nullptr);
    std::vector<std::string> order;
    for (const auto& f : type->AllFields()) order.push_back(f.field->name);
    // Guards the next line: with fewer than three names, end() - 3 would point before the
    // beginning.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(order.end() - 3, order.end()),
              (std::vector<std::string>{"winReward", "tools", "production"}));
}

TEST_F(SharedAccess, CoreSettingsConstructionDefaults) {
    // Built directly without reading a file, so this pins the values a record falls back to when
    // its data leaves a field out.
    CoreSettings fresh;
    EXPECT_EQ(fresh.levelScenePrefix, "Level_");
    EXPECT_EQ(fresh.veryFirstNextLevelLoadDelay, 0.0f);
    EXPECT_EQ(fresh.loadNextSceneDelayForClaimButton, 0.5f);
    EXPECT_EQ(fresh.levelTransitionDuration, 0.0f);
    EXPECT_TRUE(fresh.clearTweensOnSceneExit);
    EXPECT_TRUE(fresh.scenesLooped);
    EXPECT_EQ(fresh.loopRangeLevel, Platform::Vector2(1, 3));
    EXPECT_TRUE(fresh.lazyRuntimeCreationEnabled);
    EXPECT_FALSE(fresh.raycastDebugPauseEnabled);
    EXPECT_TRUE(fresh.allocationEnabled);
    EXPECT_EQ(fresh.tweenInfoLevel, 0);
    EXPECT_FALSE(fresh.showRareTweenSettings);
    EXPECT_EQ(fresh.safeZoneOffset, 0);
    EXPECT_EQ(fresh.production.version, 1);
    EXPECT_STREQ(CoreSettings::PathToResourcesFolder, "Assets/Resources");
}

TEST_F(SharedAccess, MissingFieldsKeepTheirDefaultsAndBadValuesNameTheField) {
    const Platform::TypeInfo* type = Platform::TypeRegistry::Global().TypeOf<CoreSettings>();
    ASSERT_NE(type, nullptr);
    auto partial = Platform::Resources::Parse(R"({"type": "CoreSettings", "fields": {"scenesLooped": false}})",
                                              "partial.json", type);
    // Parse returns a more general record type. The cast gives null if the parsed object is not a
    // CoreSettings, and the ASSERT then stops the test before it is used.
    auto* core = dynamic_cast<CoreSettings*>(partial.get());
    ASSERT_NE(core, nullptr);
    EXPECT_FALSE(core->scenesLooped);
    EXPECT_EQ(core->levelScenePrefix, "Level_");
    try {
        // A duration of -1 is out of range. The error has to name both the field and the source
        // file, so that whoever edits the data can find the spot.
        Platform::Resources::Parse(R"({"type": "CoreSettings", "fields": {"levelTransitionDuration": -1}})",
                                   "bad.json", type);
        FAIL() << "a negative duration was accepted";
    } catch (const Platform::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("levelTransitionDuration"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
}

class Absent : public Tessel::Utilities::SingletonData<Absent> {
public:
    int value = 0;
};

TEST_F(SharedAccess, MissingRecordReadsNothingAndTheNextReadLooksAgain) {
    Platform::TypeRegistry::Global().Record<Absent>("Absent").Field("value", &Absent::value);
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("runtime-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "resources");
    Platform::Data::SetDirectory(dir.string());
    // No file exists yet, so the result is null. That null must not be remembered, or the read
    // after the file is written would fail as well.
    EXPECT_EQ(Absent::Instance(), nullptr);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the next line reads it.
    std::ofstream(dir / "resources" / "Absent.json") << R"({"type": "Absent", "fields": {"value": 7}})";
    Absent* loaded = Absent::Instance();
    Platform::Data::SetDirectory("");
    // Cleaning up comes before the ASSERT, which leaves the test at once on failure and would skip
    // it.
    std::filesystem::remove_all(dir);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->value, 7);
    // The file is already deleted here, so this answer can only come from the instance kept in
    // memory.
    EXPECT_EQ(Absent::Instance(), loaded);
}

// ---- Singleton ----

TEST_F(SharedAccess, SingletonWithoutAComponentCreatesASingleEntity) {
    // Nothing in the scene carries the component, so the first access creates an object for it and
    // enters it in the reference registry.
    CarLeagues* made = CarLeagues::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSceneObject()->Name(), "[SingleEntity] CarLeagues");
    EXPECT_EQ(CarLeagues::Instance(), made);
    EXPECT_TRUE(::Source::Code::References::Refs::Has<CarLeagues>());
}

TEST_F(SharedAccess, SingletonResolvesAgainAfterItsInstanceIsDestroyed) {
    CarLeagues* first = CarLeagues::Instance();
    Platform::DestroyImmediate(first->GetSceneObject());
    CarLeagues* placed = host.CreateObject("placed")->AddComponent<CarLeagues>();
    ::Source::Code::References::Refs::Reset();
    // The old instance is destroyed and the registry is empty, so the singleton has to search the
    // scene. It must take the placed component instead of creating another.
    EXPECT_EQ(CarLeagues::Instance(), placed);
}

// ---- FindLazy and the facades ----

TEST_F(SharedAccess, FindLazyCreatesAMissingServiceWhenRuntimeCreationIsOn) {
    LocalCore().lazyRuntimeCreationEnabled = true;
    GameStateMachine* made = LazySugar::FindLazy<GameStateMachine>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSceneObject()->Name(), "GameStateMachine [created at runtime]");
    // A null argument makes it look in the scene, where it finds the object created above instead
    // of making a second one.
    EXPECT_EQ(LazySugar::FindLazy<GameStateMachine>(nullptr), made);
}

TEST_F(SharedAccess, FindLazyWithRuntimeCreationOffReturnsNullAndCreatesNothing) {
    LocalCore().lazyRuntimeCreationEnabled = false;
    // Counted before the lookup, so an object created against the setting would show up as a
    // difference even if null was returned.
    const std::size_t before = ObjectCount();
    EXPECT_EQ(LazySugar::FindLazy<GameStateMachine>(), nullptr);
    EXPECT_EQ(ObjectCount(), before);
}

TEST_F(SharedAccess, FindLazyWithDuplicatesLogsTheErrorAndKeepsBoth) {
    SceneLoader* first = host.CreateObject("first")->AddComponent<SceneLoader>();
    SceneLoader* second = host.CreateObject("second")->AddComponent<SceneLoader>();
    EXPECT_EQ(LazySugar::FindLazy<SceneLoader>(), first);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error,
                                "There are more than 1 LazyCreating objects! Please, find the duplicates and remove them."),
              1);
    // Gives a delayed destruction time to happen. Unlike Refs::Get, which destroys the surplus
    // instance, this lookup only reports it.
    host.Step();
    EXPECT_FALSE(second->IsDestroyed());
}

TEST_F(SharedAccess, FindLazyWithoutCoreSettingsNamesTheMissingRecord) {
    Platform::Data::SetDirectory(std::filesystem::temp_directory_path().string());
    // Clearing the instance forces the lookup to load the settings again, now from a directory
    // where the record is expected to be absent.
    CoreSettings::SetInstance(nullptr);
    std::string message;
    try {
        LazySugar::FindLazy<GameStateMachine>();
    } catch (const Platform::NullReferenceException& e) {
        // Kept outside the try block so that the data directory is restored before the check. If
        // nothing is thrown, the message stays empty and the check fails.
        message = e.what();
    }
    Platform::Data::SetDirectory("");
    EXPECT_NE(message.find("CoreSettings.json"), std::string::npos) << message;
}

TEST_F(SharedAccess, LazyFacadeLogsDuplicatesOnceAndThenUsesItsCache) {
    SceneLoader* first = host.CreateObject("first")->AddComponent<SceneLoader>();
    host.CreateObject("second")->AddComponent<SceneLoader>();
    EXPECT_EQ(CommonLazyFacade::Lazy<SceneLoader>(), first);
    EXPECT_EQ(CommonLazyFacade::Lazy<SceneLoader>(), first);
    // Two calls but one error: the second call was answered from the cache without another search.
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error, "more than 1 LazyCreating"), 1);
}

TEST_F(SharedAccess, LazyFacadeFindsTheNextSceneObjectAfterTheCachedOneIsGone) {
    SceneLoader* first = host.CreateObject("first")->AddComponent<SceneLoader>();
    EXPECT_EQ(CommonLazyFacade::Lazy<SceneLoader>(), first);
    Platform::DestroyImmediate(first->GetSceneObject());
    SceneLoader* next = host.CreateObject("next")->AddComponent<SceneLoader>();
    // The cached component is destroyed, so it must not be returned; the lookup searches again and
    // finds the replacement.
    EXPECT_EQ(CommonLazyFacade::Lazy<SceneLoader>(), next);
}

TEST_F(SharedAccess, GameplayFacadeFindsWithoutCreating) {
    // A miss gives null and leaves the scene unchanged, unlike the lazy lookups, which may create
    // what they miss.
    EXPECT_EQ(CommonGameplayFacade::Found<Level>(), nullptr);
    Level* level = host.CreateObject("level")->AddComponent<Level>();
    EXPECT_EQ(CommonGameplayFacade::Found<Level>(), level);
    Platform::DestroyImmediate(level->GetSceneObject());
    EXPECT_EQ(CommonGameplayFacade::Found<Level>(), nullptr);
}

TEST_F(SharedAccess, MainCameraIsTheCameraOnTheMarkedObject) {
    EXPECT_EQ(CommonGameplayFacade::_mainCamera(), nullptr);
    // A camera without the mark must be ignored, even when it is the only one in the scene.
    host.CreateObject("other camera")->AddComponent<Platform::Camera>();
    SceneObject* marked = host.CreateObject("gameplay camera");
    marked->AddComponent<Tessel::MainCameraMark>();
    EXPECT_EQ(CommonGameplayFacade::_mainCamera(), nullptr);  // the mark without a camera
    // The earlier null results must not stick: the camera added afterwards is found on the next
    // call.
    auto* camera = marked->AddComponent<Platform::Camera>();
    EXPECT_EQ(CommonGameplayFacade::_mainCamera(), camera);
    Platform::DestroyImmediate(marked);
    EXPECT_EQ(CommonGameplayFacade::_mainCamera(), nullptr);
}

// ---- SmartScript lookups ----

struct Looker : Tessel::SmartScript {};

// Pairs a readable name with one kind of lookup, so that the same tests run for every kind. The
// lambdas capture nothing, which lets them convert to the plain function pointer.
struct LookupCase {
    const char* name;
    Wheel* (*lookup)(Looker&, bool canBeNull);
};
// GoogleTest finds this overload through the argument's namespace and prints the name in its
// output instead of the raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class SingleLookups : public SharedAccess, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(SingleLookups, MissingRequiredComponentFailsNamingTypeAndObject) {
    Looker* looker = host.CreateObject("Chassis")->AddComponent<Looker>();
    try {
        GetParam().lookup(*looker, false);
        FAIL() << "nothing was reported";
    } catch (const Platform::NullReferenceException& e) {
        // The text contains Wheel's full name including the unnamed namespace, so moving or
        // renaming Wheel changes the expected string.
        EXPECT_STREQ(e.what(), "Single NOT found (anonymous namespace)::Wheel for Chassis!");
    }
    EXPECT_EQ(GetParam().lookup(*looker, true), nullptr);
}

TEST_P(SingleLookups, PresentComponentIsReturned) {
    SceneObject* root = host.CreateObject("Chassis");
    Looker* looker = root->AddComponent<Looker>();
    Wheel* wheel = root->AddComponent<Wheel>();
    // The wheel sits on the looker's own object, so this also proves that the child and parent
    // lookups include the object they start from.
    EXPECT_EQ(GetParam().lookup(*looker, false), wheel);
}

// The last argument names each test after its lookup. GoogleTest requires these names to be unique
// and made of letters, digits and the like, so spaces would not do.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SingleLookups,
    ::testing::Values(LookupCase{"Get", [](Looker& l, bool n) { return l.Get<Wheel>(n); }},
                      LookupCase{"ChildrenGet", [](Looker& l, bool n) { return l.ChildrenGet<Wheel>(n); }},
                      LookupCase{"ParentGet", [](Looker& l, bool n) { return l.ParentGet<Wheel>(n); }},
                      LookupCase{"Find", [](Looker& l, bool n) { return l.Find<Wheel>(n); }}),
    [](const auto& p) { return std::string(p.param.name); });

// A chain of three: a wheel on top, the looker in the middle without a wheel, and a wheel at the
// bottom. Each lookup can therefore be told apart by the wheel it returns.
TEST_F(SharedAccess, LookupsSearchTheirOwnPartOfTheHierarchy) {
    SceneObject* top = host.CreateObject("top");
    SceneObject* mid = host.CreateObject("mid", &top->GetTransform());
    SceneObject* low = host.CreateObject("low", &mid->GetTransform());
    Wheel* above = top->AddComponent<Wheel>();
    Looker* looker = mid->AddComponent<Looker>();
    Wheel* below = low->AddComponent<Wheel>();
    EXPECT_EQ(looker->Get<Wheel>(true), nullptr);
    EXPECT_EQ(looker->ChildrenGet<Wheel>(), below);
    EXPECT_EQ(looker->ParentGet<Wheel>(), above);
    EXPECT_EQ(looker->Gets<Wheel>().size(), 0u);
    EXPECT_EQ(looker->ChildrenGets<Wheel>(), (std::vector<Wheel*>{below}));
    EXPECT_EQ(looker->ParentGets<Wheel>(), (std::vector<Wheel*>{above}));
    EXPECT_EQ(looker->Finds<Wheel>(), (std::vector<Wheel*>{above, below}));
}

TEST_F(SharedAccess, EmptyArrayLookupIsAResultNotAFailure) {
    Looker* looker = host.CreateObject("Chassis")->AddComponent<Looker>();
    EXPECT_NO_THROW(EXPECT_TRUE(looker->Gets<Wheel>().empty()));
    // Even with false, which makes the single lookup throw, a search for many returns an empty
    // list.
    EXPECT_NO_THROW(EXPECT_TRUE(looker->Finds<Wheel>(false).empty()));
}

struct Ray : Tessel::SmartScriptAlloc {};

TEST_F(SharedAccess, AllocLookupFailsWithItsOwnMessageUnlessAllowedNull) {
    LocalCore();
    Ray* ray = host.CreateObject("Ray")->AddComponent<Ray>();
    try {
        ray->Get<Wheel>();
        FAIL() << "nothing was reported";
    } catch (const Platform::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "Component was not found!");
    }
    // The permission applies to one lookup and is chained in front of it. Without the reset
    // afterwards, a later required lookup would quietly return null.
    EXPECT_EQ(ray->CanBeNull().ChildrenGet<Wheel>(), nullptr);
    // The switch is back to its default after the lookup.
    EXPECT_THROW(ray->ChildrenGet<Wheel>(), Platform::NullReferenceException);
}

TEST_F(SharedAccess, NoAllocAnswersFromTheCacheWhileTheCachedComponentLives) {
    LocalCore();
    SceneObject* o = host.CreateObject("Ray");
    Ray* ray = o->AddComponent<Ray>();
    Wheel* first = host.CreateObject("first")->AddComponent<Wheel>();
    // An ordinary, allocating search. It also fills the cache that the NoAlloc calls below read.
    EXPECT_EQ(ray->Find<Wheel>(), first);
    Wheel* earlier = host.CreateObject("earlier")->AddComponent<Wheel>();
    Platform::DestroyImmediate(first->GetSceneObject());
    EXPECT_EQ(ray->NoAlloc().Find<Wheel>(), earlier);  // cached one gone: searched again
    EXPECT_EQ(ray->NoAlloc().Find<Wheel>(), earlier);  // cached: no search
    Wheel* third = host.CreateObject("third")->AddComponent<Wheel>();
    // Single results and lists are cached apart: Find has already cached a wheel, yet the list is
    // still empty and has to be searched.
    EXPECT_EQ(ray->NoAlloc().Finds<Wheel>(), (std::vector<Wheel*>{earlier, third}));  // empty cache: searched
    host.CreateObject("fourth")->AddComponent<Wheel>();
    // The fourth wheel is missing from the answer because the cached list is returned as it was.
    // The price of NoAlloc is that new objects go unnoticed.
    EXPECT_EQ(ray->NoAlloc().Finds<Wheel>(), (std::vector<Wheel*>{earlier, third}));  // cached
    // Without NoAlloc the scene is searched again and gives earlier, third and fourth.
    EXPECT_EQ(ray->Finds<Wheel>().size(), 3u);                                         // allocating: searched
}

TEST_F(SharedAccess, AllocationNeedsBothTheSettingAndTheSwitch) {
    CoreSettings& core = LocalCore();
    Ray* ray = host.CreateObject("Ray")->AddComponent<Ray>();
    EXPECT_TRUE(ray->IsAllocationEnabled());
    ray->NoAlloc();
    EXPECT_FALSE(ray->IsAllocationEnabled());
    // Puts the switch back on, so the false below can only come from the setting.
    ray->ResetParameters();
    core.allocationEnabled = false;
    EXPECT_FALSE(ray->IsAllocationEnabled());
}

// ---- SimpleExt and ConvertExt ----

TEST(SimpleExtensions, CompareExactlyAndTellEmptyCollections) {
    EXPECT_TRUE(SimpleExt::IsEqual(std::string("Level_1"), std::string("Level_1")));
    EXPECT_FALSE(SimpleExt::IsEqual(std::string("level_1"), std::string("Level_1")));
    EXPECT_TRUE(SimpleExt::IsEqual(0.1f, 0.1f));
    // Floats near 0.1 lie about 7.5e-9 apart, so adding 1e-7 moves the value by some 13 steps. Any
    // tolerance of that size in the comparison would make this fail.
    EXPECT_FALSE(SimpleExt::IsEqual(0.1f, 0.1f + 1e-7f));
    EXPECT_TRUE(SimpleExt::IsEqual(3, 3));
    EXPECT_TRUE(SimpleExt::IsNull(std::vector<int>{}));
    EXPECT_FALSE(SimpleExt::IsNull(std::set<int>{1}));
    // The one element is 0, but what counts is whether the collection has elements, not what they
    // hold.
    EXPECT_FALSE(SimpleExt::IsNull(std::array<int, 1>{0}));
}

struct IntCase {
    float value;
    int expected;
};

class ToIntCases : public ::testing::TestWithParam<IntCase> {};
TEST_P(ToIntCases, TruncatesTowardZero) { EXPECT_EQ(ConvertExt::ToInt(GetParam().value), GetParam().expected); }
// 3e9 does not fit an int, and a plain cast of it is undefined in C++, so the conversion must
// clamp to the nearest limit. The lowest int is written as -2147483647 - 1 because 2147483648 is
// itself too large for an int literal.
INSTANTIATE_TEST_SUITE_P(Values, ToIntCases,
                         ::testing::Values(IntCase{-2.7f, -2}, IntCase{2.7f, 2}, IntCase{-0.5f, 0}, IntCase{5.0f, 5},
                                           IntCase{3e9f, 2147483647}, IntCase{-3e9f, -2147483647 - 1}));

// Stricter than the C++ conversion, where any nonzero number is true: 2 gives false, and 0.999f is
// not rounded up to 1.
TEST(ConvertExtensions, ToBoolIsTrueOnlyForOne) {
    EXPECT_TRUE(ConvertExt::ToBool(1));
    EXPECT_FALSE(ConvertExt::ToBool(2));
    EXPECT_FALSE(ConvertExt::ToBool(0));
    EXPECT_TRUE(ConvertExt::ToBool(1.0f));
    EXPECT_FALSE(ConvertExt::ToBool(0.999f));
    EXPECT_EQ(ConvertExt::ToInt(-4), -4);
}

}  // namespace
