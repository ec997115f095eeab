/*
 * Gives each pool test a fresh engine, a private data directory and an empty log of hook calls.
 * The pool, the cache, the type registry, the data directory and the hook log are process-wide, so
 * SetUp clears or redirects them before it makes the host, and TearDown puts the directory back.
 * Tests write their templates through WriteTemplate once SetUp has run, and PoolProbe components
 * in those templates report their hooks to HookLog.
 */
#include "tests/kit/pools/PoolsTestSupport.h"

#include <fstream>

#include "kit/pools/PoolTypes.h"
#include "kit/pools/ZellPool.h"
#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"
#include "runtime/RuntimeTypes.h"
#include "runtime/ZellCacheCore.h"

namespace PoolsTesting {

std::vector<std::string>& HookLog() {
    // Made on the first call and shared by every probe, so entries from different objects keep
    // their true order.
    static std::vector<std::string> log;
    return log;
}

void PoolProbe::OnSpawn() {
    ++spawns;
    HookLog().push_back(label + ".OnSpawn");
}

void PoolProbe::OnDespawn() {
    ++despawns;
    dirty = false;
    HookLog().push_back(label + ".OnDespawn");
}

void PoolsFixture::SetUp() {
    Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
    Kavo::Global::RegisterRuntimeTypes(reg);
    Kavo::Global::Pool::RegisterPoolTypes(reg);
    reg.Component<PoolProbe>("PoolProbe").Field("label", &PoolProbe::label);
    savedDir_ = Platform::Data::Directory();
    // The suite and test names go into the folder name, so tests with different names do not share
    // files.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("dr-pools-") + info->test_suite_name() + "-" + info->name());
    // A run that was cut short before TearDown may have left files behind.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "templates");
    std::filesystem::create_directories(dir_ / "resources");
    Platform::Data::SetDirectory(dir_.string());
    Kavo::Global::Pool::ZellPool::Reset();
    Kavo::Global::Cache::ZellCacheCore::Reset();
    HookLog().clear();
    host_ = std::make_unique<Platform::Testing::TestHost>();
}

void PoolsFixture::TearDown() {
    // The engine goes first, while the tables and the data directory still stand. The resets then
    // clear what its objects left in the tables.
    host_.reset();
    Kavo::Global::Pool::ZellPool::Reset();
    Kavo::Global::Cache::ZellCacheCore::Reset();
    Platform::Data::SetDirectory(savedDir_);
    std::filesystem::remove_all(dir_);
}

void PoolsFixture::WriteTemplate(const std::string& name, const std::string& json) {
    std::filesystem::path file = dir_ / "templates" / (name + ".json");
    // A name may hold folders: "Effects/Puff" needs templates/Effects, which the file stream would
    // not create by itself.
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anyone loads it.
    std::ofstream(file) << json;
}

}  // namespace PoolsTesting
