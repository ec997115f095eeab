// Settings records: loaded by type name or path, cached for the process, absent when missing.
#include "platform/data/Resources.h"

#include "tests/platform/data/DataTestSupport.h"

namespace Platform::DataTesting {
namespace {

using ResourcesTest = DataTest;

// Load without a path uses the type's name, here resources/TestSettings.json. The fields left out
// of the file are as much part of the check as those in it.
TEST_F(ResourcesTest, ARecordIsLoadedByItsTypeNameWithDefaultsForMissingFields) {
    Write("resources/TestSettings.json", R"({
      "type": "TestSettings",
      "fields": {
        // Comments are allowed in hand-edited files.
        "lives": 5,
        "loopRange": {"min": 2, "max": 4},
        "tuning": {"low": 3000},
        "bands": [{"low": 1, "high": 2}, {}],
        "league": "Leagues/Silver",
        "curve": [[0, 0, 1, 1], [2, 2, 1, 1]],
        "tint": [0.5, 0.25, 1],
        "mode": 2,
        "names": ["a", "b"]
      }
    })");
    // Reached through the "league" field above, whose path is relative to resources and has no
    // extension.
    Write("resources/Leagues/Silver.json", R"({"type": "TestLeague", "fields": {"title": "Silver", "tier": 2}})");
    TestSettings* s = Resources::Load<TestSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ResourcePath(), "TestSettings");
    // The file says nothing of gravity, so the member initialiser's value stands.
    EXPECT_FLOAT_EQ(s->gravity, 9.81f);
    EXPECT_EQ(s->lives, 5);
    EXPECT_EQ(s->loopRange, Vector2(2, 4));
    EXPECT_EQ(s->tuning.low, 3000);
    // Defaults hold inside nested structs too: the file gives tuning a low of 3000 and leaves high
    // at 8000.
    EXPECT_EQ(s->tuning.high, 8000);
    ASSERT_EQ(s->bands.size(), 2u);
    EXPECT_EQ(s->bands[0].high, 2);
    // The empty object in "bands" still makes an element, a Tuning with its own defaults.
    EXPECT_EQ(s->bands[1].high, 8000);
    ASSERT_NE(s->league, nullptr);
    EXPECT_EQ(s->league->title, "Silver");
    // The curve runs from (0, 0) to (2, 2), and its middle at time 1 is expected to be 1.
    EXPECT_FLOAT_EQ(s->curve.Evaluate(1), 1.0f);
    EXPECT_FLOAT_EQ(s->tint.b, 1.0f);
    // Three numbers give red, green and blue; alpha then stays 1.
    EXPECT_FLOAT_EQ(s->tint.a, 1.0f);
    // An enum can be written as its number: 2 is Drift.
    EXPECT_EQ(s->mode, Mode::Drift);
    EXPECT_EQ(s->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s->TypeName(), "TestSettings");
}

// The file has no "type", so the type asked for decides what is built. Later loads must return the
// same pointer, because other records and components hold it directly.
TEST_F(ResourcesTest, ARecordIsLoadedOnceAndKept) {
    Write("resources/Leagues/Gold.json", R"({"fields": {"title": "Gold"}})");
    TestLeague* first = Resources::Load<TestLeague>("Leagues/Gold");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Resources::IsLoaded("Leagues/Gold"));
    // Changing the file does not change the record in use.
    Write("resources/Leagues/Gold.json", R"({"fields": {"title": "Changed"}})");
    EXPECT_EQ(Resources::Load<TestLeague>("Leagues/Gold"), first);
    EXPECT_EQ(first->title, "Gold");
    // The record outlives the engine that was running when it loaded.
    host.reset();
    // A new engine must find the same record, so a record cannot belong to the host that was
    // running when it was first loaded.
    host = std::make_unique<Testing::TestHost>();
    EXPECT_EQ(Resources::Load<TestLeague>("Leagues/Gold"), first);
}

// A miss is not remembered: the same call that returned null succeeds once the file has been
// written.
TEST_F(ResourcesTest, AMissingRecordIsAbsentAndIsLookedForAgainNextTime) {
    EXPECT_EQ(Resources::Load<TestSettings>(), nullptr);
    EXPECT_FALSE(Resources::IsLoaded("TestSettings"));
    // A missing file is an ordinary answer and logs nothing, unlike the bad record tested further
    // down, which logs an error.
    EXPECT_TRUE(host->Logs().Entries().empty());
    Write("resources/TestSettings.json", R"({"type": "TestSettings", "fields": {"lives": 1}})");
    ASSERT_NE(Resources::Load<TestSettings>(), nullptr);
    EXPECT_EQ(Resources::Load<TestSettings>()->lives, 1);
}

// B's reference back to A has to find the A already being loaded; starting A afresh would recurse
// without end or make a second A.
TEST_F(ResourcesTest, RecordsMayReferToEachOtherInACycle) {
    Write("resources/Leagues/A.json", R"({"type": "TestLeague", "fields": {"title": "A", "rival": "Leagues/B"}})");
    Write("resources/Leagues/B.json", R"({"type": "TestLeague", "fields": {"title": "B", "rival": "Leagues/A"}})");
    TestLeague* a = Resources::Load<TestLeague>("Leagues/A");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->rival, nullptr);
    EXPECT_EQ(a->rival->title, "B");
    // Compares pointers, not titles, so a copy of A with the same contents would fail.
    EXPECT_EQ(a->rival->rival, a);
    EXPECT_EQ(Resources::Load<TestLeague>("Leagues/B"), a->rival);
}

// One load succeeds or fails as a whole. Bad refers to a valid record but has a tier of 9, outside
// the registered range of 1 to 5, so neither of the two may stay loaded.
TEST_F(ResourcesTest, ABadRecordIsAbsentWithALoggedErrorAndTakesNothingWithIt) {
    Write("resources/Leagues/Good.json", R"({"type": "TestLeague", "fields": {"title": "Good"}})");
    Write("resources/Leagues/Bad.json", R"({"type": "TestLeague", "fields": {"rival": "Leagues/Good", "tier": 9}})");
    EXPECT_EQ(Resources::Load<TestLeague>("Leagues/Bad"), nullptr);
    ASSERT_FALSE(host->Logs().Entries().empty());
    // This refers into the log's own entries, so read it before the loads below, which may add
    // more.
    const std::string& message = host->Logs().Entries().back().message;
    EXPECT_NE(message.find("resources/Leagues/Bad.json"), std::string::npos) << message;
    EXPECT_NE(message.find("field 'tier'"), std::string::npos) << message;
    EXPECT_NE(message.find("[1, 5]"), std::string::npos) << message;
    // The good record it pulled in was part of the failed load; it loads again on its own.
    EXPECT_FALSE(Resources::IsLoaded("Leagues/Good"));
    EXPECT_NE(Resources::Load<TestLeague>("Leagues/Good"), nullptr);
    // The same failure reaches the caller as an exception here, where Load turns it into a null
    // pointer and a log entry.
    EXPECT_THROW(Resources::LoadOrThrow("Leagues/Bad", *TypeRegistry::Global().TypeOf<TestLeague>()), DataLoadError);
}

// The file's own "type" must agree with the type asked for. Otherwise the caller would get a
// TestLeague through a TestSettings pointer.
TEST_F(ResourcesTest, ARecordOfAnotherTypeThanAskedIsAnError) {
    Write("resources/Leagues/Gold.json", R"({"type": "TestLeague"})");
    EXPECT_EQ(Resources::Load<TestSettings>("Leagues/Gold"), nullptr);
    try {
        Resources::LoadOrThrow("Leagues/Gold", *TypeRegistry::Global().TypeOf<TestSettings>());
        FAIL() << "expected a DataLoadError";
    } catch (const DataLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("not a TestSettings"), std::string::npos) << e.what();
    }
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. The text is a std::string because one row builds its
// input at run time. The problem needs to match just a part of the message.
struct RecordErrorCase {
    const char* name;
    std::string text;
    const char* component;
    const char* field;
    const char* problem;
};

class RecordErrors : public DataTest, public ::testing::WithParamInterface<RecordErrorCase> {};

// Parses text directly, so no file is written and the path serves as the name expected back in the
// error. FAIL is reached if Parse accepts the text.
TEST_P(RecordErrors, NameTheFileTheRecordTypeAndTheField) {
    const RecordErrorCase& c = GetParam();
    try {
        Resources::Parse(c.text, "resources/Case.json", TypeRegistry::Global().TypeOf<TestSettings>());
        FAIL() << "expected a DataLoadError";
    } catch (const DataLoadError& e) {
        EXPECT_EQ(e.File(), "resources/Case.json");
        EXPECT_EQ(e.Component(), c.component) << e.what();
        EXPECT_EQ(e.Field(), c.field) << e.what();
        EXPECT_NE(e.Problem().find(c.problem), std::string::npos) << e.what();
    }
}

// An empty component marks input refused before a record type is known: malformed JSON, nesting
// that is too deep and duplicate keys. Field paths carry the index from zero, so a bad second band
// is reported as bands[1].high. The misspelt keys "gravty" and "feilds" are intended.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordErrors,
    ::testing::Values(
        RecordErrorCase{"UnknownType", R"({"type": "Nope"})", "Nope", "", "unknown settings record type"},
        RecordErrorCase{"ComponentTypeIsNoRecord", R"({"type": "Mover"})", "Mover", "", "unknown settings record type"},
        RecordErrorCase{"UnknownField", R"({"fields": {"gravty": 1}})", "TestSettings", "gravty", "unknown field"},
        RecordErrorCase{"UnknownFileKey", R"({"feilds": {}})", "TestSettings", "feilds", "unknown key"},
        RecordErrorCase{"WrongType", R"({"fields": {"lives": "many"}})", "TestSettings", "lives", "expected an integer"},
        RecordErrorCase{"FractionForInteger", R"({"fields": {"lives": 2.5}})", "TestSettings", "lives", "expected an integer"},
        RecordErrorCase{"OutOfRange", R"({"fields": {"lives": 10}})", "TestSettings", "lives", "outside the editor range [0, 9]"},
        RecordErrorCase{"NestedOutOfRange", R"({"fields": {"bands": [{}, {"high": 30000}]}})", "TestSettings", "bands[1].high", "outside"},
        RecordErrorCase{"UnknownEnumName", R"({"fields": {"mode": "Fly"}})", "TestSettings", "mode", "unknown member 'Fly'"},
        RecordErrorCase{"EnumOutOfItsType", R"({"fields": {"mode": 99999999999}})", "TestSettings", "mode", "does not fit"},
        RecordErrorCase{"DanglingRecord", R"({"fields": {"league": "Leagues/None"}})", "TestSettings", "league", "dangling reference"},
        RecordErrorCase{"EscapingRecordPath", R"({"fields": {"league": "../../etc/passwd"}})", "TestSettings", "league", "'..'"},
        RecordErrorCase{"AbsoluteRecordPath", R"({"fields": {"league": "/etc/passwd"}})", "TestSettings", "league", "absolute"},
        RecordErrorCase{"BadRange", R"({"fields": {"loopRange": {"min": 1}}})", "TestSettings", "loopRange", "both"},
        RecordErrorCase{"BadColour", R"({"fields": {"tint": "#12345G"}})", "TestSettings", "tint", "colour"},
        RecordErrorCase{"BadCurveKey", R"({"fields": {"curve": [[0]]}})", "TestSettings", "curve[0]", "key"},
        RecordErrorCase{"NotAnObject", R"([1, 2])", "TestSettings", "", "expected a settings record"},
        RecordErrorCase{"Malformed", R"({"fields": {"lives": 1,})", "", "", "malformed JSON"},
        RecordErrorCase{"NumberTooLargeToParse", R"({"fields": {"gravity": 9444E4444444}})", "", "", "malformed JSON"},
        // 60,000 levels in 120 KB: refused before anything walks it.
        RecordErrorCase{"NestedTooDeeply", std::string(60000, '[') + std::string(60000, ']'), "", "", "nested more than 512 levels deep"},
        RecordErrorCase{"DuplicateKey", R"({"fields": {"lives": 1, "gravity": 2, "lives": 3}})", "", "", "duplicate key 'lives' in fields"},
        RecordErrorCase{"DuplicateKeyDeepInside", R"({"fields": {"bands": [{}, {"high": 1, "high": 2}]}})", "", "", "duplicate key 'high' in fields.bands[1]"},
        RecordErrorCase{"DuplicateTopLevelKey", R"({"type": "TestSettings", "type": "TestLeague"})", "", "", "duplicate key 'type' (a key"}),
    [](const auto& param) { return std::string(param.param.name); });

// The secret file really exists, one level above resources, so "../secret" must be refused for its
// form and not because nothing is there. Names such as "a//b" and "./x" stay inside the directory
// but are refused as well.
TEST_F(ResourcesTest, NamesThatWouldLeaveTheDataDirectoryAreRefused) {
    Write("secret.json", R"({"type": "TestLeague"})");
    const TypeInfo& league = *TypeRegistry::Global().TypeOf<TestLeague>();
    for (const char* name : {"../secret", "/etc/passwd", "Leagues/../../secret", "a//b", "./x", "a\\b", ""}) {
        EXPECT_THROW(Resources::LoadOrThrow(name, league), DataLoadError) << name;
        EXPECT_EQ(Resources::Load<TestLeague>(name), nullptr) << name;
    }
    // The explicit length keeps the null byte inside the name. Without it the view would end after
    // "a", which is an acceptable name, and nothing would be thrown.
    EXPECT_THROW(Data::PathOf("resources", std::string_view("a\0b", 3)), DataLoadError);
    // An accepted name keeps its folders and gains the .json extension.
    EXPECT_EQ(Data::PathOf("resources", "Cars/Mustang"), (dir / "resources/Cars/Mustang.json").string());
}

TEST_F(ResourcesTest, TheDataDirectoryComesFromTheSettingThenTheEnvironment) {
    EXPECT_EQ(Data::Directory(), dir.string());
    Data::SetDirectory("");
    // The tests run with DR_DATA_DIR set to the repository's data directory.
    const char* env = std::getenv("DR_DATA_DIR");
    // A variable that is unset or empty counts as absent; then the test asks merely that some
    // directory is chosen.
    if (env && *env) EXPECT_EQ(Data::Directory(), env);
    else EXPECT_FALSE(Data::Directory().empty());
    // Puts back the directory that SetUp chose, before TearDown runs.
    Data::SetDirectory(dir.string());
}

}  // namespace
}  // namespace Platform::DataTesting
