#pragma once
// The player's save database: one SQLite file, save.db, holding two typed key-value tables, the stored
// preferences ("prefs") and the save store ("store"). Every write is committed before it returns.
// Main thread only.
//
// Reading a key as another type than the one it was stored with yields nothing (the facades return
// their default) and logs one warning per key; writing a key with another type replaces it.
#include <filesystem>  // Required for: directory and file paths
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// One table of the database. Values are typed; a missing key or a mismatched type reads as nullopt.
class SaveTable {
public:
    struct Impl;
    // Made by SaveDatabase only (Impl lives in the .cpp); a table lives as long as its database.
    explicit SaveTable(std::unique_ptr<Impl> impl);
    ~SaveTable();
    SaveTable(const SaveTable&) = delete;
    SaveTable& operator=(const SaveTable&) = delete;

    // The stored value of `key` when it holds that type; nullopt when missing, of another type or unreadable.
    std::optional<int> GetInt(std::string_view key);
    std::optional<float> GetFloat(std::string_view key);
    std::optional<bool> GetBool(std::string_view key);
    std::optional<std::string> GetString(std::string_view key);

    // Stores `value` under `key` (replacing any type); true once committed, false (logged) on failure.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetBool(std::string_view key, bool value);
    bool SetString(std::string_view key, std::string_view value);

    // True when `key` holds a value of any type.
    bool Has(std::string_view key);
    // Removes `key`; true when committed (also when it was missing), false (logged) on failure.
    bool Delete(std::string_view key);
    // Removes every key of this table only; false (logged) on failure.
    bool DeleteAll();

private:
    std::unique_ptr<Impl> impl_;
};

class SaveDatabase {
public:
    struct Impl;
    // File name inside the save directory.
    static constexpr const char* kFileName = "save.db";

    // Opens dir/save.db, creating the directory, the file and the tables as needed. A file that is not a
    // database, fails its integrity check or has foreign tables is renamed to save.db.corrupt-<time>
    // (logged as an error) and a fresh one is started. Null (logged) when the directory or the file
    // cannot be used at all (permissions, another process holding it); nothing on disk is touched then.
    // A save.db that is a directory or a link to a missing file is not used either. A sound file that
    // cannot be written (read-only, or a probe write fails) gives a database in memory holding a copy of
    // it, with one warning, so the run starts from the player's progress and says that nothing is saved.
    static std::unique_ptr<SaveDatabase> Open(const std::filesystem::path& dir);
    // The same without logging why a null comes back: `whyNot` holds the one-line reason.
    static std::unique_ptr<SaveDatabase> Open(const std::filesystem::path& dir, std::string& whyNot);
    // A database kept in memory only: for tests, and the fallback when no file can be used.
    static std::unique_ptr<SaveDatabase> OpenInMemory();

    // Closes the file; SQLite folds its write-ahead log back into save.db.
    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    // Path of save.db; empty for a database in memory.
    const std::filesystem::path& File() const;
    bool InMemory() const { return File().empty(); }

    // The stored preferences (the PlayerPrefs facade) and the save store (the SaveStore facade).
    SaveTable& Prefs();
    SaveTable& Store();

    // Folds the write-ahead log into save.db (writes are already durable without it); false (logged) on failure.
    bool Flush();

    // Made by Open and OpenInMemory only (Impl lives in the .cpp).
    explicit SaveDatabase(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

// $XDG_DATA_HOME/dragrace when that is an absolute path, else ~/.local/share/dragrace.
std::filesystem::path DefaultSaveDirectory();

// The current database, used by PlayerPrefs and SaveStore. Opens dir/save.db (empty dir: the default
// directory) and makes it current, closing the previous one. When the file cannot be used one error line
// says why and that the run keeps its values in memory, and a database in memory becomes current, so the
// game still runs. Valid until closed or replaced.
SaveDatabase& OpenSaveDatabase(const std::filesystem::path& dir = {});
// Makes `db` current (null: none) and hands back the previous one (tests, hosts with their own file).
std::unique_ptr<SaveDatabase> InstallSaveDatabase(std::unique_ptr<SaveDatabase> db);
// Flushes and closes the current database; the facades then fall back to memory until the next open.
void CloseSaveDatabase();
// The current database, or null when none is open.
SaveDatabase* CurrentSaveDatabase();
// The current database; when none is open, a database in memory is installed with a warning.
SaveDatabase& RequireSaveDatabase();
// Flushes the current database, if any (at application quit); false (logged) on failure.
bool FlushSaveDatabase();

// Installs a database for one scope and puts the previous one back at its end (tests, tools).
class ScopedSaveDatabase {
public:
    // In memory.
    ScopedSaveDatabase();
    // dir/save.db, as OpenSaveDatabase.
    explicit ScopedSaveDatabase(std::filesystem::path dir);
    ~ScopedSaveDatabase();
    ScopedSaveDatabase(const ScopedSaveDatabase&) = delete;
    ScopedSaveDatabase& operator=(const ScopedSaveDatabase&) = delete;

    // Closes and opens the same file again, as a relaunch of the game does (a new memory one when in memory).
    SaveDatabase& Reopen();
    SaveDatabase& Get();

private:
    std::filesystem::path dir_;
    bool inMemory_;
    std::unique_ptr<SaveDatabase> previous_;
};

}  // namespace Platform
