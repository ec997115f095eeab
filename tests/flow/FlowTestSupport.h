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

#include "runtime/CoreSettings.h"

namespace FlowTests {

// Core settings for one test (lazy run-time creation on by default), put back afterwards.
class ScopedCoreSettings {
public:
    explicit ScopedCoreSettings(bool lazyRuntimeCreationEnabled = true) {
        record_.lazyRuntimeCreationEnabled = lazyRuntimeCreationEnabled;
        Tessel::Utils::CoreSettings::SetInstance(&record_);
    }
    ~ScopedCoreSettings() { Tessel::Utils::CoreSettings::SetInstance(nullptr); }
    ScopedCoreSettings(const ScopedCoreSettings&) = delete;
    ScopedCoreSettings& operator=(const ScopedCoreSettings&) = delete;
    Tessel::Utils::CoreSettings& Get() { return record_; }

private:
    Tessel::Utils::CoreSettings record_;
};

}  // namespace FlowTests
