// The save file: where it lives, what it looks like on disk, relaunches, damaged files, crashes and
// failing writes.
#include "platform/save/SaveDatabase.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <random>

#include "platform/engine/Log.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveStore.h"
#include "platform/save/SaveSystem.h"
#include "tests/host/TestHost.h"
#include "tests/platform/save/SaveTestSupport.h"

namespace fs = std::filesystem;
using namespace Platform;
using Platform::Testing::FilesStartingWith;
using Platform::Testing::QueryFile;
using Platform::Testing::ReadFile;
using Platform::Testing::TempDir;
using Platform::Testing::WriteFile;

namespace {

// Sets (or unsets, for nullopt) an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is saved first and the change made after it. Only the pointer to the name is
    // kept, so the name must outlive the object; the tests pass string literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string at once, because the pointer from getenv may stop being valid when
        // setenv changes the variable. For an unset variable old_ stays empty.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty old_ means the variable did not exist, so it is removed again and not set to an
        // empty text.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(SaveDatabase, HelloWorldValuesSurviveClosingAndReopening) {
    TempDir dir;
    ScopedSaveDatabase save(dir.Path());
    EXPECT_TRUE(PlayerPrefs::SetInt("Money", 5000));
    EXPECT_TRUE(PlayerPrefs::SetString("LastPlayerCarTag", "Sprinter"));
    EXPECT_TRUE(SaveStore::Save<int>("PassedLevels", 3));

    save.Reopen();  // as a relaunch of the game does

    EXPECT_FALSE(CurrentSaveDatabase()->InMemory());
    // Checked after reopening: the values must come from this file and not from a database that
    // fell back to memory.
    EXPECT_EQ(CurrentSaveDatabase()->File(), dir.File());
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 5000);
    EXPECT_EQ(PlayerPrefs::GetString("LastPlayerCarTag", "none"), "Sprinter");
    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", 0), 3);
}

TEST(SaveDatabase, TheFileHoldsExactlyThePrefsAndStoreTablesInWalMode) {
    TempDir dir;
    ScopedSaveDatabase save(dir.Path());
    PlayerPrefs::SetInt("Money", 5000);
    SaveStore::Save<int>("LastSceneNumber", 2);

    // SQLite keeps the text of the CREATE statement, so a change in column order, type or
    // constraint shows here. Sorting by name puts prefs before store.
    EXPECT_EQ(QueryFile(dir.File(), "SELECT sql FROM sqlite_schema WHERE type = 'table' ORDER BY name"),
              (std::vector<std::string>{"CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)",
                                        "CREATE TABLE store(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)"}));
    // WAL mode is recorded in the file itself, which is why a second connection sees it too.
    EXPECT_EQ(QueryFile(dir.File(), "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    // What `sqlite3 save.db 'select * from prefs'` shows a player.
    EXPECT_EQ(QueryFile(dir.File(), "SELECT * FROM prefs"), std::vector<std::string>{"Money|int|5000"});
    EXPECT_EQ(QueryFile(dir.File(), "SELECT * FROM store"), std::vector<std::string>{"LastSceneNumber|int|2"});
}

TEST(SaveDatabase, AWriteIsCommittedBeforeItReturns) {
    TempDir dir;
    ScopedSaveDatabase save(dir.Path());
    // Another connection sees only committed data.
    for (int money : {10, 20, 30}) {
        ASSERT_TRUE(PlayerPrefs::SetInt("Money", money));
        EXPECT_EQ(QueryFile(dir.File(), "SELECT value FROM prefs WHERE key = 'Money'"),
                  std::vector<std::string>{std::to_string(money)});
    }
    ASSERT_TRUE(PlayerPrefs::DeleteKey("Money"));
    // A delete follows the same rule: once it has returned, another connection no longer finds the
    // row.
    EXPECT_TRUE(QueryFile(dir.File(), "SELECT value FROM prefs WHERE key = 'Money'").empty());
}

TEST(SaveDatabase, AMissingDirectoryIsCreated) {
    TempDir dir;
    // Three levels are missing, so creating only the last one would not be enough.
    fs::path nested = dir.Path() / "a" / "b" / "saves";
    ScopedSaveDatabase save(nested);
    EXPECT_TRUE(PlayerPrefs::SetInt("Money", 1));
    EXPECT_TRUE(fs::is_regular_file(nested / "save.db"));
}

TEST(SaveDatabase, TheDefaultDirectoryFollowsTheXdgDataHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        fs::path expected;
    };
    // An absolute XDG_DATA_HOME wins; in the other cases the path is built from HOME with
    // .local/share. Both get the game's own folder appended.
    const Case cases[] = {
        {"/srv/data", "/home/player", "/srv/data/dragrace"},
        {std::nullopt, "/home/player", "/home/player/.local/share/dragrace"},
        {"", "/home/player", "/home/player/.local/share/dragrace"},
        {"relative/dir", "/home/player", "/home/player/.local/share/dragrace"},  // relative: invalid, ignored
    };
    for (const Case& c : cases) {
        // Both variables are set for one case only and put back at the end of each round, so no
        // case sees the values of the one before.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultSaveDirectory(), c.expected) << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)");
    }
}

TEST(SaveDatabase, OpeningWithoutADirectoryUsesTheDefaultOne) {
    TempDir dir;
    // Has to be in place before the database opens, since the default directory is looked up then.
    // It also keeps the test away from the real save of whoever runs it.
    ScopedEnv xdg("XDG_DATA_HOME", dir.Path().string());
    // An empty path passed on purpose asks for the default directory on disk, unlike the
    // constructor without arguments, which gives a database in memory.
    ScopedSaveDatabase save(fs::path{});
    EXPECT_TRUE(PlayerPrefs::SetInt("Money", 9));
    EXPECT_EQ(CurrentSaveDatabase()->File(), dir.Path() / "dragrace" / "save.db");
    EXPECT_EQ(QueryFile(dir.Path() / "dragrace" / "save.db", "SELECT value FROM prefs"), std::vector<std::string>{"9"});
}

TEST(SaveDatabase, AnEmptyFileIsTakenAsAFreshDatabase) {
    TempDir dir;
    WriteFile(dir.File(), "");
    // Created before the database, so that messages logged while opening are caught.
    LogCapture logs;
    ScopedSaveDatabase save(dir.Path());
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "save.db.corrupt-").empty());
    EXPECT_TRUE(PlayerPrefs::SetInt("Money", 3));
    save.Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 3);
}

// ---------------------------------------------------------------------------------------------------
// Damaged files

namespace {

struct DamagedFile {
    // Becomes part of the test's name, so it may hold only characters GoogleTest accepts there,
    // such as letters and digits.
    const char* name;
    // Writes the damaged file at the place where the save is expected in the given directory.
    std::function<void(const TempDir&)> make;
    const char* reason;  // part of the log line
};

std::string RandomBytes(std::size_t n) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 rng(42);
    std::string bytes(n, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() & 0xff);
    return bytes;
}

// A real save with enough keys to span many pages, closed cleanly.
void MakeFullSave(const TempDir& dir) {
    auto db = SaveDatabase::Open(dir.Path());
    // A fatal assertion leaves only this helper; the lambda that called it goes on with whatever
    // file is there.
    ASSERT_NE(db, nullptr);
    // Closing the last connection folds the write-ahead log into the main file, so the 500 rows
    // are in save.db itself when db goes out of scope and the callers cut it.
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(db->Prefs().SetInt("Car" + std::to_string(i) + "_MaxSpeed_Level", i));
}

void Truncate(const fs::path& file, std::uintmax_t size) { fs::resize_file(file, size); }

const DamagedFile kDamagedFiles[] = {
    {"GarbageBytes", [](const TempDir& d) { WriteFile(d.File(), RandomBytes(3000)); }, "file is not a database"},
    {"PlainText", [](const TempDir& d) { WriteFile(d.File(), "Money=5000\nPassedLevels=3\n"); },
     "file is not a database"},
    {"TruncatedToHalf",
     [](const TempDir& d) {
         MakeFullSave(d);
         // The header is whole and still describes the full database, but half of the pages are
         // gone.
         Truncate(d.File(), fs::file_size(d.File()) / 2);
     },
     "malformed"},
    {"TruncatedInsideItsHeader",
     [](const TempDir& d) {
         MakeFullSave(d);
         // A SQLite header is 100 bytes long. The first 50 keep the signature at its start, so
         // this case expects "malformed" and not the message for a file of another kind.
         Truncate(d.File(), 50);
     },
     "malformed"},
    {"ScrambledTablePage",
     [](const TempDir& d) {
         // A page of the table with its cells overlapping: the integrity check reports it over several lines.
         MakeFullSave(d);
         std::string bytes = ReadFile(d.File());
         // The bytes changed below lie in the ninth page of 4096 bytes, so the file must be larger
         // than 9 * 4096 = 36864 bytes or the loop would run past its end.
         ASSERT_GT(bytes.size(), 9u * 4096u);
         // Touches offsets 34768 to 34775, 2000 bytes into that page. XOR with a nonzero value
         // changes each byte whatever it was, while the header stays intact, so the damage is left
         // for the integrity check to find.
         for (std::size_t i = 8 * 4096 + 2000; i < 8 * 4096 + 2008; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
         WriteFile(d.File(), bytes);
     },
     "integrity check failed"},
    {"AnotherProgramsTables",
     [](const TempDir& d) {
         sqlite3* db = nullptr;
         sqlite3_open(d.File().c_str(), &db);
         // A healthy SQLite file whose prefs table has other columns. Nothing in it is corrupt, so
         // only a check of the column names can turn it down.
         sqlite3_exec(db, "CREATE TABLE prefs(name, data); INSERT INTO prefs VALUES ('volume', 3);", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
     },
     "instead of (key, type, value)"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamagedFile. Without it a failure would print the parameter as raw bytes.
void PrintTo(const DamagedFile& f, std::ostream* out) { *out << f.name; }

class SaveDatabaseDamage : public ::testing::TestWithParam<DamagedFile> {};

}  // namespace

TEST_P(SaveDatabaseDamage, TheFileIsSetAsideWithAnErrorAndAFreshStoreWorks) {
    TempDir dir;
    GetParam().make(dir);
    // Read before the database opens, because opening moves the file away.
    const std::string damaged = ReadFile(dir.File());

    LogCapture logs;
    ScopedSaveDatabase save(dir.Path());

    ASSERT_EQ(logs.Count(LogLevel::Error, "damaged"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, dir.File().string()), 1);
    // SQLite can report damage over several lines, as in the scrambled page case. Each log message
    // must still be a single line.
    for (const LogEntry& e : logs.Entries()) EXPECT_EQ(e.message.find('\n'), std::string::npos) << "one line: " << e.message;
    EXPECT_TRUE(logs.Contains(GetParam().reason));
    auto aside = FilesStartingWith(dir.Path(), "save.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(logs.Contains(aside[0].string()));
    // Compared inside EXPECT_TRUE, so a mismatch does not print the binary contents.
    EXPECT_TRUE(ReadFile(aside[0]) == damaged);  // kept as it was, for whoever wants to rescue it

    // Damage must lead to a new file on disk, not to the fallback in memory that is used for files
    // that cannot be opened.
    EXPECT_FALSE(CurrentSaveDatabase()->InMemory());
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), -1);
    EXPECT_TRUE(PlayerPrefs::SetInt("Money", 250));
    EXPECT_TRUE(SaveStore::Save<bool>("Tutorial", true));
    // Drops the expected error of the first open, so the zero counted below speaks for the second
    // open alone.
    logs.Clear();
    save.Reopen();
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    // Still the one file from the first open: the fresh database was accepted and not set aside in
    // its turn.
    EXPECT_EQ(FilesStartingWith(dir.Path(), "save.db.corrupt-").size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 250);
    EXPECT_TRUE(SaveStore::Load<bool>("Tutorial", false));
}

INSTANTIATE_TEST_SUITE_P(Files, SaveDatabaseDamage, ::testing::ValuesIn(kDamagedFiles),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SaveDatabase, TheWriteAheadLogOfADamagedFileMovesAsideWithIt) {
    TempDir dir;
    WriteFile(dir.File(), RandomBytes(3000));
    const std::string log = RandomBytes(5000);
    // The log gets its own random bytes of another length, so it cannot be confused with the
    // database when the moved files are compared.
    WriteFile(dir.Path() / "save.db-wal", log);
    {
        ScopedSaveDatabase save(dir.Path());
        EXPECT_TRUE(PlayerPrefs::SetInt("Money", 1));
        auto aside = FilesStartingWith(dir.Path(), "save.db.corrupt-");
        // One entry for the database and one for its log. A log left behind would sit next to the
        // new save.db under the very name SQLite looks for.
        ASSERT_EQ(aside.size(), 2u);
        // Picked by its ending, so the test does not depend on the order in which the directory is
        // listed.
        fs::path asideLog = aside[0].string().ends_with("-wal") ? aside[0] : aside[1];
        EXPECT_TRUE(ReadFile(asideLog) == log);
    }
    // Runs after the scope has closed the database. Only the new value is there, so nothing of the
    // old pair got into the new file.
    EXPECT_EQ(QueryFile(dir.File(), "SELECT * FROM prefs"), std::vector<std::string>{"Money|int|1"});
}

// ---------------------------------------------------------------------------------------------------
// Files that cannot be used: nothing is moved, the run goes on in memory

TEST(SaveDatabase, AnUnusableLocationIsSaidInOneLineAndTheRunGoesOnInMemory) {
    struct Case {
        const char* name;
        std::function<fs::path(const TempDir&)> make;  // returns the directory to open
        const char* reason;
    };
    const Case cases[] = {
        {"directory below a file",
         [](const TempDir& d) {
             WriteFile(d.Path() / "notes", "x");
             // The parent is a regular file, so no directory can be created below it.
             return d.Path() / "notes" / "saves";
         },
         "Cannot create the save directory"},
        {"save.db is a directory",
         [](const TempDir& d) {
             // Creating a child makes save.db itself a directory, and one that is not empty.
             fs::create_directories(d.File() / "inside");
             return d.Path();
         },
         "it is a directory"},
        {"save.db is a link to nowhere",
         [](const TempDir& d) {
             // The link exists but its target does not, and neither does the folder the target
             // would be in.
             fs::create_symlink(d.Path() / "unmounted" / "save.db", d.File());
             return d.Path();
         },
         "which does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path target = c.make(dir);
        LogCapture logs;
        ScopedSaveDatabase save(target);
        // Warnings and errors together make one line. The three checks below therefore all match
        // that same line: it names the path, says the run goes on in memory and gives the reason.
        EXPECT_EQ(logs.Count(LogLevel::Warning) + logs.Count(LogLevel::Error), 1);
        EXPECT_EQ(logs.Count(LogLevel::Error, target.string()), 1);
        EXPECT_EQ(logs.Count(LogLevel::Error, "in memory"), 1);
        EXPECT_EQ(logs.Count(LogLevel::Error, c.reason), 1);
        EXPECT_TRUE(CurrentSaveDatabase()->InMemory());
        EXPECT_TRUE(FilesStartingWith(dir.Path(), "save.db.corrupt-").empty());
        EXPECT_TRUE(PlayerPrefs::SetInt("Money", 42));
        EXPECT_EQ(PlayerPrefs::GetInt("Money"), 42);
        // Counted again after the write: the one error from opening still stands alone.
        EXPECT_EQ(logs.Count(LogLevel::Error), 1) << "no error per write";
        EXPECT_FALSE(fs::exists(dir.Path() / "unmounted")) << "nothing is created through a link to nowhere";
    }
}

TEST(SaveDatabase, AFileLockedByAnotherProgramIsNotSetAside) {
    TempDir dir;
    {
        ScopedSaveDatabase save(dir.Path());
        // Puts a good save on disk and closes it, so the second connection can take the file over
        // completely.
        PlayerPrefs::SetInt("Money", 700);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File().c_str(), &other), SQLITE_OK);
    // Back to a rollback journal with an exclusive lock held: nobody else can even read.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture logs;
        ScopedSaveDatabase save(dir.Path());
        EXPECT_EQ(logs.Count(LogLevel::Error, dir.File().string()), 1);
        // A locked file is healthy. Treating it as damaged would move the player's progress of 700
        // out of the way.
        EXPECT_EQ(logs.Count(LogLevel::Error, "damaged"), 0);
        EXPECT_TRUE(CurrentSaveDatabase()->InMemory());
        EXPECT_TRUE(FilesStartingWith(dir.Path(), "save.db.corrupt-").empty());
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode SQLite keeps its lock even after COMMIT and gives it up on
    // closing, so this has to come before the last open.
    sqlite3_close(other);
    ScopedSaveDatabase save(dir.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 700);
}

// ---------------------------------------------------------------------------------------------------
// Crashes and failing writes

namespace {

// Runs `writes` in a child process with its own connection; after each write that returned true the
// child tells the parent, which kills it with SIGKILL once it has heard `killAfter` of them.
// Returns the number of writes the parent heard of.
int WriteInChildAndKill(const TempDir& dir, const std::function<bool(SaveDatabase&, int)>& write, int killAfter) {
    // The child reports through this pipe: it writes one byte to fds[1] per finished step and the
    // parent counts them from fds[0].
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Opened after the fork, because a SQLite connection must not be carried from one process
        // into another.
        auto db = SaveDatabase::Open(dir.Path());
        for (int i = 1; db; ++i) {
            // The exit codes tell the failures apart: 2 for no database, 3 for a failed write, 4
            // for a broken pipe. The raw status printed below holds the code times 256, so 3 shows
            // as 768. _exit keeps the child from running the cleanup of the test program it was
            // forked from.
            if (!write(*db, i)) _exit(3);
            char done = 1;
            if (::write(fds[1], &done, 1) != 1) _exit(4);
        }
        // Reached only when Open returned null, since the loop has no other way to end.
        _exit(2);
    }
    // The parent must close its copy of the write end. Otherwise read would never see the end of
    // the pipe after an early exit of the child, and the loop below would wait forever.
    close(fds[1]);
    int heard = 0;
    char byte;
    while (heard < killAfter && read(fds[0], &byte, 1) == 1) ++heard;
    kill(pid, SIGKILL);
    int status = 0;
    // Collects the child, so it is certainly dead and its locks are released before the caller
    // opens the same file.
    waitpid(pid, &status, 0);
    close(fds[0]);
    // A child that ended before the kill has an ordinary exit status, which means that a write or
    // the open failed and the count proves nothing.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself, status " << status;
    return heard;
}

}  // namespace

TEST(SaveDatabase, AProcessKilledRightAfterAWriteReturnedKeepsTheWrite) {
    TempDir dir;
    int heard = WriteInChildAndKill(
        dir,
        [](SaveDatabase& db, int i) {
            // The first call does the four writes and reports them with one byte. The second call
            // only waits, so the kill never lands in a write.
            if (i > 1) pause();  // the parent kills it while it waits
            return db.Prefs().SetInt("Money", 1234) && db.Prefs().SetFloat("Sprinter_MaxSpeed", 61.5f) &&
                   db.Prefs().SetString("LastPlayerCarTag", "Sprinter") && db.Store().SetInt("PassedLevels", 7);
        },
        1);
    ASSERT_EQ(heard, 1);
    EXPECT_TRUE(fs::exists(dir.Path() / "save.db-wal"));  // never closed: the writes are in the log only

    // Opening after the crash has to replay the log; the four values below are read from there.
    ScopedSaveDatabase save(dir.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 1234);
    EXPECT_EQ(PlayerPrefs::GetFloat("Sprinter_MaxSpeed"), 61.5f);
    EXPECT_EQ(PlayerPrefs::GetString("LastPlayerCarTag"), "Sprinter");
    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", 0), 7);
}

TEST(SaveDatabase, AProcessKilledWhileWritingKeepsEveryWriteThatReturned) {
    TempDir dir;
    int heard = WriteInChildAndKill(
        dir,
        [](SaveDatabase& db, int i) { return db.Prefs().SetInt("Money", i) && db.Store().SetInt("Counter", i); }, 40);
    // Fewer would mean the child stopped early and the pipe ran dry.
    ASSERT_EQ(heard, 40);

    LogCapture logs;
    ScopedSaveDatabase save(dir.Path());
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    int money = PlayerPrefs::GetInt("Money");
    int counter = SaveStore::Load<int>("Counter", 0);
    // The child keeps writing until the signal arrives, so it may be well past 40. Money is
    // written first in each step: a kill between the two writes of step 53 leaves Money at 53 and
    // Counter at 52.
    EXPECT_GE(counter, 40);
    // The kill may land between the two writes of one step, never inside one.
    EXPECT_TRUE(money == counter || money == counter + 1) << money << " vs " << counter;
}

namespace {

// Makes every write to a regular file fail (EFBIG) for one scope, as a full disk does.
class ScopedNoFileWrites {
public:
    ScopedNoFileWrites() {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Must come before the limit is lowered: by default this signal ends the process at the
        // first write beyond the limit. Ignored, it lets the write fail with an error.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit none = old_;
        // Only the soft limit drops to zero. The hard limit stays, so even a process without
        // privileges may raise it again in the destructor.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~ScopedNoFileWrites() {
        // The limit goes back before the signal handler, so there is no moment in which a write
        // could end the process.
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

}  // namespace

TEST(SaveDatabase, AWriteThatCannotReachTheDiskIsLoggedAndReportsFalse) {
    TempDir dir;
    ScopedSaveDatabase save(dir.Path());
    ASSERT_TRUE(PlayerPrefs::SetInt("Money", 100));
    ASSERT_TRUE(SaveStore::Save<int>("PassedLevels", 4));

    LogCapture logs;
    // All start as true, so each false seen below was returned by its call. They are checked after
    // the scope because the limit holds for the whole process, and test output sent to a file
    // would fail as well.
    bool prefWritten = true, storeWritten = true, deleted = true;
    {
        ScopedNoFileWrites full;
        prefWritten = PlayerPrefs::SetInt("Money", 200);
        storeWritten = SaveStore::Save<int>("PassedLevels", 5);
        // A delete changes the file too, so it must fail and be logged like the other writes.
        deleted = SaveStore::DeleteKey("PassedLevels");
    }
    EXPECT_FALSE(prefWritten);
    EXPECT_FALSE(storeWritten);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(logs.Count(LogLevel::Error, "'Money'"), 1);
    // One error for the failed save and one for the failed delete. With the one for 'Money' that
    // makes the three lines naming the file.
    EXPECT_EQ(logs.Count(LogLevel::Error, "'PassedLevels'"), 2);
    EXPECT_EQ(logs.Count(LogLevel::Error, dir.File().string()), 3);
    // The old values stand, and the next write goes through.
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 100);
    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", 0), 4);
    EXPECT_TRUE(PlayerPrefs::SetInt("Money", 300));
    // The failed writes must not turn up later either: after reopening, PassedLevels is still 4
    // and not 5.
    save.Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 300);
    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", 0), 4);
}

TEST(SaveDatabase, AWriteWhileAnotherProgramHoldsTheFileFailsWithAnError) {
    TempDir dir;
    ScopedSaveDatabase save(dir.Path());
    ASSERT_TRUE(PlayerPrefs::SetInt("Money", 100));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File().c_str(), &other), SQLITE_OK);
    // Takes the write lock at once, without changing anything, and holds it until the COMMIT
    // below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture logs;
    EXPECT_FALSE(PlayerPrefs::SetInt("Money", 200));  // after the busy timeout
    EXPECT_EQ(logs.Count(LogLevel::Error, "'Money'"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 100);  // readers are not blocked in WAL mode

    // Gives the lock back, after which the same connection in the game can write again without
    // being reopened.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(PlayerPrefs::SetInt("Money", 300));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 300);
}

// ---------------------------------------------------------------------------------------------------
// The current database and the engine

TEST(SaveDatabase, WithoutAnOpenDatabaseTheFacadesWarnOnceAndKeepValuesInMemory) {
    // Takes the current database out and keeps it, so the end of the test can put it back for
    // whatever runs next.
    auto previous = InstallSaveDatabase(nullptr);
    LogCapture logs;
    EXPECT_TRUE(PlayerPrefs::SetInt("Money", 5));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 5);
    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", 2), 2);
    // One warning for the three calls above: the first one that finds no database sets up the one
    // in memory, and the later ones use it.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "No save database is open"), 1);
    ASSERT_NE(CurrentSaveDatabase(), nullptr);
    EXPECT_TRUE(CurrentSaveDatabase()->InMemory());
    InstallSaveDatabase(std::move(previous));
}

TEST(SaveDatabase, AScopedDatabasePutsThePreviousOneBack) {
    TempDir dir;
    ScopedSaveDatabase outer(dir.Path());
    PlayerPrefs::SetInt("Money", 1);
    {
        ScopedSaveDatabase inner;
        EXPECT_TRUE(CurrentSaveDatabase()->InMemory());
        EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
        // Goes to the inner database only. If it reached the outer file, the last check would read
        // 2 and not 1.
        PlayerPrefs::SetInt("Money", 2);
    }
    EXPECT_EQ(CurrentSaveDatabase()->File(), dir.File());
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 1);
}

namespace {

// Writes at quit, as the money holder does.
class WritesAtQuit : public Component {
public:
    // Runs while the engine is quitting, so the log must be folded in after the components had
    // their turn, or this value would be left out of the main file.
    void OnApplicationQuit() override { PlayerPrefs::SetInt("Money", 77); }
};

}  // namespace

TEST(SaveSystem, QuittingFoldsTheWriteAheadLogIntoTheSaveFile) {
    TempDir dir;
    ScopedSaveDatabase save(dir.Path());
    Platform::Testing::TestHost host;
    host.GetEngine().AddSystem<SaveSystem>();
    host.CreateObject("Wallet")->AddComponent<WritesAtQuit>();
    host.Step(2);
    // Gives the log something to hold and stores a value that differs from the 77 written at quit.
    PlayerPrefs::SetInt("Money", 1);
    const fs::path wal = dir.Path() / "save.db-wal";
    // Without this check an empty log after quitting would prove nothing.
    ASSERT_GT(fs::file_size(wal), 0u);

    host.GetEngine().Quit();

    // The log is emptied but still exists, as the scoped database is still there; file_size would
    // throw for a missing file.
    EXPECT_EQ(fs::file_size(wal), 0u);
    // The main file alone now holds everything, the write made at quit included.
    TempDir copy;
    // Only save.db is copied, without its log, so the query cannot pick up rows that never reached
    // the main file.
    fs::copy_file(dir.File(), copy.File());
    EXPECT_EQ(QueryFile(copy.File(), "SELECT * FROM prefs"), std::vector<std::string>{"Money|int|77"});
}

namespace {

// Marks a file immutable (even root cannot write it) for one scope, or read-only by its permissions
// when the file system has no such flag and the test does not run as root; `active` says whether either worked.
class ScopedUnwritableFile {
public:
    explicit ScopedUnwritableFile(fs::path file) : file_(std::move(file)) {
        // Read access is enough, as the flags are changed through ioctl and not by writing to the
        // file.
        int fd = ::open(file_.c_str(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // The original flags are kept, so the destructor restores exactly these and does not
            // merely clear one bit.
            flags_ = flags;
            int immutable = flags | FS_IMMUTABLE_FL;
            // Setting this flag needs a privilege that ordinary users lack, so a refusal is normal
            // and leads to the fallback below.
            immutable_ = ioctl(fd, FS_IOC_SETFLAGS, &immutable) == 0;
        }
        if (fd >= 0) ::close(fd);
        // Permission bits do not stop root, so as root the fallback would have no effect and
        // active() has to stay false.
        if (!immutable_ && geteuid() != 0) {
            fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            chmodded_ = true;
        }
    }
    ~ScopedUnwritableFile() {
        // Has to be undone before the directory is removed, since an immutable file cannot be
        // deleted, not even by root.
        if (immutable_) {
            int fd = ::open(file_.c_str(), O_RDONLY);
            ioctl(fd, FS_IOC_SETFLAGS, &flags_);
            ::close(fd);
        }
        // Gives the owner read and write access; the earlier mode is not remembered.
        if (chmodded_) fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    }
    bool active() const { return immutable_ || chmodded_; }

private:
    fs::path file_;
    int flags_ = 0;
    bool immutable_ = false;
    bool chmodded_ = false;
};

}  // namespace

TEST(SaveDatabase, ASaveThatCannotBeWrittenIsSaidOnceAndTheRunStartsFromItsProgressInMemory) {
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "a read-only file" : "a file that reads but takes no write");
        TempDir dir;
        {
            ScopedSaveDatabase save(dir.Path());
            // Progress written in the ordinary way and closed, so there is something to carry over
            // into memory.
            PlayerPrefs::SetInt("Money", 700);
            SaveStore::Save<int>("PassedLevels", 4);
        }
        // Optionals let each obstacle begin and end at a chosen point. Both are declared after the
        // directory, so they are gone before it is cleaned up, even when the loop moves on early.
        std::optional<ScopedUnwritableFile> locked;
        std::optional<ScopedNoFileWrites> full;
        if (readOnly) {
            locked.emplace(dir.File());
            if (!locked->active()) {
                ADD_FAILURE() << "this machine can make no file read-only for the test (root without immutable files)";
                continue;
            }
        } else {
            // Reading needs no write (no log to replay), but every write fails, as on a full disk.
            Platform::Testing::ExecFile(dir.File(), "PRAGMA journal_mode=DELETE");
            // Only after the journal change above, which has to write to the file itself.
            full.emplace();
        }
        LogCapture logs;
        {
            ScopedSaveDatabase save(dir.Path());
            full.reset();  // only the open meets failing writes: the run itself is in memory
            EXPECT_EQ(logs.Count(LogLevel::Warning, "cannot be written"), 1);
            EXPECT_EQ(logs.Count(LogLevel::Warning, "nothing will be saved"), 1);
            // Unlike a save that cannot be opened, one that still reads gives a warning: the
            // progress is there and only saving is lost.
            EXPECT_EQ(logs.Count(LogLevel::Error), 0);
            EXPECT_TRUE(CurrentSaveDatabase()->InMemory());
            // The rows were copied from the file into the database in memory, so the player goes
            // on from 700 and not from nothing.
            EXPECT_EQ(PlayerPrefs::GetInt("Money"), 700);
            EXPECT_EQ(SaveStore::Load<int>("PassedLevels", 0), 4);
            EXPECT_TRUE(PlayerPrefs::SetInt("Money", 900));
            EXPECT_EQ(PlayerPrefs::GetInt("Money"), 900);
            EXPECT_EQ(logs.Count(LogLevel::Error), 0) << "no error per write";
        }
        // Makes the file writable again before it is inspected. In the other round the optional is
        // empty and this does nothing.
        locked.reset();
        // The 900 stayed in memory: the file still holds the 700 from before, and it was not set
        // aside as damaged.
        EXPECT_EQ(QueryFile(dir.File(), "SELECT value FROM prefs WHERE key = 'Money'"), std::vector<std::string>{"700"});
        EXPECT_TRUE(FilesStartingWith(dir.Path(), "save.db.corrupt-").empty());
    }
}
