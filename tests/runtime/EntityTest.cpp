// Entities and modules: setup on demand, owner search, shared indices of derived modules, and the
// growable array the entity keeps them in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Entity.h"
#include "runtime/RefsInfo.h"
#include "runtime/ZellList.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Development::Global::Code::Units::N1::Main;
using Kavo::Global::Ecs::ZellList;
using Kavo::Global::System::RefsInfo;
using Platform::SceneObject;
using Platform::Testing::TestHost;
using V = std::vector<std::string>;

// One log for all modules, so that the order of hooks across different modules can be compared.
V g_log;

// The entity passes itself as the template argument, which lets modules declare Car as their owner
// type.
struct Car : Entity<Car> {};

// Records its hooks; `needs` runs inside OnSetup to ask the owner for other modules.
template <class Self>
struct Recording : Module<Car, Self> {
    // Add sets the id after the component is created, so a hook that ran during creation would be
    // logged with the question mark.
    std::string id = "?";
    std::function<void(Car&)> needs;
    int setups = 0;
    int inits = 0;

protected:
    // The needs call comes before the log entry. A module that it sets up therefore logs first,
    // which makes nested setup visible in the order.
    void OnSetup() override {
        ++setups;
        if (needs) needs(*this->Owner());
        g_log.push_back(id + ":OnSetup");
    }
    void OnInit() override {
        ++inits;
        g_log.push_back(id + ":OnInit");
    }
};

struct CarEngine : Recording<CarEngine> {};
struct CarTurbo : Recording<CarTurbo> {};
struct CarTransmission : Recording<CarTransmission> {};
// It derives from CarTransmission and not from Recording of itself, so the module type it reports,
// and with it its index, stays that of CarTransmission.
struct CarAutoTransmission : CarTransmission {};

class Entities : public ::testing::Test {
protected:
    // The host is new for each test, but the log is global and would carry entries over.
    void SetUp() override { g_log.clear(); }

    template <class T>
    T* Add(SceneObject* o, const std::string& id) {
        T* m = o->AddComponent<T>();
        m->id = id;
        return m;
    }
    SceneObject* Child(SceneObject* parent, const std::string& name) {
        return host.CreateObject(name, &parent->GetTransform());
    }

    TestHost host;
};

// Asking for a module sets it up without initializing it; these are two separate steps. The second
// request returns the same module, with one setup and one list entry in total.
TEST_F(Entities, GetModuleSetsTheModuleUpOnceOnDemand) {
    SceneObject* root = host.CreateObject("car");
    Car* car = root->AddComponent<Car>();
    auto* engine = Add<CarEngine>(Child(root, "engine"), "engine");
    EXPECT_FALSE(engine->ModuleIsSetup());

    EXPECT_EQ(car->GetModule<CarEngine>(), engine);
    EXPECT_TRUE(engine->ModuleIsSetup());
    EXPECT_FALSE(engine->ModuleInitialized());
    EXPECT_EQ(engine->Owner(), car);
    EXPECT_TRUE(car->HasModule<CarEngine>());

    EXPECT_EQ(car->GetModule<CarEngine>(), engine);
    EXPECT_EQ(engine->setups, 1);
    EXPECT_EQ(car->Modules().Count, 1);
}

TEST_F(Entities, GetModuleOfAMissingTypeIsNull) {
    Car* car = host.CreateObject("car")->AddComponent<Car>();
    EXPECT_EQ(car->GetModule<CarTurbo>(), nullptr);
    CarTurbo* out = nullptr;
    EXPECT_FALSE(car->TryGetModule(out));
    bool called = false;
    // The action stays uncalled when no module is found, so callers need no null check inside it.
    EXPECT_EQ(car->GetModule<CarTurbo>([&](CarTurbo*) { called = true; }), nullptr);
    EXPECT_FALSE(called);
}

TEST_F(Entities, GetModuleWithAnActionHandsItTheModule) {
    SceneObject* root = host.CreateObject("car");
    Car* car = root->AddComponent<Car>();
    auto* turbo = Add<CarTurbo>(root, "turbo");
    CarTurbo* seen = nullptr;
    EXPECT_EQ(car->GetModule<CarTurbo>([&](CarTurbo* t) { seen = t; }), turbo);
    EXPECT_EQ(seen, turbo);
    CarTurbo* out = nullptr;
    EXPECT_TRUE(car->TryGetModule(out));
    EXPECT_EQ(out, turbo);
}

// The module was not set up before its object was hidden, so the entity has to search for it, and
// the search skips inactive objects.
TEST_F(Entities, ModuleOnAnInactiveObjectIsNotFoundOnDemand) {
    SceneObject* root = host.CreateObject("car");
    Car* car = root->AddComponent<Car>();
    SceneObject* hidden = Child(root, "hidden");
    Add<CarTurbo>(hidden, "turbo");
    hidden->SetActive(false);
    EXPECT_EQ(car->GetModule<CarTurbo>(), nullptr);
}

TEST_F(Entities, SetupAskingForAnotherModuleSetsThatOneUpFirst) {
    SceneObject* root = host.CreateObject("car");
    Car* car = root->AddComponent<Car>();
    auto* transmission = Add<CarTransmission>(root, "transmission");
    auto* engine = Add<CarEngine>(Child(root, "engine"), "engine");
    // The request runs in the middle of the transmission's own setup, so the engine is set up
    // inside it. The engine therefore finishes OnSetup first and gets no OnInit, which waits for
    // its own Init call.
    transmission->needs = [&](Car& c) { EXPECT_EQ(c.GetModule<CarEngine>(), engine); };
    transmission->Init();
    EXPECT_EQ(g_log, (V{"engine:OnSetup", "transmission:OnSetup", "transmission:OnInit"}));
    // The transmission joined the list before its OnSetup asked for the engine.
    EXPECT_EQ(car->Modules()[0], static_cast<IModuleOf<Car>*>(transmission));
    EXPECT_EQ(car->Modules()[1], static_cast<IModuleOf<Car>*>(engine));
    // Init of the engine later still runs its OnInit, without a second setup.
    engine->Init();
    EXPECT_EQ(engine->setups, 1);
    EXPECT_EQ(engine->inits, 1);
    EXPECT_TRUE(engine->ModuleInitialized());
}

TEST_F(Entities, InitRunsOnceAndNotAtAllWithAutoInitOff) {
    SceneObject* root = host.CreateObject("car");
    Car* car = root->AddComponent<Car>();
    auto* engine = Add<CarEngine>(root, "engine");
    auto* turbo = Add<CarTurbo>(root, "turbo");
    // With autoInit off, Init does nothing at all, not even the setup. GetModule still sets the
    // module up on demand but leaves it uninitialized, so inits stays 0.
    turbo->autoInit = false;
    engine->Init();
    engine->Init();
    turbo->Init();
    EXPECT_EQ(engine->inits, 1);
    EXPECT_FALSE(turbo->ModuleIsSetup());
    EXPECT_EQ(car->GetModule<CarTurbo>(), turbo);
    EXPECT_TRUE(turbo->ModuleIsSetup());
    EXPECT_EQ(turbo->inits, 0);
}

TEST_F(Entities, DerivedModuleKeepsItsBaseModuleIndex) {
    SceneObject* root = host.CreateObject("car");
    Car* car = root->AddComponent<Car>();
    auto* automatic = Add<CarAutoTransmission>(Child(root, "auto"), "auto");
    auto* plain = Add<CarTransmission>(Child(root, "plain"), "plain");
    EXPECT_EQ(automatic->Index(), RefsInfo<CarTransmission>::GetIndex());
    EXPECT_EQ(automatic->Index(), plain->Index());
    EXPECT_EQ(automatic->Type(), std::type_index(typeid(CarTransmission)));

    // The automatic one is initialized first and takes the shared slot, so it is the one that
    // GetModule returns for the base type.
    automatic->Init();
    plain->Init();
    // One slot per module type: the plain one is set up but not listed a second time.
    EXPECT_EQ(car->Modules().Count, 1);
    EXPECT_EQ(car->GetModule<CarTransmission>(), automatic);
}

TEST_F(Entities, InstallModulesListsEveryModuleBelowAndReturnsTheFirstOfAType) {
    SceneObject* root = host.CreateObject("car");
    Car* car = root->AddComponent<Car>();
    auto* plain = Add<CarTransmission>(Child(root, "plain"), "plain");
    Add<CarAutoTransmission>(Child(root, "auto"), "auto");
    auto* engine = Add<CarEngine>(root, "engine");
    SceneObject* hidden = Child(root, "hidden");
    auto* turbo = Add<CarTurbo>(hidden, "turbo");
    hidden->SetActive(false);

    // Installing lists both transmissions although they share an index, unlike setting them up one
    // at a time. The plain one comes first in the list, so a request for the type returns it. A
    // second call adds no duplicates, and the count stays at 3.
    car->InstallModules();
    EXPECT_TRUE(car->ModulesInstalled());
    EXPECT_EQ(car->Modules().Count, 3);  // engine, plain, auto; not the inactive turbo
    EXPECT_TRUE(engine->ModuleIsSetup());
    EXPECT_FALSE(turbo->ModuleIsSetup());
    EXPECT_EQ(car->GetModule<CarTransmission>(), plain);
    car->InstallModules();
    EXPECT_EQ(car->Modules().Count, 3);
}

TEST_F(Entities, SetupWithAnotherOwnerKeepsTheFirst) {
    Car* first = host.CreateObject("first")->AddComponent<Car>();
    Car* second = host.CreateObject("second")->AddComponent<Car>();
    // The object has no parent and no entity, so the owner can come from the explicit Setup call
    // alone. The second call changes neither the owner nor the second car's list.
    auto* engine = Add<CarEngine>(host.CreateObject("loose"), "engine");
    engine->Setup(first);
    engine->Setup(second);
    EXPECT_EQ(engine->Owner(), first);
    EXPECT_FALSE(second->HasModule<CarEngine>());
}

TEST_F(Entities, RemoveModuleKeepsTheComponentAndDestroyModuleDestroysIt) {
    SceneObject* root = host.CreateObject("car");
    Car* car = root->AddComponent<Car>();
    auto* engine = Add<CarEngine>(root, "engine");
    auto* turbo = Add<CarTurbo>(root, "turbo");
    car->GetModule<CarEngine>();
    car->GetModule<CarTurbo>();

    // Both calls take the module off the list, but this one leaves the component alive on its
    // object.
    car->RemoveModule<CarEngine>();
    EXPECT_FALSE(car->HasModule<CarEngine>());
    EXPECT_FALSE(engine->IsDestroyed());

    car->DestroyModule<CarTurbo>();
    EXPECT_FALSE(car->HasModule<CarTurbo>());
    EXPECT_TRUE(turbo->IsDestroyed());
    EXPECT_EQ(car->Modules().Count, 0);
}

TEST_F(Entities, FreedModuleLeavesItsOwnersList) {
    SceneObject* root = host.CreateObject("car");
    Car* car = root->AddComponent<Car>();
    SceneObject* child = Child(root, "engine");
    Add<CarEngine>(child, "engine");
    car->GetModule<CarEngine>();
    // Destroy takes effect during the following frame, hence the step. The car sits on the parent
    // and survives, so its list can be checked, and the new request shows that no freed module is
    // handed out.
    Platform::Destroy(child);
    host.Step();
    EXPECT_EQ(car->Modules().Count, 0);
    EXPECT_EQ(car->GetModule<CarEngine>(), nullptr);
}

// Where the owner is found, relative to the module's object.
struct OwnerCase {
    const char* name;
    // 0: entity on the module's parent; 1: on the module's own object; 2: on a child of a root module
    // object; 3: on a grandchild of a module object that has a parent without an entity.
    int layout;
};
// GoogleTest finds this function through the parameter's namespace and prints the case name in
// place of raw bytes.
void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class OwnerSearch : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(OwnerSearch, ModuleFindsItsEntity) {
    TestHost host;
    // The objects form a chain in which a holds b and b holds c. Each layout places one car and
    // one engine on it.
    SceneObject* a = host.CreateObject("a");
    SceneObject* b = host.CreateObject("b", &a->GetTransform());
    SceneObject* c = host.CreateObject("c", &b->GetTransform());
    Car* car = nullptr;
    CarEngine* engine = nullptr;
    switch (GetParam().layout) {
        case 0:
            // The engine is two levels below the car, so the upward search has to pass b, which
            // has no entity.
            car = a->AddComponent<Car>();
            engine = c->AddComponent<CarEngine>();
            break;
        case 1:
            car = b->AddComponent<Car>();
            engine = b->AddComponent<CarEngine>();
            break;
        case 2:
            // The engine is on the topmost object, so nothing lies above it and the owner must be
            // found below.
            car = b->AddComponent<Car>();
            engine = a->AddComponent<CarEngine>();
            break;
        default:
            // The engine has a parent, but a carries no entity. The search has to turn downwards
            // after the upward one finds nothing.
            car = c->AddComponent<Car>();
            engine = b->AddComponent<CarEngine>();
            break;
    }
    // Owner is asked before Init, so the lookup must work by itself, without a setup.
    EXPECT_EQ(engine->Owner(), car);
    engine->Init();
    EXPECT_EQ(car->GetModule<CarEngine>(), engine);
}

INSTANTIATE_TEST_SUITE_P(Layouts, OwnerSearch,
                         ::testing::Values(OwnerCase{"OnAnAncestor", 0}, OwnerCase{"OnItsOwnObject", 1},
                                           OwnerCase{"BelowARootModule", 2},
                                           OwnerCase{"BelowWhenNoAncestorHasOne", 3}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Entities, ModuleWithoutAnOwnerFailsWithTheOwnerTypeName) {
    auto* engine = Add<CarEngine>(host.CreateObject("loose"), "engine");
    try {
        // The exception has to leave both flags false, so that a module without an owner does not
        // pass for a ready one. The message names the missing type, Car.
        engine->Init();
        FAIL() << "Init found an owner where there is none";
    } catch (const Platform::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "foundOwner is null, component requires Car");
    }
    EXPECT_FALSE(engine->ModuleIsSetup());
    EXPECT_FALSE(engine->ModuleInitialized());
}

TEST_F(Entities, DestroyedOwnerIsLookedUpAgain) {
    SceneObject* root = host.CreateObject("root");
    SceneObject* first = Child(root, "first");
    Car* old = first->AddComponent<Car>();
    auto* engine = Add<CarEngine>(host.CreateObject("engine", &first->GetTransform()), "engine");
    EXPECT_EQ(engine->Owner(), old);
    // This removes the component at once, while its object and the engine below it stay in place.
    // The engine had already found the old car, so it must notice that this owner is gone and
    // search again, this time reaching the root.
    Platform::DestroyImmediate(old);
    Car* replacement = root->AddComponent<Car>();
    EXPECT_EQ(engine->Owner(), replacement);
}

// ---- RefsInfo and ZellList ----

struct FirstKind {};
// These two types are used in the index test alone, so their first request for an index happens
// there.
struct SecondKind {};

TEST(RefsInfoIndex, DistinctTypesGetDistinctStableIndicesInOrderOfFirstUse) {
    const int first = RefsInfo<FirstKind>::GetIndex();
    const int second = RefsInfo<SecondKind>::GetIndex();
    EXPECT_GT(first, 0);
    // The indices are consecutive because no other type asks for one between the two calls. Asking
    // again for the first type returns its old index and does not advance the shared counter,
    // which still equals the last index given out.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(RefsInfo<FirstKind>::GetIndex(), first);
    EXPECT_EQ(Kavo::Global::System::RefsIndex::Index.load(), second);
}

TEST(ZellListGrowth, ThirteenthAddDoublesCapacityTwelveTo24) {
    ZellList<int*> list(12);
    std::vector<int> values(13);
    // Twelve items fill the list exactly without growth. The thirteenth doubles the capacity to
    // 24, and the first and last items are checked to show that the contents survived the move.
    for (int i = 0; i < 12; ++i) list.Add(&values[static_cast<std::size_t>(i)]);
    EXPECT_EQ(list.Capacity(), 12);
    list.Add(&values[12]);
    EXPECT_EQ(list.Capacity(), 24);
    EXPECT_EQ(list.Count, 13);
    EXPECT_EQ(list[12], &values[12]);
    EXPECT_EQ(list[0], &values[0]);
}

TEST(ZellListGrowth, RemoveMovesLaterItemsDownAndIgnoresAbsentOnes) {
    ZellList<int*> list(2);
    int a = 0, b = 0, c = 0, absent = 0;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // The same pointer is in the list twice, as a, b, c, b. Removing b takes out the first match
    // alone and closes the gap, giving a, c, b. The vacated fourth slot is cleared to null; it can
    // still be read because the capacity had grown past the count.
    list.Add(&b);
    list.Remove(&absent);
    EXPECT_EQ(list.Count, 4);
    list.Remove(&b);
    EXPECT_EQ(list.Count, 3);
    EXPECT_EQ(list[0], &a);
    EXPECT_EQ(list[1], &c);
    EXPECT_EQ(list[2], &b);
    EXPECT_EQ(list[3], nullptr);
}

TEST(ZellListGrowth, NullItemsAreStoredAndCapacityIsAtLeastOne) {
    // A requested capacity of 0 is raised to 1, since doubling zero would never make room. The
    // second null then doubles 1 to 2, and nulls count as items like others.
    ZellList<int*> list(0);
    EXPECT_EQ(list.Capacity(), 1);
    list.Add(nullptr);
    list.Add(nullptr);
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(list.Capacity(), 2);
}

}  // namespace
