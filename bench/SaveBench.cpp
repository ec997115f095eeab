// Cost of one committed write to the save file (each is its own synced transaction), of a read, and of
// opening the file at launch. The file lives in $DR_BENCH_SAVE_DIR, or else in the system temp directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/Log.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveDatabase.h"
#include "platform/save/SaveStore.h"

namespace {
using namespace Platform;
namespace fs = std::filesystem;

// A fresh save directory for one benchmark, removed at its end.
class BenchDir {
public:
    BenchDir() {
        const char* base = std::getenv("DR_BENCH_SAVE_DIR");
        path_ = fs::path(base && *base ? base : fs::temp_directory_path().string()) /
                ("dr-save-bench-" + std::to_string(getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~BenchDir() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

void BM_PrefsSetIntCommitted(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    BenchDir dir;
    ScopedSaveDatabase save(dir.Path());
    int money = 0;
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::SetInt("Money", ++money));
}
BENCHMARK(BM_PrefsSetIntCommitted)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetStringCommitted(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    BenchDir dir;
    ScopedSaveDatabase save(dir.Path());
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::SetString("LastPlayerCarTag", "Car" + std::to_string(++i % 8)));
}
BENCHMARK(BM_PrefsSetStringCommitted)->Unit(benchmark::kMicrosecond);

void BM_StoreSaveIntCommitted(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    BenchDir dir;
    ScopedSaveDatabase save(dir.Path());
    int levels = 0;
    for (auto _ : state) benchmark::DoNotOptimize(SaveStore::Save<int>("PassedLevels", ++levels));
}
BENCHMARK(BM_StoreSaveIntCommitted)->Unit(benchmark::kMicrosecond);

// The same write without a disk: what SQLite and the cached statement cost on their own.
void BM_PrefsSetIntInMemory(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScopedSaveDatabase save;
    int money = 0;
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::SetInt("Money", ++money));
}
BENCHMARK(BM_PrefsSetIntInMemory)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    BenchDir dir;
    ScopedSaveDatabase save(dir.Path());
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("Car" + std::to_string(i) + "_MaxSpeed_Level", i);
    PlayerPrefs::SetInt("Money", 5000);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("Money"));
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kMicrosecond);

// Launch: open, integrity check, prepare; with a save of 200 keys.
void BM_OpenSaveDatabase(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    BenchDir dir;
    {
        auto db = SaveDatabase::Open(dir.Path());
        for (int i = 0; i < 200; ++i) db->Prefs().SetInt("Car" + std::to_string(i) + "_MaxSpeed_Level", i);
    }
    for (auto _ : state) benchmark::DoNotOptimize(SaveDatabase::Open(dir.Path()));
}
BENCHMARK(BM_OpenSaveDatabase)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
