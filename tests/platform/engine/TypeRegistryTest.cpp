// The type registry: registering components, records, plain records and enums; reading and writing
// fields through their descriptions; factories, IsA, lazy members and methods by name.
#include "platform/engine/TypeRegistry.h"

#include <gtest/gtest.h>

#include "tests/host/TestHost.h"

namespace Platform {
namespace {

// Describes a handful of small components, records, a struct and an enum to a type registry, then
// checks what the registry gives back. RegisterTestTypes fills the fixture's own registry before
// each test body runs, and the bodies look types up by name or C++ type. From a TypeInfo they go
// on to field descriptions, raw field addresses, factories and method names, mostly against real
// components created on the TestHost. Two tests step outside that registry: one builds a bare one
// to provoke problems, the other writes to the global one.
enum class Gear : std::int32_t { Neutral = 0, First = 1, Second = 2 };

// A plain value without a base class, embedded by value in RegCarConfig. A field of this type
// passes Check() only when the struct is registered too; the Holder test below leaves that out on
// purpose.
struct Band {
    int low = 4500;
    int high = 8000;
};

class RegLeague : public SettingsRecord {
public:
    std::string title = "Bronze";
};

// Has one field for each kind the tests tell apart in a record: string, float, int, nested struct,
// array and reference to another record.
class RegCarConfig : public SettingsRecord {
public:
    std::string carName;
    float maxSpeed = 0;
    int gearsCount = 0;
    Band band;
    std::vector<float> ratios;
    // A raw pointer is described as a reference to a record, not as a nested value; this class
    // never frees it.
    RegLeague* league = nullptr;
};

// The pure virtual Tick makes this type abstract. The registry can describe it, search for it and
// use it as a base, but cannot create it.
class RegBase : public Component {
public:
    virtual void Tick() = 0;
    int baseValue = 1;
};

// Target for the reference members below. It does not derive from RegBase, so it also serves as
// the type that must not match.
class RegMarker : public Component {};

class RegEngine : public RegBase {
public:
    void Tick() override { ++ticks; }
    // Empty on purpose: the factory test needs an override that shows up in the callback mask.
    void Update() override {}
    float maxRpm = 9000;
    Gear gear = Gear::Neutral;
    Vector3 offset{0, 1, 0};
    Ref<RegMarker> marker;
    // Registered with Lazy instead of Field, so it is missing from the field lists and is set
    // through FillLazyMembers.
    Ref<RegMarker> lazyMarker;
    // Not registered; it lets a test see that Tick really ran on this object.
    int ticks = 0;
};

// Range belongs to the field named just before it, so in RegBand only "high" is limited. The
// function may run twice on one registry, because registering a type again replaces its
// description.
void RegisterTestTypes(TypeRegistry& reg) {
    reg.Enum<Gear>("RegGear").Value("Neutral", Gear::Neutral).Value("First", Gear::First).Value("Second", Gear::Second);
    reg.Struct<Band>("RegBand").Field("low", &Band::low).Field("high", &Band::high).Range(0, 20000);
    reg.Record<RegLeague>("RegLeague").Field("title", &RegLeague::title);
    reg.Record<RegCarConfig>("RegCarConfig")
        .Field("carName", &RegCarConfig::carName)
        .Field("maxSpeed", &RegCarConfig::maxSpeed).Range(0, 300)
        .Field("gearsCount", &RegCarConfig::gearsCount).Range(1, 10)
        .Field("band", &RegCarConfig::band)
        .Field("ratios", &RegCarConfig::ratios).Range(0, 5)
        .Field("league", &RegCarConfig::league);
    // The method pointer names the pure virtual function, so a call through it reaches the
    // override of the actual object.
    reg.Component<RegBase>("RegBase").Field("baseValue", &RegBase::baseValue).Method("Tick", &RegBase::Tick);
    reg.Component<RegMarker>("RegMarker");
    reg.Component<RegEngine>("RegEngine")
        .Base<RegBase>()
        .Field("maxRpm", &RegEngine::maxRpm).Range(0, 20000)
        .Field("gear", &RegEngine::gear)
        .Field("offset", &RegEngine::offset)
        .Field("marker", &RegEngine::marker)
        .Lazy("lazyMarker", &RegEngine::lazyMarker);
}

class TypeRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestTypes(reg); }
    // Declared before the host and therefore destroyed after it, so the descriptions outlast the
    // host.
    TypeRegistry reg;
    Testing::TestHost host;
};

TEST_F(TypeRegistryTest, TypesAreFoundByNameAndByCppType) {
    const TypeInfo* engine = reg.FindType("RegEngine");
    ASSERT_NE(engine, nullptr);
    // Both lookups must give the same TypeInfo object, not just equal ones, since the tests
    // compare descriptions by address.
    EXPECT_EQ(engine, reg.TypeOf<RegEngine>());
    EXPECT_EQ(engine->Category(), TypeCategory::Component);
    EXPECT_EQ(reg.FindType("RegCarConfig")->Category(), TypeCategory::Record);
    EXPECT_EQ(reg.FindType("RegBand")->Category(), TypeCategory::Struct);
    EXPECT_EQ(reg.FindType("NoSuchType"), nullptr);
    EXPECT_TRUE(reg.Check().empty());
}

// A type counts as its own base, the relation runs only from derived to base, and an unknown name
// gives false instead of an exception.
TEST_F(TypeRegistryTest, IsAFollowsTheBaseChain) {
    EXPECT_TRUE(reg.IsA("RegEngine", "RegBase"));
    EXPECT_TRUE(reg.IsA("RegEngine", "RegEngine"));
    EXPECT_FALSE(reg.IsA("RegBase", "RegEngine"));
    EXPECT_FALSE(reg.IsA("RegMarker", "RegBase"));
    EXPECT_FALSE(reg.IsA("Unknown", "RegBase"));
}

TEST_F(TypeRegistryTest, InheritedFieldsComeFirstAndAreReachedThroughTheBase) {
    const TypeInfo* engine = reg.FindType("RegEngine");
    auto fields = engine->AllFields();
    // One inherited field plus maxRpm, gear, offset and marker; the lazy member is not counted.
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0].field->name, "baseValue");
    EXPECT_EQ(fields[0].declaring, reg.FindType("RegBase"));
    EXPECT_EQ(fields[1].field->name, "maxRpm");

    SceneObject* o = host.CreateObject("Car");
    auto* c = o->AddComponent<RegEngine>();
    // Field addresses are computed from this untyped pointer, so it has to come from Self of the
    // same TypeInfo that is later asked for the address.
    void* self = engine->Self(*c);
    ASSERT_NE(self, nullptr);
    auto base = engine->FindField("baseValue");
    ASSERT_TRUE(base);
    // The lookup result carries the declaring type along with the field, which lets the derived
    // type's description reach a member that lives in the base part.
    auto* baseValue = static_cast<int*>(engine->FieldAddress(self, base));
    EXPECT_EQ(baseValue, &c->baseValue);
    auto rpm = engine->FindField("maxRpm");
    // The setter takes a double whatever the width of the member and writes straight into the live
    // component.
    rpm.field->type->setFloat(engine->FieldAddress(self, rpm), 7000.0);
    EXPECT_FLOAT_EQ(c->maxRpm, 7000.0f);
    EXPECT_FALSE(engine->FindField("nothing"));
}

TEST_F(TypeRegistryTest, FieldDescriptionsCarryKindsRangesAndTargets) {
    const TypeInfo* config = reg.FindType("RegCarConfig");
    auto speed = config->FindField("maxSpeed");
    EXPECT_EQ(speed.field->type->kind, ValueKind::Float);
    EXPECT_TRUE(speed.field->hasRange);
    EXPECT_EQ(speed.field->max, 300);
    auto gears = config->FindField("gearsCount");
    EXPECT_EQ(gears.field->type->kind, ValueKind::Int);
    // intMax is the limit of the C++ type. The Range of 1 to 10 given at registration is kept
    // separately on the field.
    EXPECT_EQ(gears.field->type->intMax, std::numeric_limits<int>::max());
    auto ratios = config->FindField("ratios");
    EXPECT_EQ(ratios.field->type->kind, ValueKind::Array);
    EXPECT_EQ(ratios.field->type->element->kind, ValueKind::Float);
    auto league = config->FindField("league");
    EXPECT_EQ(league.field->type->kind, ValueKind::RecordRef);
    // The target is held as a C++ type index rather than as a registered name.
    EXPECT_EQ(league.field->type->targetType, std::type_index(typeid(RegLeague)));
    EXPECT_EQ(config->FindField("band").field->type->kind, ValueKind::Struct);
    const TypeInfo* engine = reg.FindType("RegEngine");
    EXPECT_EQ(engine->FindField("gear").field->type->kind, ValueKind::Enum);
    EXPECT_EQ(engine->FindField("offset").field->type->kind, ValueKind::Vec3);
    EXPECT_EQ(engine->FindField("marker").field->type->kind, ValueKind::ComponentRef);
}

TEST_F(TypeRegistryTest, EnumsMapNamesToValuesBothWays) {
    const EnumInfo* gear = reg.FindEnum(typeid(Gear));
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear, reg.FindEnum("RegGear"));
    std::int64_t v = -1;
    EXPECT_TRUE(gear->ValueOf("Second", v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(gear->ValueOf("Fifth", v));
    // NameOf returns a pointer that is null for a value without a name, as 7 shows below, so it
    // may be dereferenced only for known values.
    EXPECT_EQ(*gear->NameOf(1), "First");
    EXPECT_EQ(gear->NameOf(7), nullptr);
}

TEST_F(TypeRegistryTest, FactoriesCreateComponentsAndRecordsButNotAbstractTypes) {
    SceneObject* o = host.CreateObject("Car");
    Component* c = reg.FindType("RegEngine")->AddTo(*o);
    ASSERT_NE(dynamic_cast<RegEngine*>(c), nullptr);
    EXPECT_EQ(o->GetComponent<RegEngine>(), c);
    EXPECT_TRUE(c->CallbackMask() & kCallbackUpdate);  // the override is detected as with AddComponent
    EXPECT_FALSE(reg.FindType("RegBase")->IsCreatable());
    EXPECT_THROW(reg.FindType("RegBase")->AddTo(*o), InvalidOperationException);
    auto record = reg.FindType("RegCarConfig")->CreateRecord();
    ASSERT_NE(dynamic_cast<RegCarConfig*>(record.get()), nullptr);
    EXPECT_THROW(reg.FindType("RegEngine")->CreateRecord(), InvalidOperationException);
}

// A refused assignment returns false and leaves the earlier target in place, while null is
// accepted and clears the reference.
TEST_F(TypeRegistryTest, ReferenceFieldsAcceptOnlyTheirTargetType) {
    SceneObject* o = host.CreateObject("Car");
    auto* engine = o->AddComponent<RegEngine>();
    auto* marker = o->AddComponent<RegMarker>();
    const ValueType& ref = *reg.FindType("RegEngine")->FindField("marker").field->type;
    EXPECT_TRUE(ref.setRef(&engine->marker, marker));
    EXPECT_EQ(engine->marker.Get(), marker);
    EXPECT_FALSE(ref.setRef(&engine->marker, engine));
    EXPECT_EQ(engine->marker.Get(), marker);
    EXPECT_TRUE(ref.setRef(&engine->marker, nullptr));
    EXPECT_EQ(engine->marker.Get(), nullptr);
}

TEST_F(TypeRegistryTest, FindObjectsOfTypeMatchesDerivedTypesInHierarchyOrder) {
    SceneObject* a = host.CreateObject("A");
    SceneObject* b = host.CreateObject("B", &a->GetTransform());
    auto* first = a->AddComponent<RegEngine>();
    a->AddComponent<RegMarker>();
    auto* second = b->AddComponent<RegEngine>();
    // Asking for the abstract base finds both engines and skips the marker. The parent's engine
    // comes before the child's.
    auto found = reg.FindObjectsOfType(*reg.FindType("RegBase"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], first);
    EXPECT_EQ(found[1], second);
    b->SetActive(false);
    EXPECT_EQ(reg.FindObjectsOfType(*reg.FindType("RegBase")).size(), 1u);
    // The second argument brings back components on inactive objects.
    EXPECT_EQ(reg.FindObjectsOfType(*reg.FindType("RegBase"), true).size(), 2u);
}

TEST_F(TypeRegistryTest, LazyMembersAreFilledByTheGivenLookup) {
    SceneObject* o = host.CreateObject("Car");
    auto* engine = o->AddComponent<RegEngine>();
    SceneObject* m = host.CreateObject("Marker");
    auto* marker = m->AddComponent<RegMarker>();
    std::vector<std::string> asked;
    // The lookup receives the description of the member's target type and may answer with a
    // component from any object; here it sits on another one.
    reg.FillLazyMembers(*engine, [&](const TypeInfo& t) -> Component* {
        asked.push_back(t.Name());
        return marker;
    });
    // One question only: the ordinary reference field "marker" is not filled this way.
    EXPECT_EQ(asked, std::vector<std::string>{"RegMarker"});
    EXPECT_EQ(engine->lazyMarker.Get(), marker);
    // A lookup returning an object of the wrong type leaves the member empty.
    reg.FillLazyMembers(*engine, [&](const TypeInfo&) -> Component* { return engine; });
    // The member held a marker from the first call, so filling again overwrites the old value even
    // when the answer is unusable.
    EXPECT_EQ(engine->lazyMarker.Get(), nullptr);
}

TEST_F(TypeRegistryTest, RegisteredMethodsAreCallableByName) {
    SceneObject* o = host.CreateObject("Car");
    auto* engine = o->AddComponent<RegEngine>();
    // Tick was registered on RegBase, yet it is found from a RegEngine instance.
    const ComponentMethods::Method* tick = ComponentMethods::Find(*engine, "Tick");
    ASSERT_NE(tick, nullptr);
    (*tick)(*engine);
    EXPECT_EQ(engine->ticks, 1);
    EXPECT_EQ(reg.FindType("RegBase")->Methods(), std::vector<std::string>{"Tick"});
}

TEST_F(TypeRegistryTest, RegisteringAgainReplacesTheDescription) {
    RegisterTestTypes(reg);
    // SetUp has already registered everything once; a registry that appended would report eight
    // fields here.
    EXPECT_EQ(reg.FindType("RegEngine")->OwnFields().size(), 4u);
    EXPECT_EQ(reg.FindEnum("RegGear")->values.size(), 3u);
    // Names and types pair one to one: a name taken by another type is refused, and so is a second
    // name for a registered type.
    EXPECT_THROW(reg.Component<RegMarker>("RegEngine"), InvalidOperationException);
    EXPECT_THROW(reg.Component<RegMarker>("OtherName"), InvalidOperationException);
}

TEST_F(TypeRegistryTest, MisusedRangesAndUnregisteredFieldTypesAreReported) {
    // No field has been named in this chain yet, so the range has nothing to apply to.
    EXPECT_THROW(reg.Component<RegMarker>("RegMarker").Range(0, 1), InvalidOperationException);
    class Holder : public Component {
    public:
        Band band;
    };
    TypeRegistry bare;
    // A field of an unregistered struct type is accepted here and reported only by Check(), which
    // leaves the order of registration free.
    bare.Component<Holder>("Holder").Field("band", &Holder::band);
    // A struct has no single number to limit, so a range on it is refused at once.
    EXPECT_THROW(bare.Component<Holder>("Holder").Field("band", &Holder::band).Range(0, 1), InvalidOperationException);
    auto problems = bare.Check();
    // The field was described twice but is reported once, because the second registration replaced
    // the first.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Holder.band"), std::string::npos);
}

TEST_F(TypeRegistryTest, ComponentTypeNameIsTheRegisteredName) {
    class Renamed : public Component {};
    // TypeName takes no registry, so the name must go into the global one. It stays there after
    // this test, hence a local class no other test can use.
    TypeRegistry::Global().Component<Renamed>("SomethingElse");
    SceneObject* o = host.CreateObject("X");
    EXPECT_EQ(o->AddComponent<Renamed>()->TypeName(), "SomethingElse");
    EXPECT_EQ(o->AddComponent<RegMarker>()->TypeName(), "RegMarker");  // not in the global registry
}

}  // namespace
}  // namespace Platform
