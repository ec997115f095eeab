// Every input the fuzzers kept or found (fuzz/corpus), replayed in the normal build with the fuzz
// targets' own checks: a finding stays fixed once its input is in the corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/FuzzChecks.h"
#include "platform/data/Data.h"
#include "tests/host/TestHost.h"

namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> Inputs(const char* folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(DR_FUZZ_CORPUS) / folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzCorpus : public ::testing::Test {
protected:
    static void TearDownTestSuite() {
        // The fuzz set-up's own data directory, made in the temporary folder.
        std::error_code ec;
        fs::remove_all(Platform::Data::Directory(), ec);
        Platform::Data::SetDirectory("");
    }
};

TEST_F(FuzzCorpus, EverySceneInputLoadsOrFailsCleanlyAndSavesAsAFixedPoint) {
    Platform::Testing::TestHost host;
    const auto files = Inputs("scenes");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files)
        EXPECT_EQ(Platform::Fuzzing::CheckSceneText(host.GetEngine(), ReadAll(file)), "") << file.filename();
}

TEST_F(FuzzCorpus, EveryRecordInputParsesOrFailsCleanly) {
    Platform::Testing::TestHost host;
    const auto files = Inputs("records");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) EXPECT_EQ(Platform::Fuzzing::CheckRecordText(ReadAll(file)), "") << file.filename();
}

}  // namespace
