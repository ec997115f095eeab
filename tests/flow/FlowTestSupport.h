#pragma once
// Test helpers for the flow tests: a save directory of one's own that is removed afterwards.
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace FlowTests {

class TempSaveDir {
public:
    TempSaveDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("dr_flow_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempSaveDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempSaveDir(const TempSaveDir&) = delete;
    TempSaveDir& operator=(const TempSaveDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace FlowTests
