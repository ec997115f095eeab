/*
 * Gives each test its own directory on disk and lets it look at or change the database file
 * without going through the store. The SQL helpers open a connection of their own per call and
 * close it before returning or throwing, so no handle outlives a call. SQL failures become
 * exceptions that carry the statement and SQLite's message, which ends the test with a readable
 * reason.
 */
#include "tests/platform/save/SaveTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace Platform::Testing {

TempDir::TempDir() {
    std::random_device rd;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // current_test_info() is null outside a running test, and the name then falls back to "save".
    std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "save";
    // Parameterized tests have '/' in their names, which would otherwise split the name into
    // nested directories.
    for (char& c : name)
        if (c == '/') c = '_';
    // The process id and the random number keep apart test processes that run the same test at
    // once.
    path_ = std::filesystem::temp_directory_path() /
            ("dr-save-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload is used because an exception leaving a destructor would end the
    // process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> QueryFile(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, so it has to be closed here
        // too.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file.string());
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close.
        std::string error = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(sql + ": " + error);
    }
    std::vector<std::string> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            if (i) row += '|';
            const unsigned char* t = sqlite3_column_text(s, i);
            // The byte count is passed along so that text with embedded zero bytes keeps its full
            // length.
            row += t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
                     : std::string("NULL");
        }
        rows.push_back(row);
    }
    // The statement goes first: sqlite3_close refuses to close a connection with unfinalized
    // statements.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

void ExecFile(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(sql + ": " + message);
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    // rfind with start position 0 can match only at the beginning of the name. The directory order
    // is unspecified, so callers can't rely on the order of the result.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}

}  // namespace Platform::Testing
