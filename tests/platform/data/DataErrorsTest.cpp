// Bad scene files: each error names the file, the object path, the component and the field, and a
// failed load leaves no half-built scene (the scene before it stays as it was).
#include "platform/data/SceneManager.h"
#include "tests/platform/data/DataTestSupport.h"

namespace Platform::DataTesting {
namespace {

// One row of the table: a scene text and the error it must cause. File, object path, component and
// field are compared exactly, while problem needs to be just a part of the message, so wording
// around it can change. The name becomes part of the test's name and must be unique and made of
// letters and digits.
struct SceneErrorCase {
    const char* name;
    std::string scene;
    const char* file;
    const char* objectPath;
    const char* component;
    const char* field;
    const char* problem;
};

// One object "Car" with a child "Body" carrying a Mover with the given fields.
std::string MoverScene(const std::string& fields) {
    return R"({"objects": [{"id": "car", "name": "Car", "children": [{"name": "Body", "components": [
        {"type": "Marker", "id": "flag"}, {"type": "Mover", "id": "m", "fields": )" + fields + "}]}]}]}";
}

class SceneErrors : public DataTest, public ::testing::WithParamInterface<SceneErrorCase> {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The scene that must survive. Its Probe writes to a log, which is how the test notices
        // that the object was disturbed.
        Write("scenes/Good.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Probe", "fields": {"label": "good"}}]}]})");
        Write("templates/Coin.json", R"({"name": "Coin", "components": [{"type": "Marker"}]})");
        // Includes itself, so loading it would not end unless the loader keeps track of the
        // templates it is inside.
        Write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
        // 101 is one above the top of the speed range [0, 100], so the mistake lies in the
        // template and not in the scene that uses it.
        Write("templates/BadCoin.json", R"({"name": "BadCoin", "components": [{"type": "Mover", "fields": {"speed": 101}}]})");
        // A well-formed object outside the templates folder, so it is not its content that would
        // make it unusable.
        Write("secret.json", R"({"name": "Secret"})");
    }
};

// Loads the same bad scene twice, by two routes. The engine's route reports failure with false and
// a log entry, and the direct call throws, which lets the test inspect the parts of the error.
// After both, the scene loaded first must still hold its one object and its probe must have logged
// nothing.
TEST_P(SceneErrors, NameTheWhereAndLeaveTheSceneBeforeAsItWas) {
    const SceneErrorCase& c = GetParam();
    Write("scenes/Bad.json", c.scene);
    Engine& engine = host->GetEngine();
    // The position in this list is the index used for loading: 0 is Good and 1 is Bad.
    engine.SetSceneSource(std::make_shared<JsonSceneSource>(std::vector<std::string>{"Good", "Bad"}));
    ASSERT_TRUE(engine.LoadSceneNow(0));
    // Lets the Good scene finish waking, so that its own entries are in the log before the log is
    // cleared. Whatever is written later then points to a disturbance.
    host->Step();
    ProbeLog().clear();

    // Through the scene manager's path: the load fails, is logged, and the old scene goes on.
    EXPECT_FALSE(engine.LoadSceneNow(1));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Good");
    EXPECT_EQ(engine.ActiveScene()->ObjectCount(), 1u);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(ProbeLog().empty()) << "the old scene was disturbed: " << ProbeLog().front();
    // Exactly one entry: a failure must not be reported by several layers in turn.
    EXPECT_EQ(host->Logs().Count(LogLevel::Error, "failed to load"), 1);

    // Directly: the error's parts, and nothing of the bad file left in the scene.
    try {
        Data::BuildScene("Bad");
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below is not involved.
        FAIL() << "expected a DataLoadError";
    } catch (const DataLoadError& e) {
        // The file is the one that holds the mistake, not always the scene. A bad value inside
        // BadCoin is reported against templates/BadCoin.json, while a bad override of Coin is
        // reported against the scene, where the override is written.
        EXPECT_EQ(e.File(), c.file) << e.what();
        // Object names are joined with slashes from the root, as in Car/Body. A template that
        // cannot be found has no name yet, so the error stays with the object around it, and a
        // duplicate id is charged to the second object that uses it.
        EXPECT_EQ(e.ObjectPath(), c.objectPath) << e.what();
        EXPECT_EQ(e.Component(), c.component) << e.what();
        // The field is a path too: tuning.hi for a nested record, steps[1] for a list element and
        // onArrive[0].argument for part of an event call.
        EXPECT_EQ(e.Field(), c.field) << e.what();
        EXPECT_NE(e.Problem().find(c.problem), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos);
    }
    // Car is created before the fault in its child's component is found, so objects already built
    // have to be taken away again to get back to 1.
    EXPECT_EQ(engine.ActiveScene()->ObjectCount(), 1u);
    // One more frame gives work put off until later, such as a delayed destroy, the chance to show
    // itself in the log.
    host->Step();
    EXPECT_TRUE(ProbeLog().empty());
}

const char* kBad = "scenes/Bad.json";

// Rows go from wrong types and values through references, events and ranges to JSON syntax,
// templates and overrides. Numbers are chosen to cross a limit clearly: gear 0 lies below [1, 10],
// 5000000000 exceeds the 32-bit maximum of 2147483647, and 60000 nested brackets far exceed the
// 512 levels allowed, so the parser must stop by count before its stack runs out. Mistakes found
// while parsing carry their location in the problem text, because no object exists yet. The lambda
// at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneErrors,
    ::testing::Values(
        SceneErrorCase{"UnknownComponentType",
                       R"({"objects": [{"name": "Car", "children": [{"name": "Body", "components": [{"type": "Nope"}]}]}]})",
                       kBad, "Car/Body", "Nope", "", "unknown component type 'Nope'"},
        SceneErrorCase{"RecordTypeAsComponent", R"({"objects": [{"name": "Car", "components": [{"type": "TestLeague"}]}]})",
                       kBad, "Car", "TestLeague", "", "unknown component type"},
        SceneErrorCase{"UnknownField", MoverScene(R"({"sped": 1})"), kBad, "Car/Body", "Mover", "sped", "unknown field of Mover"},
        SceneErrorCase{"UnknownNestedField", MoverScene(R"({"tuning": {"hi": 1}})"), kBad, "Car/Body", "Mover", "tuning.hi", "unknown field of Tuning"},
        SceneErrorCase{"WrongJsonType", MoverScene(R"({"speed": "fast"})"), kBad, "Car/Body", "Mover", "speed", "expected a number"},
        SceneErrorCase{"WrongJsonTypeForBool", MoverScene(R"({"on": 1})"), kBad, "Car/Body", "Mover", "on", "expected true or false"},
        SceneErrorCase{"WrongJsonTypeForVector", MoverScene(R"({"offset": [1, 2]})"), kBad, "Car/Body", "Mover", "offset", "3 numbers"},
        SceneErrorCase{"DanglingObjectReference", MoverScene(R"({"target": "nobody"})"), kBad, "Car/Body", "Mover", "target", "dangling reference"},
        SceneErrorCase{"ComponentReferenceToObjectWithout", MoverScene(R"({"marker": "car"})"), kBad, "Car/Body", "Mover", "marker", "has no component of type Marker"},
        SceneErrorCase{"ObjectReferenceToComponent", MoverScene(R"({"target": "flag"})"), kBad, "Car/Body", "Mover", "target", "is a component"},
        SceneErrorCase{"DanglingEventTarget", MoverScene(R"({"onArrive": [{"target": "nobody", "method": "Hit"}]})"), kBad, "Car/Body", "Mover", "onArrive[0].target", "dangling reference"},
        SceneErrorCase{"UnknownEventMethod", MoverScene(R"({"onArrive": [{"target": "m", "method": "Fly"}]})"), kBad, "Car/Body", "Mover", "onArrive[0].method", "has no method 'Fly'"},
        SceneErrorCase{"EventArgumentMissing", MoverScene(R"({"onArrive": [{"target": "m", "method": "SetGear"}]})"), kBad, "Car/Body", "Mover", "onArrive[0].argument", "'SetGear' takes an int"},
        SceneErrorCase{"EventArgumentOfTheWrongType", MoverScene(R"({"onArrive": [{"target": "m", "method": "SetOn", "argument": 1}]})"), kBad, "Car/Body", "Mover", "onArrive[0].argument", "expected true or false"},
        SceneErrorCase{"EventArgumentToAParameterlessMethod", MoverScene(R"({"onArrive": [{"target": "m", "method": "Hit", "argument": 3}]})"), kBad, "Car/Body", "Mover", "onArrive[0].argument", "'Hit' takes no argument"},
        SceneErrorCase{"EventArgumentComponentMissing", MoverScene(R"({"onArrive": [{"target": "m", "method": "Mark", "argument": "car"}]})"), kBad, "Car/Body", "Mover", "onArrive[0].argument", "has no component of type Marker"},
        SceneErrorCase{"EventArgumentDangling", MoverScene(R"({"onArrive": [{"target": "m", "method": "Follow", "argument": "nobody"}]})"), kBad, "Car/Body", "Mover", "onArrive[0].argument", "dangling reference"},
        SceneErrorCase{"UnknownObjectMethod", MoverScene(R"({"onArrive": [{"target": "car", "method": "Explode"}]})"), kBad, "Car/Body", "Mover", "onArrive[0].method", "has no method 'Explode' (objects have: SetActive"},
        SceneErrorCase{"DanglingRecordReference", MoverScene(R"({"league": "Leagues/None"})"), kBad, "Car/Body", "Mover", "league", "dangling reference"},
        SceneErrorCase{"UnknownEnumName", MoverScene(R"({"mode": "Fly"})"), kBad, "Car/Body", "Mover", "mode", "unknown member 'Fly' of enum Mode"},
        SceneErrorCase{"OutOfRange", MoverScene(R"({"speed": 500})"), kBad, "Car/Body", "Mover", "speed", "500 is outside the editor range [0, 100]"},
        SceneErrorCase{"OutOfRangeBelow", MoverScene(R"({"gear": 0})"), kBad, "Car/Body", "Mover", "gear", "outside the editor range [1, 10]"},
        SceneErrorCase{"OutOfRangeListElement", MoverScene(R"({"steps": [1, 200]})"), kBad, "Car/Body", "Mover", "steps[1]", "outside"},
        SceneErrorCase{"IntegerTooLargeForItsType", MoverScene(R"({"cell": [1, 5000000000]})"), kBad, "Car/Body", "Mover", "cell", "32-bit"},
        SceneErrorCase{"FixedArrayOfWrongSize", MoverScene(R"({"weights": [1]})"), kBad, "Car/Body", "Mover", "weights", "exactly 3"},
        SceneErrorCase{"MalformedJson", R"({"objects": [{"name": "Car",)", kBad, "", "", "", "malformed JSON"},
        SceneErrorCase{"NotAScene", R"([1, 2, 3])", kBad, "", "", "", "expected a scene"},
        SceneErrorCase{"NestedTooDeeply", "{\"objects\": " + std::string(60000, '[') + std::string(60000, ']') + "}", kBad, "", "", "", "nested more than 512 levels deep"},
        SceneErrorCase{"DuplicateKey", MoverScene(R"({"speed": 1, "speed": 2})"), kBad, "", "", "", "duplicate key 'speed' in objects[0].children[0].components[1].fields"},
        SceneErrorCase{"UnknownObjectKey", R"({"objects": [{"name": "Car", "colour": 1}]})", kBad, "", "", "colour", "unknown key of an object"},
        SceneErrorCase{"LayerOutOfRange", R"({"objects": [{"name": "Car", "layer": 40}]})", kBad, "Car", "", "layer", "outside"},
        SceneErrorCase{"DuplicateId", R"({"objects": [{"id": "a", "name": "A"}, {"id": "a", "name": "B"}]})", kBad, "B", "", "id", "duplicate id 'a'"},
        SceneErrorCase{"TemplatePathEscapes", R"({"objects": [{"name": "Car", "children": [{"template": "../../secret"}]}]})", kBad, "Car", "", "template", "'..'"},
        SceneErrorCase{"TemplatePathAbsolute", R"({"objects": [{"template": "/tmp/secret"}]})", kBad, "", "", "template", "absolute"},
        SceneErrorCase{"MissingTemplate", R"({"objects": [{"template": "Nothing"}]})", kBad, "", "", "template", "there is no template 'Nothing'"},
        SceneErrorCase{"TemplateIncludingItself", R"({"objects": [{"name": "Car", "children": [{"template": "Loop"}]}]})", "templates/Loop.json", "Car/Loop", "", "template", "includes itself"},
        SceneErrorCase{"BadValueInsideATemplate", R"({"objects": [{"template": "BadCoin"}]})", "templates/BadCoin.json", "BadCoin", "Mover", "speed", "outside"},
        SceneErrorCase{"OverrideOfUnknownField", R"({"objects": [{"template": "Coin", "overrides": {".": {"Marker": {"valu": 1}}}}]})", kBad, "Coin", "Marker", "valu", "unknown field"},
        SceneErrorCase{"OverrideOfMissingComponent", R"({"objects": [{"template": "Coin", "overrides": {".": {"Mover": {}}}}]})", kBad, "Coin", "Mover", "", "no Mover to override"},
        SceneErrorCase{"OverrideOfMissingObject", R"({"objects": [{"template": "Coin", "overrides": {"Wheel": {"Marker": {}}}}]})", kBad, "Coin/Wheel", "", "overrides", "no object 'Wheel'"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace Platform::DataTesting

namespace Platform::DataTesting {
namespace {

// A folder can bear the name of a data file, so finding that the path exists is not enough.
// Scenes, templates and resources must each give the same clear message instead of a read or parse
// error.
TEST_F(DataTest, ADirectoryWhereADataFileIsExpectedIsNotAFile) {
    // Creates folders whose names end in .json at the three places where the loaders look for
    // "Hall".
    for (const char* folder : {"scenes/Hall.json", "templates/Hall.json", "resources/Hall.json"})
        std::filesystem::create_directories(dir / folder);
    // Turns a load into text that can be compared: the message of a DataLoadError, or "loaded"
    // when nothing was thrown. An exception of another type passes through and fails the test, so
    // the error's type is checked as well.
    auto problemOf = [](auto&& load) -> std::string {
        try {
            load();
        } catch (const DataLoadError& e) {
            return e.what();
        }
        return "loaded";
    };
    // The whole message is compared here, unlike in the table above, so nothing may be added
    // before or after it.
    EXPECT_EQ(problemOf([] { Data::BuildScene("Hall"); }), "scenes/Hall.json: not a file: it is a directory");
    EXPECT_EQ(problemOf([] { Instantiate("Hall"); }), "templates/Hall.json: not a file: it is a directory");
    // A resource is loaded as a given type, so the type is passed along, although the load stops
    // at the folder before the type could matter to the expected message.
    EXPECT_EQ(problemOf([] { Resources::LoadOrThrow("Hall", *TypeRegistry::Global().TypeOf<TestSettings>()); }),
              "resources/Hall.json: not a file: it is a directory");
}

}  // namespace
}  // namespace Platform::DataTesting
