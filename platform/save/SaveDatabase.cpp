#include "platform/save/SaveDatabase.h"

#include <pwd.h>       // Required for: the home directory when $HOME is unset
#include <sqlite3.h>   // Required for: the database
#include <unistd.h>    // Required for: getuid

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"  // Required for: error and warning lines

namespace fs = std::filesystem;

namespace Platform {
namespace {

// Type names in the `type` column; what a player sees with the sqlite3 shell.
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeBool = "bool";
constexpr const char* kTypeString = "string";
// SQLite turns a bound NaN into NULL; a float NaN is stored as this text instead so it reads back.
constexpr std::string_view kNaNText = "NaN";

constexpr const char* kTableNames[] = {"prefs", "store"};
// A writer in another process (a sqlite3 shell) may hold the file for a moment.
constexpr int kBusyTimeoutMs = 1000;

std::string Describe(const fs::path& file) {
    return file.empty() ? std::string("the save database in memory") : "save file '" + file.string() + "'";
}

// Resets a statement and drops its bindings when a call leaves, so it holds no lock and no pointer.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
    ~StatementUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* s_;
};

int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
    // Static: the text outlives the step, and StatementUse clears the binding before it returns.
    return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// SaveTable

struct SaveTable::Impl {
    sqlite3* db = nullptr;
    std::string table;
    fs::path file;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    // Keys already warned about for a type mismatch, so a read every frame does not flood the log.
    std::unordered_set<std::string> warned;

    ~Impl() {
        for (sqlite3_stmt* s : {get, set, has, del, delAll}) sqlite3_finalize(s);
    }

    // Prepares the cached statements; the table name is one of kTableNames, never outside input.
    int Prepare() {
        const std::string t = table;
        const std::pair<sqlite3_stmt**, std::string> sql[] = {
            {&get, "SELECT type, value FROM " + t + " WHERE key = ?1"},
            {&set, "INSERT INTO " + t + "(key, type, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
            {&has, "SELECT 1 FROM " + t + " WHERE key = ?1"},
            {&del, "DELETE FROM " + t + " WHERE key = ?1"},
            {&delAll, "DELETE FROM " + t},
        };
        for (const auto& [stmt, text] : sql) {
            int rc = sqlite3_prepare_v3(db, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    void LogFailure(const char* what, std::string_view key) {
        Log::Error("Could not {0} key '{1}' in {2} of {3}: {4}", what, key, table, Describe(file),
                   sqlite3_errmsg(db));
    }

    void WarnOnce(std::string_view key, std::string_view message) {
        if (!warned.emplace(key).second) return;
        Log::Warning("Save key '{0}' in {1} of {2} {3}; using the default", key, table, Describe(file),
                     message);
    }

    // A failed commit in autocommit mode rolls back by itself; this makes sure no transaction stays open.
    void EnsureNoOpenTransaction() {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // Runs the cached read of `key`: the stored value when its type is `type` and `extract` accepts it.
    template <class T, class Extract>
    std::optional<T> Read(std::string_view key, const char* type, Extract&& extract) {
        StatementUse use(get);
        if (BindText(get, 1, key) != SQLITE_OK) {
            LogFailure("read", key);
            return std::nullopt;
        }
        int rc = sqlite3_step(get);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) {
            LogFailure("read", key);
            return std::nullopt;
        }
        const char* stored = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
        std::string_view storedType = stored ? stored : "";
        if (storedType != type) {
            WarnOnce(key, fmt::format("holds a {0} value, read as {1}", storedType, type));
            return std::nullopt;
        }
        std::optional<T> value = extract(get);
        if (!value) WarnOnce(key, fmt::format("holds an unreadable {0} value", type));
        return value;
    }

    // Stores (key, type, value) in one committed statement; `bindValue` binds parameter 3.
    template <class Bind>
    bool Write(std::string_view key, const char* type, Bind&& bindValue) {
        StatementUse use(set);
        int rc = BindText(set, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(set, 2, type, -1, SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = bindValue(set);
        if (rc == SQLITE_OK) rc = sqlite3_step(set);
        if (rc != SQLITE_DONE) {
            LogFailure("save", key);
            EnsureNoOpenTransaction();
            return false;
        }
        if (!warned.empty()) warned.erase(std::string(key));
        return true;
    }
};

SaveTable::SaveTable(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SaveTable::~SaveTable() = default;

std::optional<int> SaveTable::GetInt(std::string_view key) {
    return impl_->Read<int>(key, kTypeInt, [](sqlite3_stmt* s) -> std::optional<int> {
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return std::nullopt;
        sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
    });
}

std::optional<float> SaveTable::GetFloat(std::string_view key) {
    return impl_->Read<float>(key, kTypeFloat, [](sqlite3_stmt* s) -> std::optional<float> {
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_FLOAT:
            case SQLITE_INTEGER:  // a hand-edited whole number
                return static_cast<float>(sqlite3_column_double(s, 1));
            case SQLITE_TEXT: {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                if (text && std::string_view(text) == kNaNText) return std::numeric_limits<float>::quiet_NaN();
                return std::nullopt;
            }
            default: return std::nullopt;
        }
    });
}

std::optional<bool> SaveTable::GetBool(std::string_view key) {
    return impl_->Read<bool>(key, kTypeBool, [](sqlite3_stmt* s) -> std::optional<bool> {
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return std::nullopt;
        return sqlite3_column_int64(s, 1) != 0;
    });
}

std::optional<std::string> SaveTable::GetString(std::string_view key) {
    return impl_->Read<std::string>(key, kTypeString, [](sqlite3_stmt* s) -> std::optional<std::string> {
        int t = sqlite3_column_type(s, 1);
        if (t != SQLITE_TEXT && t != SQLITE_BLOB) return std::nullopt;
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        int bytes = sqlite3_column_bytes(s, 1);
        return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
    });
}

bool SaveTable::SetInt(std::string_view key, int value) {
    return impl_->Write(key, kTypeInt, [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

bool SaveTable::SetFloat(std::string_view key, float value) {
    return impl_->Write(key, kTypeFloat, [value](sqlite3_stmt* s) {
        if (std::isnan(value)) return BindText(s, 3, kNaNText);
        return sqlite3_bind_double(s, 3, static_cast<double>(value));  // exact: every float is a double
    });
}

bool SaveTable::SetBool(std::string_view key, bool value) {
    return impl_->Write(key, kTypeBool, [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value ? 1 : 0); });
}

bool SaveTable::SetString(std::string_view key, std::string_view value) {
    return impl_->Write(key, kTypeString, [value](sqlite3_stmt* s) { return BindText(s, 3, value); });
}

bool SaveTable::Has(std::string_view key) {
    Impl& m = *impl_;
    StatementUse use(m.has);
    int rc = BindText(m.has, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(m.has);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) m.LogFailure("look up", key);
    return false;
}

bool SaveTable::Delete(std::string_view key) {
    Impl& m = *impl_;
    StatementUse use(m.del);
    int rc = BindText(m.del, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(m.del);
    if (rc != SQLITE_DONE) {
        m.LogFailure("delete", key);
        m.EnsureNoOpenTransaction();
        return false;
    }
    return true;
}

bool SaveTable::DeleteAll() {
    Impl& m = *impl_;
    StatementUse use(m.delAll);
    if (sqlite3_step(m.delAll) != SQLITE_DONE) {
        Log::Error("Could not delete the keys of {0} in {1}: {2}", m.table, Describe(m.file),
                   sqlite3_errmsg(m.db));
        m.EnsureNoOpenTransaction();
        return false;
    }
    m.warned.clear();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// SaveDatabase

struct SaveDatabase::Impl {
    sqlite3* db = nullptr;
    fs::path file;
    std::unique_ptr<SaveTable> prefs;
    std::unique_ptr<SaveTable> store;

    ~Impl() {
        // Statements first; closing the last connection then checkpoints and removes the -wal file.
        prefs.reset();
        store.reset();
        if (db) sqlite3_close_v2(db);
    }
};

namespace {

// Unwritable: a sound file the game may read but not write (read-only, or writes fail at once).
enum class OpenFailure { None, Damaged, Unusable, Unwritable };

struct OpenAttempt {
    std::unique_ptr<SaveDatabase::Impl> impl;
    OpenFailure failure = OpenFailure::None;
    std::string reason;
};

OpenAttempt Fail(OpenAttempt& a, int rc, std::string reason = {}) {
    a.failure = IsDamage(rc) ? OpenFailure::Damaged : OpenFailure::Unusable;
    a.reason = reason.empty() ? std::string(sqlite3_errmsg(a.impl->db)) : std::move(reason);
    return std::move(a);
}

// True when `table` is missing or has exactly our columns (as PRAGMA table_info reports them: name,
// declared type, not null, key); otherwise `found` lists its column names.
bool HasExpectedColumns(sqlite3* db, const char* table, std::string& found) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)", -1, &s, nullptr) !=
        SQLITE_OK) {
        found = sqlite3_errmsg(db);
        return false;
    }
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    std::vector<std::string> columns;
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto text = [&](int i) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            return std::string(t ? t : "");
        };
        columns.push_back(fmt::format("{0}|{1}|{2}|{3}", text(0), text(1), sqlite3_column_int(s, 2),
                                      sqlite3_column_int(s, 3)));
    }
    sqlite3_finalize(s);
    const std::vector<std::string> expected = {"key|TEXT|0|1", "type|TEXT|1|0", "value||0|0"};
    if (columns.empty() || columns == expected) return true;  // missing tables are created next
    for (std::size_t i = 0; i < columns.size(); ++i)
        found += (i ? ", " : "") + columns[i].substr(0, columns[i].find('|'));
    return false;
}

int PrepareTables(SaveDatabase::Impl& impl) {
    std::unique_ptr<SaveTable>* tables[] = {&impl.prefs, &impl.store};
    for (int i = 0; i < 2; ++i) {
        auto t = std::make_unique<SaveTable::Impl>();
        t->db = impl.db;
        t->table = kTableNames[i];
        t->file = impl.file;
        int rc = t->Prepare();
        if (rc != SQLITE_OK) return rc;
        *tables[i] = std::make_unique<SaveTable>(std::move(t));
    }
    return SQLITE_OK;
}

OpenAttempt TryOpen(const fs::path& file) {
    OpenAttempt a;
    a.impl = std::make_unique<SaveDatabase::Impl>();
    a.impl->file = file;
    const std::string name = file.empty() ? std::string(":memory:") : file.string();
    int rc = sqlite3_open_v2(name.c_str(), &a.impl->db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (!a.impl->db) return Fail(a, rc, "out of memory");
        return Fail(a, rc);
    }
    sqlite3* db = a.impl->db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file has passed its checks, closing must not checkpoint or delete its -wal: a damaged
    // file is set aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Integrity first: a file that is not a database fails already when the check is prepared.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return Fail(a, rc);
    std::string problems;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const char* line = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        std::string_view text = line ? line : "";
        if (text != "ok" && problems.size() < 200) problems += (problems.empty() ? "" : "; ") + std::string(text);
    }
    // SQLite's report spans lines ("*** in database main ***\nPage 3: ..."); the log line is one.
    std::replace(problems.begin(), problems.end(), '\n', ' ');
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return Fail(a, rc);
    if (!problems.empty()) return Fail(a, SQLITE_CORRUPT, "integrity check failed: " + problems);
    for (const char* table : kTableNames) {
        std::string found;
        // Another program's tables under our names: not ours to write into.
        if (!HasExpectedColumns(db, table, found))
            return Fail(a, SQLITE_NOTADB,
                        fmt::format("table {0} has columns ({1}) instead of (key, type, value)", table, found));
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Opened read-only (its permissions, a read-only mount): sound, but no save of the run would stick.
    if (!file.empty() && sqlite3_db_readonly(db, "main") == 1) {
        a.failure = OpenFailure::Unwritable;
        a.reason = "it is read-only";
        return a;
    }

    // WAL: a commit appends to the log and a crash right after keeps it. FULL syncs the log at every commit,
    // so a write that returned also survives a power cut.
    sqlite3_stmt* mode = nullptr;
    std::string journalWarning;  // said only once the file is known to take writes at all
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(mode)) == SQLITE_ROW) {
        const char* m = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        if (!file.empty() && std::string_view(m ? m : "") != "wal")
            journalWarning = fmt::format("Could not use a write-ahead log for {0} (journal mode {1}); writes stay durable",
                                         Describe(file), m ? m : "?");
        rc = SQLITE_OK;
    }
    sqlite3_finalize(mode);
    // From here on the file has read as a sound save: a write that fails makes it unwritable, not unusable.
    auto unwritable = [&a, db, &file](int code) {
        const int primary = code & 0xff;
        if (file.empty() || (primary != SQLITE_IOERR && primary != SQLITE_READONLY && primary != SQLITE_FULL &&
                             primary != SQLITE_CANTOPEN && primary != SQLITE_PERM))
            return false;
        a.failure = OpenFailure::Unwritable;
        a.reason = std::string("a write to it fails: ") + sqlite3_errmsg(db);
        return true;
    };
    if (rc != SQLITE_OK) return unwritable(rc) ? std::move(a) : Fail(a, rc);
    rc = sqlite3_exec(db,
                      "PRAGMA synchronous=FULL;"
                      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
                      "CREATE TABLE IF NOT EXISTS store(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return unwritable(rc) ? std::move(a) : Fail(a, rc);

    if (!file.empty()) {
        // A file whose writes fail at once (a directory that cannot hold the log, a full disk) would
        // refuse every save of the run: find out now with one real write, which rewrites the header's
        // user version unchanged.
        sqlite3_stmt* version = nullptr;
        int userVersion = 0;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
            sqlite3_step(version) == SQLITE_ROW)
            userVersion = sqlite3_column_int(version, 0);
        sqlite3_finalize(version);
        rc = sqlite3_exec(db, fmt::format("PRAGMA user_version = {0}", userVersion).c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return unwritable(rc) ? std::move(a) : Fail(a, rc);
    }
    if (!journalWarning.empty()) Log::Warning("{0}", journalWarning);
    rc = PrepareTables(*a.impl);
    if (rc != SQLITE_OK) return Fail(a, rc);
    return a;
}

// What is in the way of save.db before SQLite is asked: a directory, or a link to nowhere (a link
// whose target is missing often points to a drive not mounted; a fresh file there would hide it).
std::string WhatIsInTheWay(const fs::path& file) {
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(file, ec);
    if (link.type() == fs::file_type::symlink && !fs::exists(file, ec)) {
        const fs::path target = fs::read_symlink(file, ec);
        return "it is a link to '" + target.string() + "', which does not exist";
    }
    if (fs::is_directory(file, ec)) return "it is a directory";
    return {};
}

// A copy in memory of a sound file that cannot be written, so the run starts from the player's progress.
std::unique_ptr<SaveDatabase::Impl> CopyIntoMemory(sqlite3* from, std::string& error) {
    auto impl = std::make_unique<SaveDatabase::Impl>();
    if (sqlite3_open_v2(":memory:", &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "out of memory";
        return nullptr;
    }
    sqlite3_extended_result_codes(impl->db, 1);
    sqlite3_backup* backup = sqlite3_backup_init(impl->db, "main", from, "main");
    int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(impl->db);
    if (backup) sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(impl->db);
        return nullptr;
    }
    // The file's journal mode came with the copy; memory keeps its own.
    sqlite3_exec(impl->db, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
    if (PrepareTables(*impl) != SQLITE_OK) {
        error = sqlite3_errmsg(impl->db);
        return nullptr;
    }
    return impl;
}

// Renames a damaged file (and its log and journal) to save.db.corrupt-<UTC time>; empty on failure.
fs::path SetAside(const fs::path& file, std::string& error) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> stamp{};
    std::strftime(stamp.data(), stamp.size(), "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = file.string() + ".corrupt-" + stamp.data();
    fs::path aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside.string() + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // Its companions go with it: a stale log would otherwise be replayed into the fresh file. An empty
    // one (the check itself may leave one) holds nothing and is removed.
    for (const char* suffix : {"-wal", "-journal"}) {
        fs::path companion = file.string() + suffix;
        if (!fs::exists(companion, ec)) continue;
        if (fs::file_size(companion, ec) == 0 && !ec) fs::remove(companion, ec);
        else fs::rename(companion, aside.string() + suffix, ec);
    }
    fs::remove(file.string() + "-shm", ec);
    return aside;
}

}  // namespace

SaveDatabase::SaveDatabase(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SaveDatabase::~SaveDatabase() = default;

std::unique_ptr<SaveDatabase> SaveDatabase::Open(const fs::path& dir) {
    std::string whyNot;
    std::unique_ptr<SaveDatabase> db = Open(dir, whyNot);
    if (!db) Log::Error("{0}", whyNot);
    return db;
}

std::unique_ptr<SaveDatabase> SaveDatabase::Open(const fs::path& dir, std::string& whyNot) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        whyNot = fmt::format("Cannot create the save directory '{0}': {1}", dir.string(), ec.message());
        return nullptr;
    }
    const fs::path file = dir / kFileName;
    if (std::string reason = WhatIsInTheWay(file); !reason.empty()) {
        whyNot = fmt::format("Cannot use the save file '{0}': {1}", file.string(), reason);
        return nullptr;
    }
    OpenAttempt a = TryOpen(file);
    if (a.failure == OpenFailure::Damaged) {
        a.impl.reset();  // the file must be closed before it is moved
        std::string error;
        fs::path aside = SetAside(file, error);
        if (aside.empty()) {
            whyNot = fmt::format("Save file '{0}' is damaged ({1}) and could not be moved aside: {2}", file.string(),
                                 a.reason, error);
            return nullptr;
        }
        Log::Error("Save file '{0}' is damaged ({1}); moved it to '{2}' and started a fresh one", file.string(),
                   a.reason, aside.string());
        a = TryOpen(file);
    }
    if (a.failure == OpenFailure::Unwritable) {
        std::string error;
        std::unique_ptr<Impl> copy = CopyIntoMemory(a.impl->db, error);
        if (!copy) {
            whyNot = fmt::format("Cannot use the save file '{0}': {1}, and it could not be read either: {2}",
                                 file.string(), a.reason, error);
            return nullptr;
        }
        Log::Warning("Save file '{0}' cannot be written ({1}): this run starts from the progress it holds and keeps "
                     "what changes in memory; nothing will be saved",
                     file.string(), a.reason);
        return std::make_unique<SaveDatabase>(std::move(copy));
    }
    if (a.failure != OpenFailure::None) {
        whyNot = fmt::format("Cannot open the save file '{0}': {1}", file.string(), a.reason);
        return nullptr;
    }
    return std::make_unique<SaveDatabase>(std::move(a.impl));
}

std::unique_ptr<SaveDatabase> SaveDatabase::OpenInMemory() {
    OpenAttempt a = TryOpen({});
    if (a.failure != OpenFailure::None) throw std::runtime_error("Cannot open a save database in memory: " + a.reason);
    return std::make_unique<SaveDatabase>(std::move(a.impl));
}

const fs::path& SaveDatabase::File() const { return impl_->file; }
SaveTable& SaveDatabase::Prefs() { return *impl_->prefs; }
SaveTable& SaveDatabase::Store() { return *impl_->store; }

bool SaveDatabase::Flush() {
    if (InMemory()) return true;
    int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Warning("Could not fold the write-ahead log into {0}: {1} (every write is already saved)",
                     Describe(impl_->file), sqlite3_errmsg(impl_->db));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Location and the current database

fs::path DefaultSaveDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for XDG and are ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "dragrace";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else {
        std::array<char, 4096> buffer{};
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) {
        std::error_code ec;
        return fs::current_path(ec) / "dragrace-save";
    }
    return fs::path(home) / ".local" / "share" / "dragrace";
}

namespace {

std::unique_ptr<SaveDatabase>& Current() {
    // Closed at exit without logging: the log may already be gone then.
    static std::unique_ptr<SaveDatabase> current;
    return current;
}

}  // namespace

SaveDatabase& OpenSaveDatabase(const fs::path& dir) {
    auto& current = Current();
    current.reset();  // one connection per file: close before the same file is opened again
    std::string whyNot;
    current = SaveDatabase::Open(dir.empty() ? DefaultSaveDirectory() : dir, whyNot);
    if (!current) {
        // One line: what is wrong, and what the run does about it.
        Log::Error("{0}; keeping preferences and saves in memory for this run, progress will not be kept", whyNot);
        current = SaveDatabase::OpenInMemory();
    }
    return *current;
}

std::unique_ptr<SaveDatabase> InstallSaveDatabase(std::unique_ptr<SaveDatabase> db) {
    return std::exchange(Current(), std::move(db));
}

void CloseSaveDatabase() {
    auto& current = Current();
    if (!current) return;
    current->Flush();
    current.reset();
}

SaveDatabase* CurrentSaveDatabase() { return Current().get(); }

SaveDatabase& RequireSaveDatabase() {
    auto& current = Current();
    if (!current) {
        Log::Warning("No save database is open; preferences and saves of this run are kept in memory only");
        current = SaveDatabase::OpenInMemory();
    }
    return *current;
}

bool FlushSaveDatabase() {
    SaveDatabase* db = CurrentSaveDatabase();
    return db ? db->Flush() : true;
}

ScopedSaveDatabase::ScopedSaveDatabase() : inMemory_(true) {
    previous_ = InstallSaveDatabase(SaveDatabase::OpenInMemory());
}

ScopedSaveDatabase::ScopedSaveDatabase(fs::path dir) : dir_(std::move(dir)), inMemory_(false) {
    previous_ = InstallSaveDatabase(nullptr);
    OpenSaveDatabase(dir_);
}

ScopedSaveDatabase::~ScopedSaveDatabase() {
    CloseSaveDatabase();
    InstallSaveDatabase(std::move(previous_));
}

SaveDatabase& ScopedSaveDatabase::Reopen() {
    CloseSaveDatabase();
    if (inMemory_) {
        InstallSaveDatabase(SaveDatabase::OpenInMemory());
        return *CurrentSaveDatabase();
    }
    return OpenSaveDatabase(dir_);
}

SaveDatabase& ScopedSaveDatabase::Get() { return RequireSaveDatabase(); }

}  // namespace Platform
