// Installers: first-enable installation, flags that follow the object, retry after a failed Init,
// disposal; and the reference registry.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Entity.h"
#include "runtime/Refs.h"
#include "runtime/ZellCacheCore.h"
#include "runtime/ZellCacheInstallMachine.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Kavo::Global::Cache;
using Development::Global::Code::Units::N1::Main::Entity;
using Development::Global::Code::Units::N1::Main::Module;
using Platform::SceneObject;
using Platform::Testing::TestHost;
using ::Source::Code::References::Refs;
using V = std::vector<std::string>;

// Exercises the installers that initialise, register and switch on dispatched components when
// their object is first enabled, and the registry that hands out one instance per type. Test
// components append callback names to the shared g_log, so a test proves both which calls happened
// and their order. MakeCar builds an inactive object, so nothing installs until SetActive(true);
// host.Step then drives the dispatcher, and Take empties the journal between phases. Dispatcher
// and registry are static state, so their fixtures reset them before and after a test. The last
// part runs the same first-enable checks over two base classes.
V g_log;

struct Car : Entity<Car> {};

// Needs a Car as its owner. Init makes it reachable through car->GetModule<CarAutoRun>() and fails
// when no Car is found, which the retry test uses on purpose.
struct CarAutoRun : Module<Car, CarAutoRun>, IZellRun, IZellDispose {
    void Run() override { g_log.push_back("auto:Run"); }
    void OnDispose() override { g_log.push_back("auto:OnDispose"); }

protected:
    void OnInit() override { g_log.push_back("auto:OnInit"); }
};

// A dispatched component that is not a module and has no Init.
struct Gauge : ZellCache, IZellRun, IZellDispose {
    void Run() override { g_log.push_back("gauge:Run"); }
    void OnDispose() override { g_log.push_back("gauge:OnDispose"); }
};

class Installers : public ::testing::Test {
protected:
    void SetUp() override {
        // The dispatcher's counts are static, so entries left by an earlier test would shift every
        // runCount expected here.
        ZellCacheCore::Reset();
        g_log.clear();
        host.CreateObject("ZellCacheEntry")->AddComponent<ZellCacheEntry>();
    }
    void TearDown() override { ZellCacheCore::Reset(); }

    // A car with both components and an installer, built inactive and enabled in one go.
    SceneObject* MakeCar(bool withOwner = true) {
        SceneObject* o = host.CreateObject("car");
        // Adding a component to an active object enables it at once. Deactivating first holds the
        // installer back until the test has arranged everything else.
        o->SetActive(false);
        if (withOwner) car = o->AddComponent<Car>();
        // The add order matters: the expected journals put "auto" before "gauge" because calls
        // follow component order.
        autoRun = o->AddComponent<CarAutoRun>();
        gauge = o->AddComponent<Gauge>();
        installer = o->AddComponent<ZellCacheInstallMachine>();
        return o;
    }
    V Take() {
        V out;
        // The swap leaves g_log empty, so the next expectation sees only calls made since this
        // one.
        out.swap(g_log);
        return out;
    }

    TestHost host;
    Car* car = nullptr;
    CarAutoRun* autoRun = nullptr;
    Gauge* gauge = nullptr;
    ZellCacheInstallMachine* installer = nullptr;
};

TEST_F(Installers, FirstEnableInitialisesRegistersAndSwitchesOnEveryDispatchedComponent) {
    SceneObject* o = MakeCar();
    o->SetActive(true);
    EXPECT_TRUE(installer->installedOnEnable);
    EXPECT_EQ(Take(), (V{"auto:OnInit"}));  // only IZellInit components get Init
    EXPECT_TRUE(autoRun->ModuleInitialized());
    EXPECT_EQ(car->GetModule<CarAutoRun>(), autoRun);
    EXPECT_TRUE(autoRun->IsActive());
    EXPECT_TRUE(gauge->IsActive());
    EXPECT_EQ(installer->Components().size(), 3u);  // the car is a ZellCache too
    // Car is installed too, but it has no IZellRun, so only the module and the gauge count here.
    EXPECT_EQ(ZellCacheCore::runCount, 2);
    host.Step();
    EXPECT_EQ(Take(), (V{"auto:Run", "gauge:Run"}));
}

TEST_F(Installers, DisablingTheObjectStopsCallsWithoutUnregistering) {
    SceneObject* o = MakeCar();
    o->SetActive(true);
    SceneObject* other = host.CreateObject("other");
    auto* late = other->AddComponent<Gauge>();
    // This object has no installer, so the test does both halves of an install by hand: switching
    // the flag on and registering with the dispatcher.
    late->EnableComponent();
    ZellCacheCore::AddSystem(late);
    host.Step();
    // Drops the Init entry and the first frame's runs, so that the journal starts with the
    // disabled phase.
    Take();

    o->SetActive(false);
    EXPECT_FALSE(autoRun->IsActive());
    // Two entries of the car plus the late gauge: disabling changed flags, not registrations.
    EXPECT_EQ(ZellCacheCore::runCount, 3);
    host.Step();
    // The one run left comes from the late gauge on the other object; the car's two entries are
    // skipped while their flags are off.
    EXPECT_EQ(Take(), (V{"gauge:Run"}));

    o->SetActive(true);
    host.Step();
    // The car's entries kept their places ahead of the late gauge. Had they been registered again,
    // they would run after it.
    EXPECT_EQ(Take(), (V{"auto:Run", "gauge:Run", "gauge:Run"}));
}

TEST_F(Installers, DisablingTheInstallerItselfSwitchesTheFlagsToo) {
    SceneObject* o = MakeCar();
    o->SetActive(true);
    installer->SetEnabled(false);
    EXPECT_FALSE(gauge->IsActive());
    installer->SetEnabled(true);
    EXPECT_TRUE(gauge->IsActive());
    // One OnInit after two enables: switching the installer back on sets flags again but does not
    // repeat Init.
    EXPECT_TRUE(Take() == V{"auto:OnInit"});
}

TEST_F(Installers, ThrowingInitLeavesNothingRegisteredAndTheNextEnableRetries) {
    // Without a Car the module's Init throws. The gauge needs no owner, yet it stays unregistered
    // and off as well, because one failure holds back the whole install.
    SceneObject* o = MakeCar(false);
    o->SetActive(true);
    EXPECT_FALSE(installer->installedOnEnable);
    EXPECT_EQ(ZellCacheCore::runCount, 0);
    EXPECT_FALSE(autoRun->IsActive());
    EXPECT_FALSE(gauge->IsActive());
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error, "foundOwner is null, component requires Car"), 1);

    o->SetActive(false);
    // Added while the object is inactive, so the retry on the next enable already finds its owner.
    car = o->AddComponent<Car>();
    o->SetActive(true);
    EXPECT_TRUE(installer->installedOnEnable);
    EXPECT_EQ(ZellCacheCore::runCount, 2);
    EXPECT_TRUE(gauge->IsActive());
    EXPECT_EQ(car->GetModule<CarAutoRun>(), autoRun);
    Take();
    host.Step();
    EXPECT_EQ(Take(), (V{"auto:Run", "gauge:Run"}));
}

TEST_F(Installers, DestroyingTheInstallerDisposesThenUnregistersInComponentOrder) {
    SceneObject* o = MakeCar();
    o->SetActive(true);
    Take();
    // Destroys the installer alone. The gauge and the module live on, so their OnDispose calls
    // come from the installer going away, and the gauge can still be queried below.
    Platform::DestroyImmediate(installer);
    EXPECT_EQ(Take(), (V{"auto:OnDispose", "gauge:OnDispose"}));
    EXPECT_EQ(ZellCacheCore::runCount, 0);
    EXPECT_FALSE(gauge->IsActive());
}

TEST_F(Installers, ComponentsBelowAreNotInstalledButDisabledOnesAre) {
    SceneObject* o = MakeCar();
    auto* below = host.CreateObject("below", &o->GetTransform())->AddComponent<Gauge>();
    // Turns off the component's own enabled state, which is separate from the flag read by
    // IsActive. The installer still picks the component up and sets that flag.
    gauge->SetEnabled(false);
    o->SetActive(true);
    EXPECT_TRUE(gauge->IsActive());
    EXPECT_FALSE(below->IsActive());
    EXPECT_EQ(ZellCacheCore::runCount, 2);
}

TEST_F(Installers, SceneUnloadLeavesTheDispatcherEmpty) {
    SceneObject* o = MakeCar();
    o->SetActive(true);
    Take();
    auto scenes = std::make_shared<Platform::CodeSceneSource>();
    scenes->Add("Next", [] {});
    // The source holds one empty scene at index 0, so loading it does nothing but end the scene
    // with the car. The checks afterwards read counts and the journal, not the car's pointers.
    host.GetEngine().SetSceneSource(scenes);
    ASSERT_TRUE(host.GetEngine().LoadSceneNow(0));
    EXPECT_EQ(ZellCacheCore::runCount, 0);
    EXPECT_EQ(ZellCacheCore::lateRunCount, 0);
    EXPECT_EQ(Take(), (V{"auto:OnDispose", "gauge:OnDispose"}));
    host.Step();
    EXPECT_TRUE(Take().empty());
}

// ---- Refs ----

struct Hub : Platform::Component {};
struct SpecialHub : Hub {};
struct Other : Platform::Component {};

class Registry : public ::testing::Test {
protected:
    void SetUp() override { Refs::Reset(); }
    void TearDown() override { Refs::Reset(); }
    TestHost host;
};

TEST_F(Registry, FirstGetKeepsOneOfTwoAndRegistersIt) {
    Hub* first = host.CreateObject("first")->AddComponent<Hub>();
    // Held through a Ref because Get is expected to destroy this one; a Ref tests false once its
    // target is gone, where a raw pointer would dangle.
    Platform::Ref<Hub> second(host.CreateObject("second")->AddComponent<Hub>());
    EXPECT_EQ(Refs::Get<Hub>(), first);
    EXPECT_TRUE(Refs::Has<Hub>());
    host.Step();
    EXPECT_FALSE(second);
    EXPECT_FALSE(first->IsDestroyed());

    // The registered one answers without a search: a newcomer is neither returned nor destroyed.
    Platform::Ref<Hub> newcomer(host.CreateObject("newcomer")->AddComponent<Hub>());
    EXPECT_EQ(Refs::Get<Hub>(), first);
    host.Step();
    EXPECT_TRUE(newcomer);
}

TEST_F(Registry, GetIgnoringNullFindsNothingAndRegistersNothing) {
    // Passing true accepts absence: the result is null, with no exception and no object created.
    EXPECT_EQ(Refs::Get<Hub>(true), nullptr);
    EXPECT_FALSE(Refs::Has<Hub>());
    EXPECT_EQ(Refs::Registered().Count, 0);
}

TEST_F(Registry, RequiredGetFailsWithTheTypeName) {
    try {
        Refs::Get<Hub>(false);
        FAIL() << "a missing required Hub was not reported";
    } catch (const Platform::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "Hub");
    }
}

TEST_F(Registry, GetNotNullCreatesANamedRegisteredObjectOnce) {
    Hub* made = Refs::GetNotNull<Hub>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSceneObject()->Name(), "[SingleEntity] Hub");
    EXPECT_TRUE(Refs::Has<Hub>());
    EXPECT_EQ(Refs::GetNotNull<Hub>(), made);
    EXPECT_EQ(Refs::Get<Hub>(), made);
}

TEST_F(Registry, GetNotNullPrefersTheSceneInstance) {
    Hub* placed = host.CreateObject("placed")->AddComponent<Hub>();
    EXPECT_EQ(Refs::GetNotNull<Hub>(), placed);
}

// The scene search skips inactive objects, so a Hub on a hidden object counts as missing. The lazy
// lookup used for marked members differs and does accept inactive ones.
TEST_F(Registry, InactiveInstanceIsNotFound) {
    SceneObject* hidden = host.CreateObject("hidden");
    hidden->AddComponent<Hub>();
    hidden->SetActive(false);
    EXPECT_EQ(Refs::Get<Hub>(true), nullptr);
}

TEST_F(Registry, ResetForgetsEveryRegistration) {
    Refs::GetNotNull<Hub>();
    Refs::GetNotNull<Other>();
    Refs::Reset();
    EXPECT_FALSE(Refs::Has<Hub>());
    EXPECT_FALSE(Refs::Has<Other>());
    EXPECT_EQ(Refs::Registered().Count, 0);
    EXPECT_EQ(Refs::Registered().Capacity(), 32);
}

TEST_F(Registry, InjectionUsesTheRequestedTypesIndex) {
    SpecialHub* special = host.CreateObject("special")->AddComponent<SpecialHub>();
    // The slot is chosen by the type argument, not by the object's real type: Hub is filled, while
    // SpecialHub stays empty although the object is one.
    Refs::InjectAsSingle<Hub>(special);
    EXPECT_TRUE(Refs::Has<Hub>());
    EXPECT_FALSE(Refs::Has<SpecialHub>());
    EXPECT_EQ(Refs::Get<Hub>(), special);
}

TEST_F(Registry, InjectionKeepsTheFirstAndRefusesAbsentObjects) {
    Hub* first = host.CreateObject("first")->AddComponent<Hub>();
    Hub* second = host.CreateObject("second")->AddComponent<Hub>();
    Refs::InjectAsSingle<Hub>(nullptr);
    EXPECT_FALSE(Refs::Has<Hub>());
    Refs::InjectAsSingle<Hub>(first);
    // The Hub slot is already taken, so this call changes nothing: the count stays 1 and Get still
    // returns the first.
    Refs::InjectAsSingle<Hub>(second);
    EXPECT_EQ(Refs::Registered().Count, 1);
    EXPECT_EQ(Refs::Get<Hub>(), first);
}

TEST_F(Registry, GetSingleInstanceOfNothingIsNull) { EXPECT_EQ(Refs::GetSingleInstance<Hub>(), nullptr); }

TEST_F(Registry, DestroyedRegistrationIsReplacedByExactlyOneNewObject) {
    Hub* made = Refs::GetNotNull<Hub>();
    // Destroying the object takes its Hub along. Has then reports false although nobody removed
    // the entry.
    Platform::DestroyImmediate(made->GetSceneObject());
    EXPECT_FALSE(Refs::Has<Hub>());
    Hub* again = Refs::GetNotNull<Hub>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, made);
    EXPECT_EQ(Refs::GetNotNull<Hub>(), again);
    // The new Hub took over the dead one's entry; a second entry would make this 2.
    EXPECT_EQ(Refs::Registered().Count, 1);
}

}  // namespace

namespace {
using Kavo::Global::System::MonoInstallable;

// Journals the hooks of both first-enable bases the same way.
template <class Base>
struct Hooked : Base {
    // Set it before the first enable. It is cleared just before the throw, so one attempt fails
    // and the next goes through.
    bool failFirst = false;

protected:
    void OnPreEnable() override { g_log.push_back("pre"); }
    void OnFirstEnable() override {
        g_log.push_back("first");
        if (failFirst) {
            failFirst = false;
            throw std::runtime_error("first enable failed");
        }
    }
    void OnLateEnable() override { g_log.push_back("late"); }
};

// Runs each test once per base class. The host is reached through this-> because the fixture is a
// template and its members are not found by plain name.
template <class Base>
class FirstEnable : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    TestHost host;
};
using FirstEnableBases = ::testing::Types<MonoInstallable, ZellCacheInstallable>;
TYPED_TEST_SUITE(FirstEnable, FirstEnableBases);

TYPED_TEST(FirstEnable, HooksRunAroundAFirstEnableThatHappensOnce) {
    SceneObject* o = this->host.CreateObject("o");
    // The object is active, so AddComponent itself triggers the first enable: pre, first, late.
    // The off and on below adds pre and late, which makes five entries.
    auto* c = o->AddComponent<Hooked<TypeParam>>();
    EXPECT_TRUE(c->installedOnEnable);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(g_log, (V{"pre", "first", "late", "pre", "late"}));
}

TYPED_TEST(FirstEnable, AThrowingFirstEnableIsTriedAgainOnTheNextEnable) {
    SceneObject* o = this->host.CreateObject("o");
    // Kept inactive so that failFirst can be set before the first enable happens.
    o->SetActive(false);
    auto* c = o->AddComponent<Hooked<TypeParam>>();
    c->failFirst = true;
    o->SetActive(true);
    EXPECT_FALSE(c->installedOnEnable);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_TRUE(c->installedOnEnable);
    // The failed attempt ends after "first", so its "late" is missing. The second attempt runs all
    // three hooks.
    EXPECT_EQ(g_log, (V{"pre", "first", "pre", "first", "late"}));
}

}  // namespace
