#pragma once
// Helpers of the save tests: a temporary directory per test, raw access to the file with SQLite.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Platform::Testing {

// A fresh directory under the system temp directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path File() const { return path_ / "save.db"; }

private:
    std::filesystem::path path_;
};

// Rows of `sql` on a separate connection to `file`, each row's columns joined by '|' (NULL as "NULL"),
// as the sqlite3 shell shows them.
std::vector<std::string> QueryFile(const std::filesystem::path& file, const std::string& sql);

// Runs `sql` on a separate read-write connection to `file` (a player editing the file by hand).
void ExecFile(const std::filesystem::path& file, const std::string& sql);

// Writes `bytes` to `file`, replacing it.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& file);

// Files in `dir` whose names start with `prefix`.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir, const std::string& prefix);

}  // namespace Platform::Testing
