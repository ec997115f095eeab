// Scene and template files: nested objects, template instances with overrides, references inside the
// file and to settings records, saving back, and templates instantiated at run time.
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>

#include "platform/data/Data.h"
#include "tests/platform/data/DataTestSupport.h"

namespace Platform::DataTesting {
namespace {

// Six top-level objects, an order the save tests index into. The car refers to "finish" and "flag"
// before they appear, so references cannot be resolved while reading from top to bottom. Ids
// inside an instance are reached through the instance's id, as in "coin1/sparkle" or, two levels
// down, "pile/low/sparkle". In "overrides", "." is the instance's root and "Shine" a child by
// name.
const char* kGarage = R"({
  "objects": [
    {
      "id": "car", "name": "Car", "tag": "Player", "layer": 3,
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [
        {"type": "Mover", "id": "carMover", "fields": {
          "speed": 12.5, "gear": 3, "on": false, "label": "player", "mode": "Drift",
          "offset": [0, 1, -2], "turn": [0, 45, 0], "color": "#FF8000", "delay": {"min": 0.5, "max": 1.5},
          "cell": [2, -3], "extra": [1, 2, 3, 4], "steps": [1, 2, 3], "weights": [0.5, 0.25, 0.25],
          "curve": [[0, 0], {"time": 1, "value": 2}],
          "target": "finish", "marker": "flag", "league": "Leagues/Gold",
          "onArrive": [{"target": "finishMover", "method": "Hit"}, {"target": "finish", "component": "Mover", "method": "Hit"}],
          "tuning": {"high": 7500}
        }}
      ],
      "children": [
        {"name": "Body", "children": [{"name": "Wheel", "components": [{"type": "Marker", "fields": {"value": 4}}]}]}
      ]
    },
    {"id": "finish", "name": "Finish", "active": false, "components": [
      {"type": "Mover", "id": "finishMover", "enabled": false},
      {"type": "Marker", "id": "flag", "fields": {"value": 7}}
    ]},
    {"template": "Coin", "id": "coin1", "name": "Coin 1", "position": [5, 0, 0],
     "overrides": {".": {"Marker": {"value": 10}}, "Shine": {"Mover": {"speed": 50, "target": "car"}}}},
    {"template": "Coin", "id": "coin2"},
    {"template": "CoinPile", "id": "pile", "children": [{"name": "Extra"}]},
    {"name": "Watcher", "components": [{"type": "Mover", "fields": {"marker": "coin1/sparkle", "target": "pile/low/sparkle"}}]}
  ]
})";

// The child has the id "sparkle" but the name "Shine": references use the id, while Find in the
// tests goes by name. Its Mover refers to a marker of the same template, which shows whether
// instances get mixed up.
const char* kCoin = R"({
  "name": "Coin",
  "components": [{"type": "Marker", "fields": {"value": 1}}],
  "children": [
    {"id": "sparkle", "name": "Shine", "components": [
      {"type": "Marker", "id": "sparkleMarker", "fields": {"value": 100}},
      {"type": "Mover", "fields": {"marker": "sparkleMarker", "gear": 2}}
    ]}
  ]
})";

// A template made of template instances.
const char* kCoinPile = R"({
  "name": "Pile",
  "children": [
    {"template": "Coin", "id": "low", "overrides": {".": {"Marker": {"value": 2}}}},
    {"template": "Coin", "id": "high", "position": [0, 1, 0]}
  ]
})";

// Adds the files that the Garage scene needs: both templates, and the record its car names as
// league, without which that reference would dangle.
class SceneFilesTest : public DataTest {
protected:
    void SetUp() override {
        // The base comes first, because Write needs the directory it creates.
        DataTest::SetUp();
        Write("scenes/Garage.json", kGarage);
        Write("templates/Coin.json", kCoin);
        Write("templates/CoinPile.json", kCoinPile);
        Write("resources/Leagues/Gold.json", R"({"type": "TestLeague", "fields": {"title": "Gold", "tier": 3}})");
    }
    // Finds an object by a path of names. The first part is matched against the scene's roots,
    // where the first match wins, and the rest is left to Transform::Find: "Car/Body/Wheel" looks
    // for the root "Car", then for "Body/Wheel" below it. Returns null when a part is missing.
    SceneObject* Find(const std::string& path) {
        auto slash = path.find('/');
        SceneObject* root = nullptr;
        for (Transform* t : host->GetEngine().ActiveScene()->RootTransforms())
            if (t->GetSceneObject()->Name() == path.substr(0, slash)) {
                root = t->GetSceneObject();
                break;
            }
        // A path without a slash ends here. Going on would wrap npos + 1 round to 0 and search for
        // the whole path below the root.
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        return t ? t->GetSceneObject() : nullptr;
    }
};

// Nearly every field kind of Mover is given a value unlike its default, so a field that was
// silently skipped would show.
TEST_F(SceneFilesTest, ASceneFileBuildsNestedObjectsWithTheirPlacementAndFields) {
    Data::BuildScene("Garage");
    SceneObject* car = Find("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag, "Player");
    EXPECT_EQ(car->layer, 3);
    EXPECT_EQ(car->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    // The angle has been through a quaternion, hence the tolerance.
    EXPECT_NEAR(car->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(car->GetTransform().LocalScale(), Vector3(2, 2, 2));
    ASSERT_NE(Find("Car/Body/Wheel"), nullptr);
    EXPECT_EQ(Find("Car/Body/Wheel")->GetComponent<Marker>()->value, 4);

    auto* m = car->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 12.5f);
    EXPECT_EQ(m->gear, 3);
    EXPECT_FALSE(m->on);
    EXPECT_EQ(m->label, "player");
    EXPECT_EQ(m->mode, Mode::Drift);
    EXPECT_EQ(m->offset, Vector3(0, 1, -2));
    EXPECT_NEAR(Quat::EulerAngles(m->turn).y, 45.0f, 1e-3f);
    // The green byte of #FF8000 is hexadecimal 80, which is 128 of 255. The colour has no alpha
    // digits, so alpha is 1.
    EXPECT_FLOAT_EQ(m->color.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(m->color.a, 1.0f);
    EXPECT_EQ(m->delay, Vector2(0.5f, 1.5f));
    EXPECT_EQ(m->cell, Vector2Int(2, -3));
    EXPECT_EQ(m->extra, Vector4(1, 2, 3, 4));
    EXPECT_EQ(m->steps, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(m->weights[1], 0.25f);
    ASSERT_EQ(m->curve.Length(), 2u);
    // The two keys are written in different forms, [0, 0] as an array and the second as an object
    // with time 1 and value 2; both must be read.
    EXPECT_FLOAT_EQ(m->curve.Evaluate(1), 2.0f);
    // Fields not in the file keep the constructor's values, in nested records too.
    EXPECT_EQ(m->tuning.high, 7500);
    EXPECT_EQ(m->tuning.low, 4500);
    EXPECT_FLOAT_EQ(m->tuning.ratio, 1.5f);
}

// Covers the three kinds of reference: an object by id, a component by id and a settings record by
// path.
TEST_F(SceneFilesTest, ReferencesPointToObjectsComponentsAndRecordsOfTheFile) {
    Data::BuildScene("Garage");
    auto* m = Find("Car")->GetComponent<Mover>();
    SceneObject* finish = Find("Finish");
    EXPECT_EQ(m->target.Get(), finish);
    EXPECT_EQ(m->marker.Get(), finish->GetComponent<Marker>());
    ASSERT_NE(m->league, nullptr);
    EXPECT_EQ(m->league->title, "Gold");
    // The component shares the cached record; a copy with equal fields would fail this.
    EXPECT_EQ(m->league, Resources::Load<TestLeague>("Leagues/Gold"));
    // The event list calls its targets even on an inactive object with a disabled component.
    m->onArrive.Invoke();
    // Both calls reach the same Mover, one by the component's id and the other by its object's id
    // plus the component type, so it is hit twice.
    EXPECT_EQ(finish->GetComponent<Mover>()->hits, 2);
    EXPECT_FALSE(finish->ActiveSelf());
    EXPECT_FALSE(finish->GetComponent<Mover>()->Enabled());
}

// Two instances of one template are compared, so that an override or a reference leaking from one
// into the other is noticed.
TEST_F(SceneFilesTest, TemplateInstancesTakeTheirOverridesAndKeepTheirOwnReferences) {
    Data::BuildScene("Garage");
    SceneObject* coin1 = Find("Coin 1");
    // The second instance gives no name and keeps the template's "Coin"; the first was renamed to
    // "Coin 1", so the two do not clash.
    SceneObject* coin2 = Find("Coin");
    ASSERT_NE(coin1, nullptr);
    ASSERT_NE(coin2, nullptr);
    EXPECT_EQ(coin1->GetTransform().LocalPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(coin1->GetComponent<Marker>()->value, 10);
    EXPECT_EQ(coin2->GetComponent<Marker>()->value, 1);
    auto* shine1 = Find("Coin 1/Shine")->GetComponent<Mover>();
    auto* shine2 = coin2->GetTransform().Find("Shine")->GetSceneObject()->GetComponent<Mover>();
    EXPECT_FLOAT_EQ(shine1->speed, 50.0f);
    EXPECT_EQ(shine1->gear, 2);  // the template's value stays where the override says nothing
    // An override belongs to the scene, so its reference can leave the template and reach the car.
    EXPECT_EQ(shine1->target.Get(), Find("Car"));
    // Neither the template nor this instance sets speed, so it stays at Mover's default of 2.5 and
    // not the 50 given to the other coin.
    EXPECT_FLOAT_EQ(shine2->speed, 2.5f);
    // A reference inside the template points into the same instance.
    EXPECT_EQ(shine1->marker.Get(), Find("Coin 1/Shine")->GetComponent<Marker>());
    EXPECT_EQ(shine2->marker.Get(), shine2->GetComponent<Marker>());
    EXPECT_NE(shine1->marker.Get(), shine2->marker.Get());
}

// Checks a template built from other templates, and ids that pass through more than one instance.
TEST_F(SceneFilesTest, NestedTemplatesAndInstanceChildrenAreBuiltAndReachableByQualifiedIds) {
    Data::BuildScene("Garage");
    SceneObject* pile = Find("Pile");
    ASSERT_NE(pile, nullptr);
    // Two children come from the template, "low" and "high"; the third, "Extra", is added by the
    // scene after them.
    ASSERT_EQ(pile->GetTransform().ChildCount(), 3);
    SceneObject* low = pile->GetTransform().GetChild(0)->GetSceneObject();
    EXPECT_EQ(low->GetComponent<Marker>()->value, 2);
    // "high" has no override, so it keeps the coin's own value of 1 next to the 2 of "low".
    EXPECT_EQ(pile->GetTransform().GetChild(1)->GetSceneObject()->GetComponent<Marker>()->value, 1);
    EXPECT_EQ(pile->GetTransform().GetChild(2)->GetSceneObject()->Name(), "Extra");
    auto* watcher = Find("Watcher")->GetComponent<Mover>();
    EXPECT_EQ(watcher->marker.Get(), Find("Coin 1/Shine")->GetComponent<Marker>());
    // "pile/low/sparkle" is a path of ids; the object it leads to is the one named "Shine".
    EXPECT_EQ(watcher->target.Get(), low->GetTransform().Find("Shine")->GetSceneObject());
}

// Start waits for the first Step, while Awake and OnEnable have already run when BuildScene
// returns. The inactive B logs nothing until it is activated.
TEST_F(SceneFilesTest, ObjectsOfALoadedSceneAreAwokenTogetherExceptInactiveOnes) {
    Write("scenes/Probes.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "fields": {"label": "A"}}]},
        {"name": "B", "active": false, "components": [{"type": "Probe", "fields": {"label": "B"}}]}]})");
    Data::BuildScene("Probes");
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    host->Step();
    EXPECT_EQ(ProbeLog().back(), "A.Start");
    // Passing true includes the inactive B. The test relies on the order of the file, with B
    // second.
    std::vector<Probe*> all = FindObjectsOfType<Probe>(true);
    ASSERT_EQ(all.size(), 2u);
    all[1]->GetSceneObject()->SetActive(true);
    // No Step comes between, so B's callbacks run inside SetActive itself.
    EXPECT_EQ(ProbeLog().back(), "B.OnEnable");
}

// The two texts are compared with each other, not with the authored file, because saving writes
// templates out in full and may add ids. The later checks guard against a save that is stable but
// has lost something.
TEST_F(SceneFilesTest, LoadThenSaveGivesEquivalentDataThatSavesTheSameAgain) {
    Data::BuildScene("Garage");
    std::string first = Data::SceneToText(*host->GetEngine().ActiveScene());

    // The first scene goes away with its host, so what Find returns below can come only from the
    // saved text.
    host.reset();
    host = std::make_unique<Testing::TestHost>();
    Data::BuildSceneFromText(first, "first save");
    std::string second = Data::SceneToText(*host->GetEngine().ActiveScene());
    EXPECT_EQ(first, second);

    // The re-saved file carries the same values and references, with templates written out.
    auto* m = Find("Car")->GetComponent<Mover>();
    EXPECT_FLOAT_EQ(m->speed, 12.5f);
    EXPECT_EQ(m->mode, Mode::Drift);
    EXPECT_NEAR(Quat::EulerAngles(m->turn).y, 45.0f, 1e-3f);
    EXPECT_EQ(m->target.Get(), Find("Finish"));
    EXPECT_EQ(m->marker.Get(), Find("Finish")->GetComponent<Marker>());
    EXPECT_EQ(m->league, Resources::Load<TestLeague>("Leagues/Gold"));
    EXPECT_EQ(m->onArrive.Calls().size(), 2u);
    EXPECT_EQ(Find("Coin 1")->GetComponent<Marker>()->value, 10);
    EXPECT_EQ(Find("Coin 1/Shine")->GetComponent<Mover>()->target.Get(), Find("Car"));
    EXPECT_FALSE(Find("Finish")->ActiveSelf());
    EXPECT_FALSE(Find("Finish")->GetComponent<Mover>()->Enabled());

    auto doc = nlohmann::json::parse(first);
    EXPECT_EQ(doc["objects"].size(), 6u);
    EXPECT_EQ(doc["objects"][0]["id"], "car");
    // Saved by name, even though a number would load as well.
    EXPECT_EQ(doc["objects"][0]["components"][0]["fields"]["mode"], "Drift");
    EXPECT_EQ(doc["objects"][0]["components"][0]["fields"]["league"], "Leagues/Gold");
    // Ids written by the author survive the save, so references stay readable.
    EXPECT_EQ(doc["objects"][0]["components"][0]["fields"]["target"], "finish");
    // Index 2 is "Coin 1", an instance in the source that is now an ordinary object.
    EXPECT_FALSE(doc["objects"][2].contains("template"));
}

// One call for each kind of argument: integer, float, bool, string, object, component and record,
// then a call on an object itself and one without an argument. The method's parameter decides how
// a string is read: "door" is an object for Follow but a marker for Mark.
TEST_F(SceneFilesTest, EventListCallsPassTheArgumentSetInDataAndSaveItBack) {
    const char* scene = R"({"objects": [
      {"id": "door", "name": "Door", "components": [{"type": "Marker", "id": "doorMark", "fields": {"value": 2}}]},
      {"name": "Switch", "components": [{"type": "Mover", "id": "m", "fields": {"onArrive": [
        {"target": "m", "method": "SetGear", "argument": 7},
        {"target": "m", "method": "SetSpeed", "argument": 2.5},
        {"target": "m", "method": "SetOn", "argument": false},
        {"target": "m", "method": "SetLabel", "argument": "open"},
        {"target": "m", "method": "Follow", "argument": "door"},
        {"target": "m", "method": "Mark", "argument": "door"},
        {"target": "m", "method": "Join", "argument": "Leagues/Gold"},
        {"target": "door", "method": "SetActive", "argument": false},
        {"target": "m", "method": "Hit"}]}}]}]})";
    Data::BuildSceneFromText(scene, "switch scene");
    auto* m = Find("Switch")->GetComponent<Mover>();
    m->onArrive.Invoke();
    EXPECT_EQ(m->gear, 7);
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    EXPECT_FALSE(m->on);
    EXPECT_EQ(m->label, "open");
    EXPECT_EQ(m->target.Get(), Find("Door"));
    // An object given to a method taking a component passes that object's component.
    EXPECT_EQ(m->marker.Get(), Find("Door")->GetComponent<Marker>());
    EXPECT_EQ(m->league, Resources::Load<TestLeague>("Leagues/Gold"));
    // SetActive belongs to the object and not to one of its components, so that call names no
    // component.
    EXPECT_FALSE(Find("Door")->ActiveSelf());
    EXPECT_EQ(m->hits, 1);

    // Saved, the calls keep their arguments; loaded again they save the same text.
    std::string first = Data::SceneToText(*host->GetEngine().ActiveScene());
    auto doc = nlohmann::json::parse(first);
    const auto& calls = doc["objects"][1]["components"][0]["fields"]["onArrive"];
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0]["argument"], 7);
    EXPECT_EQ(calls[3]["argument"], "open");
    EXPECT_EQ(calls[4]["argument"], "door");
    // The source said "door", but Mark received that object's Marker, so the save names the
    // component by its own id.
    EXPECT_EQ(calls[5]["argument"], "doorMark");
    EXPECT_EQ(calls[6]["argument"], "Leagues/Gold");
    // The absent key is what marks a call on the object itself.
    EXPECT_FALSE(calls[7].contains("component"));
    EXPECT_FALSE(calls[8].contains("argument"));
    host.reset();
    host = std::make_unique<Testing::TestHost>();
    Data::BuildSceneFromText(first, "first save");
    EXPECT_EQ(Data::SceneToText(*host->GetEngine().ActiveScene()), first);
}

// A call that does not fit is left out by itself, and the calls after it still run.
TEST_F(SceneFilesTest, ACallWhoseArgumentDoesNotMatchItsMethodIsSkippedWithAnError) {
    SceneObject* o = host->CreateObject("Switch");
    auto* m = o->AddComponent<Mover>();
    // C++ would turn true into 1 for an int parameter; the event list compares types and refuses.
    m->onArrive.AddCall(m, "SetGear", EventArgument::Of(true));
    m->onArrive.AddCall(m, "SetGear", EventArgument::Of(4));
    m->onArrive.AddObjectCall(o, "SetActive", EventArgument::Of(3));
    m->onArrive.Invoke();
    // The value 4 comes from the second call, which shows that the refused one before it did not
    // end the list.
    EXPECT_EQ(m->gear, 4);
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_EQ(host->Logs().Count(LogLevel::Error, "takes int, the call passes bool"), 1);
    EXPECT_EQ(host->Logs().Count(LogLevel::Error, "has no object method SetActive(int)"), 1);
}

// Angles worked out from a quaternion need not be the ones written: 400 degrees would come back as
// 40, and pitches near 90 are sensitive to rounding. The authored numbers therefore have to be
// kept beside the rotation.
TEST_F(SceneFilesTest, RotationsKeepTheirAuthoredAnglesSoLoadAndSaveIsAFixedPoint) {
    for (const char* angles : {"[86, 20, 30]", "[89.9, -45, 12.5]", "[0, 400, 0]", "[-90, 0, 0]", "[45.123, -170.5, 359]"}) {
        SCOPED_TRACE(angles);
        // The same angles go into the object's rotation and into a Quaternion field, since both
        // must keep them.
        std::string scene = std::string(R"({"objects": [{"name": "Car", "rotation": )") + angles +
                            R"(, "components": [{"type": "Mover", "fields": {"turn": )" + angles + "}}]}]}";
        host = std::make_unique<Testing::TestHost>();
        Data::BuildSceneFromText(scene, "authored");
        std::string first = Data::SceneToText(*host->GetEngine().ActiveScene());
        auto doc = nlohmann::json::parse(first);
        // Compares parsed values, so spacing and number layout in the text do not matter.
        EXPECT_EQ(doc["objects"][0]["rotation"], nlohmann::json::parse(angles));
        EXPECT_EQ(doc["objects"][0]["components"][0]["fields"]["turn"], nlohmann::json::parse(angles));
        // A single load and save could hide a tiny change that adds up, so the saved text is
        // reloaded several times.
        for (int round = 0; round < 3; ++round) {
            host = std::make_unique<Testing::TestHost>();
            Data::BuildSceneFromText(first, "saved");
            EXPECT_EQ(Data::SceneToText(*host->GetEngine().ActiveScene()), first) << "round " << round;
        }
    }
    // A rotation made in code saves as computed angles, which then stay as they are.
    host = std::make_unique<Testing::TestHost>();
    // This rotation has no authored angles, so the first save must compute them. Once in the text
    // they count as authored, and the next save must repeat them.
    host->CreateObject("Spun")->GetTransform().SetLocalRotation(Quat::Euler(86.00003f, 20.00001f, 29.99998f));
    std::string first = Data::SceneToText(*host->GetEngine().ActiveScene());
    host = std::make_unique<Testing::TestHost>();
    Data::BuildSceneFromText(first, "computed");
    EXPECT_EQ(Data::SceneToText(*host->GetEngine().ActiveScene()), first);
}

// The name passed to SaveScene is relative to scenes, and its missing "Copies" folder is created.
TEST_F(SceneFilesTest, SaveSceneWritesAFileThatLoadsBack) {
    Data::BuildScene("Garage");
    Data::SaveScene(*host->GetEngine().ActiveScene(), "Copies/Garage");
    EXPECT_TRUE(std::filesystem::exists(dir / "scenes/Copies/Garage.json"));
    host.reset();
    host = std::make_unique<Testing::TestHost>();
    Data::BuildScene("Copies/Garage");
    EXPECT_EQ(Find("Car/Body/Wheel")->GetComponent<Marker>()->value, 4);
    EXPECT_THROW(Data::SaveScene(*host->GetEngine().ActiveScene(), "../Outside"), DataLoadError);
    // From scenes, "../Outside" would land directly in the data directory, so that is where a
    // stray file would be.
    EXPECT_FALSE(std::filesystem::exists(dir / "Outside.json"));
}

// Objects made in code have no authored id. The save must give the target one and use the same one
// in the follower's reference, or the text would not load back.
TEST_F(SceneFilesTest, ReferencesToObjectsMadeInCodeAreSavedWithFreshIds) {
    SceneObject* a = host->CreateObject("Target");
    SceneObject* b = host->CreateObject("Follower");
    b->AddComponent<Mover>()->target = a;
    std::string text = Data::SceneToText(*host->GetEngine().ActiveScene());
    host.reset();
    host = std::make_unique<Testing::TestHost>();
    Data::BuildSceneFromText(text, "code scene");
    EXPECT_EQ(Find("Follower")->GetComponent<Mover>()->target.Get(), Find("Target"));
}

// The whole template is built before Start runs on a part of it, so a Start can rely on the other
// objects being awake.
TEST_F(SceneFilesTest, ATemplateInstantiatedAtRunTimeIsPlacedAndAwokenWholeBeforeAnyStart) {
    Write("templates/ProbePair.json", R"({"name": "Pair", "position": [0, 0, 1],
        "components": [{"type": "Probe", "fields": {"label": "root"}}],
        "children": [{"name": "Child", "position": [1, 0, 0], "components": [{"type": "Probe", "fields": {"label": "child"}}]}]})");
    SceneObject* holder = host->CreateObject("Holder");
    holder->GetTransform().SetPosition({10, 0, 0});
    // The position is in world space and replaces the template's own: although the holder stands
    // at x = 10, the pair is expected at x = 0.
    SceneObject* pair = Instantiate("ProbePair", &holder->GetTransform(), Vector3(0, 5, 0), Quat::Euler(0, 90, 0));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->GetTransform().Parent(), &holder->GetTransform());
    EXPECT_NEAR(pair->GetTransform().Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(pair->GetTransform().Position().x, 0.0f, 1e-4f);
    // The child keeps its local offset under the turned root.
    Vector3 child = pair->GetTransform().GetChild(0)->Position();
    // A turn of 90 degrees about y takes the child's offset (1, 0, 0) to (0, 0, -1). The root is
    // at z = 0, so the child ends up at -1.
    EXPECT_NEAR(child.z, -1.0f, 1e-4f);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    host->Step();
    // Four entries from placing the template plus one Start for each of the two probes.
    EXPECT_EQ(ProbeLog().size(), 6u);
    EXPECT_EQ(ProbeLog()[4], "root.Start");
    EXPECT_EQ(ProbeLog()[5], "child.Start");
}

// A template kept from an earlier placing may be used again only while its file is unchanged.
TEST_F(SceneFilesTest, ATemplatePlacedAgainIsReadOnceUntilItsFileChanges) {
    Write("templates/Note.json", R"({"name": "Old"})");
    EXPECT_EQ(Instantiate("Note")->Name(), "Old");
    EXPECT_EQ(Instantiate("Note")->Name(), "Old");
    // Edited (same size, a later time) and then grown: each edit is seen at the next placing.
    Write("templates/Note.json", R"({"name": "New"})");
    // "Old" and "New" have the same length, and two quick writes can share a timestamp, so the
    // time is moved on by hand to make the edit detectable.
    std::filesystem::last_write_time(dir / "templates/Note.json",
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(2));
    EXPECT_EQ(Instantiate("Note")->Name(), "New");
    // This write may carry an earlier time than the one set above, so a check for newer files
    // alone could miss it; the size differs as well.
    Write("templates/Note.json", R"({"name": "Newer"})");
    EXPECT_EQ(Instantiate("Note")->Name(), "Newer");
    std::filesystem::remove(dir / "templates/Note.json");
    // A kept copy must not stand in for a file that has been removed.
    EXPECT_THROW(Instantiate("Note"), DataLoadError) << "a template deleted since is gone";
}

// The bad value, a speed of -1 outside [0, 100], sits in a child, so the failure concerns an
// object below the root and the root must not remain either.
TEST_F(SceneFilesTest, ABadTemplateAtRunTimeThrowsAndLeavesNothingBehind) {
    Write("templates/Broken.json", R"({"name": "Broken", "children": [{"name": "Child", "components": [{"type": "Mover", "fields": {"speed": -1}}]}]})");
    std::size_t before = host->GetEngine().ActiveScene()->ObjectCount();
    EXPECT_THROW(Instantiate("Broken"), DataLoadError);
    EXPECT_THROW(Instantiate("Missing"), DataLoadError);
    // This file exists, as does the coin template named in the next check, so the refusal comes
    // from the path and not from a missing file.
    EXPECT_THROW(Instantiate("../scenes/Garage"), DataLoadError);
    EXPECT_THROW(Data::BuildScene("../templates/Coin"), DataLoadError);
    EXPECT_THROW(Data::BuildScene("/etc/hosts"), DataLoadError);
    // The count would also reveal a leftover child, which the search for "Broken" by name would
    // not.
    EXPECT_EQ(host->GetEngine().ActiveScene()->ObjectCount(), before);
    EXPECT_EQ(host->GetEngine().FindObject("Broken"), nullptr);
}

// Here the override names the child by its id, "sparkle", where the Garage scene uses its name,
// "Shine"; both forms must work.
TEST_F(SceneFilesTest, InstantiatedTemplatesCanBeInstantiatedFromTextWithOverridesOfNestedInstances) {
    SceneObject* o = InstantiateFromText(R"({"template": "Coin", "overrides": {"sparkle": {"Marker": {"value": 5}}}})", "inline");
    // The template gives this marker 100, so 5 can come only from the override.
    EXPECT_EQ(o->GetTransform().Find("Shine")->GetSceneObject()->GetComponent<Marker>()->value, 5);
}

}  // namespace
}  // namespace Platform::DataTesting
