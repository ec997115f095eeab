// Bad input from outside, as a player or a tool gives it to the game: each case is one line on stderr
// naming what is wrong, and an exit code (2: nothing to run, 1: broken game data, 0: the run goes on
// and says so once).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveDatabase.h"

namespace {
namespace fs = std::filesystem;

// Creates missing folders and replaces a file that already exists. The cases rely on that when
// they overwrite what MinimalData wrote.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A data directory the game can run: a boot scene with the progression database, nothing else.
void MinimalData(const fs::path& data) {
    // The build list names the scene that the next line creates; the game refuses a listed scene
    // without a file, as the MissingScene case shows.
    Write(data / "build.json", R"({"scenes": ["Boot"]})");
    Write(data / "scenes/Boot.json", R"({"objects": [{"name": "Systems", "components": [{"type": "GameProgressionDatabase"}]}]})");
}

// Marks a file immutable for one scope (even root cannot write it); `active` says whether that worked.
class Immutable {
public:
    explicit Immutable(fs::path file) : file_(std::move(file)) {
        // The immutable flag is tried first because it binds root as well. It can fail for lack of
        // rights or of file system support, and then the command's exit status is not 0.
        active_ = std::system(("chattr +i '" + file_.string() + "' 2>/dev/null").c_str()) == 0;
        // Permission bits do not stop root, so as root this fallback would prove nothing:
        // `active_` stays false and the test skips itself.
        if (!active_ && geteuid() != 0) {
            fs::permissions(file_, fs::perms::owner_read);
            chmodded_ = true;
            active_ = true;
        }
    }
    // Undoes whichever method was used. This has to happen before the folder is removed, since an
    // immutable file cannot be deleted.
    ~Immutable() {
        if (chmodded_) fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
        else if (active_) std::system(("chattr -i '" + file_.string() + "' 2>/dev/null").c_str());
    }
    bool active() const { return active_; }

private:
    fs::path file_;
    bool active_ = false;
    bool chmodded_ = false;
};

// One row of the table: `make` prepares the data and save folders, then the game runs once and
// must end with `exitCode` and print `line` exactly once.
struct Case {
    const char* name;
    std::function<void(const fs::path& data, const fs::path& save)> make;
    int exitCode;
    const char* line;  // what the one line says (a part of it; paths differ per run)
    bool noDataDir = false;  // --data-dir points at an empty directory instead
};

// 60000 levels are far beyond the 512 named in the expected message, and deep enough to threaten
// the stack of a parser that recurses without a limit.
const std::string kDeep = std::string(60000, '[') + std::string(60000, ']');

// Most rows start from MinimalData and then spoil one thing, so the message can only come from
// that. A row's name also becomes its test name, and the test body looks for "ReadOnlySave" and
// "OutOfRangeNumber", so those two cannot be renamed here alone.
const Case kCases[] = {
    {"DeepNesting",
     [](const fs::path& d, const fs::path&) {
         MinimalData(d);
         Write(d / "resources/CoreSettings.json", R"({"type": "CoreSettings", "fields": {"winReward": )" + kDeep + "}}");
     },
     1, "dragrace: resources/CoreSettings.json: nested more than 512 levels deep"},
    {"WrongType",
     [](const fs::path& d, const fs::path&) {
         MinimalData(d);
         Write(d / "scenes/Boot.json", R"({"objects": [{"name": 3}]})");
     },
     1, "[E] Scene 'Boot' failed to load: scenes/Boot.json: field 'name': expected the name as a string, found the number 3"},
    {"MissingScene",
     [](const fs::path& d, const fs::path&) {
         MinimalData(d);
         // Boot still has its file, so the message must point at the second entry, scenes[1].
         Write(d / "build.json", R"({"scenes": ["Boot", "Level_1"]})");
     },
     1, "dragrace: build.json: field 'scenes[1]': scene 'Level_1' has no file scenes/Level_1.json"},
    {"SceneIsADirectory",
     [](const fs::path& d, const fs::path&) {
         MinimalData(d);
         // The path exists, so a check for existence alone would accept it.
         fs::create_directories(d / "scenes/Level_1.json");
         Write(d / "build.json", R"({"scenes": ["Boot", "Level_1"]})");
     },
     1, "dragrace: build.json: field 'scenes[1]': scene 'Level_1': scenes/Level_1.json is a directory, not a file"},
    {"MissingBuildList", [](const fs::path&, const fs::path&) {}, 2,
     "no build list build.json in it (is this the game's data directory?)", true},
    {"DuplicateKey",
     [](const fs::path& d, const fs::path&) {
         MinimalData(d);
         Write(d / "scenes/Boot.json", R"({"objects": [{"name": "A", "name": "B"}]})");
     },
     1, "[E] Scene 'Boot' failed to load: scenes/Boot.json: duplicate key 'name' in objects[0]"},
    {"NegativeMoney",
     [](const fs::path& d, const fs::path& save) {
         MinimalData(d);
         // The scoped database directs PlayerPrefs to the case's save folder. It ends with this
         // function, before the game is started on the same folder.
         Platform::ScopedSaveDatabase db(save);
         Platform::PlayerPrefs::SetInt("Money", -1000);
     },
     0, "[W] Saved \"Money\" is -1000, below 0, which the game never stores; it reads as 0"},
    {"ReadOnlySave",
     [](const fs::path& d, const fs::path& save) {
         MinimalData(d);
         // Writing a value creates the save file, which has to exist before the test can lock it.
         Platform::ScopedSaveDatabase db(save);
         Platform::PlayerPrefs::SetInt("Money", 300);
     },
     0, "cannot be written (it is read-only): this run starts from the progress it holds"},
    {"OutOfRangeNumber", [](const fs::path& d, const fs::path&) { MinimalData(d); }, 2,
     "dragrace: --frames: '0' is not a whole number from 1 to 1000000000 (see --help)"},
};

class BadInput : public ::testing::TestWithParam<Case> {};

TEST_P(BadInput, IsOneLineNamingWhatIsWrongWithItsExitCode) {
    const Case& c = GetParam();
    // The process id and the case name keep parallel runs apart, and remove_all clears what an
    // earlier run with the same id left.
    const fs::path root = fs::temp_directory_path() / ("dr_bad_input_" + std::to_string(::getpid()) + "_" + c.name);
    fs::remove_all(root);
    const fs::path data = root / "data", save = root / "save";
    fs::create_directories(data);
    c.make(data, save);
    // An optional lets the lock end by hand before the cleanup, while its destructor still
    // releases the file if an ASSERT returns early.
    std::optional<Immutable> locked;
    if (std::string_view(c.name) == "ReadOnlySave") {
        locked.emplace(save / "save.db");
        if (!locked->active()) GTEST_SKIP() << "no way to make a file read-only here";
    }
    const std::string frames = std::string_view(c.name) == "OutOfRangeNumber" ? "0" : "5";
    // The order of the redirections matters: 2>&1 first sends stderr into the pipe, then stdout
    // alone goes to /dev/null. The other way round, both would be discarded. For `noDataDir` the
    // game gets `root`, which has no build.json in it.
    const std::string command = std::string(DR_DRAGRACE) + " --headless --frames " + frames + " --data-dir " +
                                (c.noDataDir ? root.string() : data.string()) + " --save-dir " + save.string() +
                                " 2>&1 >/dev/null";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string errors;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out)) errors += buffer;
    const int status = pclose(out);
    // Unlocks the save file now, so that remove_all at the end can delete it.
    locked.reset();
    // WEXITSTATUS has a meaning only after a normal exit, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status)) << errors;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << errors;
    // The line once, whole on one line.
    std::istringstream lines(errors);
    // Counting, rather than searching once, also catches a warning that is repeated, for example
    // on each of the 5 frames.
    int found = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(c.line) != std::string::npos) ++found;
    EXPECT_EQ(found, 1) << errors;
    fs::remove_all(root);
}

// The names go straight into the test names, so they must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// Here the start-up check passes and the failure comes in mid-series. The run must exit with 1,
// yet the race finished before it must still be on stdout.
TEST(BadInput, ANextLevelThatCannotBeLoadedEndsTheSeriesWithTheReasonAndTheRaceStillReported) {
    const fs::path root = fs::temp_directory_path() / ("dr_bad_next_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // Works on a full copy, so the real data stays untouched and Level_2 is the only broken scene.
    // DR_DATA_DIR must be set in the environment.
    fs::copy(std::getenv("DR_DATA_DIR"), root / "data", fs::copy_options::recursive);
    Write(root / "data/scenes/Level_2.json", R"({"objects": [{"name": 3}]})");  // exists, so the start check passes
    // stdout, with the JSON lines, comes through the pipe while stderr goes to a file, so that the
    // two can be checked separately.
    const std::string command = std::string(DR_DRAGRACE) + " --headless --level 1 --autoplay perfect --races 2 --report json --seed 3" +
                                " --data-dir " + (root / "data").string() + " --save-dir " + (root / "save").string() +
                                " 2>" + (root / "err").string();
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string lines;
    char buffer[16384];
    while (std::fgets(buffer, sizeof buffer, out)) lines += buffer;
    const int status = pclose(out);
    // Read only after pclose has waited for the game to end, so the file is complete.
    std::ifstream in(root / "err");
    std::stringstream errors;
    errors << in.rdbuf();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << errors.str();
    EXPECT_NE(errors.str().find("error: the run stops at frame"), std::string::npos) << errors.str();
    EXPECT_NE(errors.str().find("Scene 'Level_2' failed to load: scenes/Level_2.json: field 'name'"), std::string::npos)
        << errors.str();
    // The won race is reported, with no next scene: it could not be reached.
    EXPECT_NE(lines.find("\"scene\": \"Level_1\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"result\": \"win\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"next\": \"\""), std::string::npos) << lines;
    fs::remove_all(root);
}

}  // namespace
