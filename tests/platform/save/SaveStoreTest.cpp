// The typed save store: defaults, round trips of each type, existence and deletion.
#include "platform/save/SaveStore.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveDatabase.h"
#include "tests/platform/save/SaveTestSupport.h"

using namespace Platform;
using Platform::Testing::QueryFile;
using Platform::Testing::TempDir;

TEST(SaveStore, MissingKeysLoadTheGivenDefault) {
    ScopedSaveDatabase save;
    EXPECT_EQ(SaveStore::Load<int>("LastSceneNumber", 1), 1);
    EXPECT_EQ(SaveStore::Load<float>("Volume", 0.75f), 0.75f);
    EXPECT_TRUE(SaveStore::Load<bool>("Haptics", true));
    EXPECT_EQ(SaveStore::Load<std::string>("Name", "Player"), "Player");
    EXPECT_FALSE(SaveStore::KeyExists("LastSceneNumber"));
}

// The keys are saved out of alphabetical order, and every default used after the reopen differs
// from the saved value. A lost row would therefore surface as the default instead of passing by
// luck.
TEST(SaveStore, EachTypeRoundTripsThroughARelaunchAndShowsItsTypeOnDisk) {
    TempDir dir;
    ScopedSaveDatabase save(dir.Path());
    ASSERT_TRUE(SaveStore::Save<int>("PassedLevels", 12));
    ASSERT_TRUE(SaveStore::Save<int>("_seed", -3));
    ASSERT_TRUE(SaveStore::Save<float>("Volume", 0.3f));
    ASSERT_TRUE(SaveStore::Save<bool>("Haptics", false));
    ASSERT_TRUE(SaveStore::Save<bool>("Tutorial", true));
    // The quotes in the value would end an SQL literal early if the text were spliced into a
    // statement, so this row also checks that values are stored unharmed.
    ASSERT_TRUE(SaveStore::Save<std::string>("Name", "Kit 'n' Kaboodle"));
    save.Reopen();

    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", 0), 12);
    EXPECT_EQ(SaveStore::Load<int>("_seed", 0), -3);
    // Compared exactly, not with a tolerance: the float has to come back bit for bit.
    EXPECT_EQ(SaveStore::Load<float>("Volume", 1.0f), 0.3f);
    EXPECT_FALSE(SaveStore::Load<bool>("Haptics", true));
    EXPECT_TRUE(SaveStore::Load<bool>("Tutorial", false));
    EXPECT_EQ(SaveStore::Load<std::string>("Name", ""), "Kit 'n' Kaboodle");
    // The expected order is by byte value: '_' (0x5F) comes after the capital letters, so _seed is
    // last.
    EXPECT_EQ(QueryFile(dir.File(), "SELECT key, type FROM store ORDER BY key"),
              (std::vector<std::string>{"Haptics|bool", "Name|string", "PassedLevels|int", "Tutorial|bool",
                                        "Volume|float", "_seed|int"}));
}

TEST(SaveStore, KeyExistsUntilTheKeyIsDeleted) {
    ScopedSaveDatabase save;
    // Zero is saved on purpose: a key holding 0 still exists.
    ASSERT_TRUE(SaveStore::Save<int>("CompletedLevelsCount", 0));
    EXPECT_TRUE(SaveStore::KeyExists("CompletedLevelsCount"));
    EXPECT_TRUE(SaveStore::DeleteKey("CompletedLevelsCount"));
    EXPECT_FALSE(SaveStore::KeyExists("CompletedLevelsCount"));
    // The default 4 differs from the deleted 0, so a row left behind would be noticed.
    EXPECT_EQ(SaveStore::Load<int>("CompletedLevelsCount", 4), 4);
    EXPECT_TRUE(SaveStore::DeleteKey("CompletedLevelsCount"));  // already gone: still fine
}

TEST(SaveStore, TheStoreAndThePreferencesKeepTheirOwnKeys) {
    ScopedSaveDatabase save;
    ASSERT_TRUE(SaveStore::Save<int>("Money", 1));
    // The same key gets a different number on each side, so a shared table would make one of the
    // two reads below fail.
    ASSERT_TRUE(PlayerPrefs::SetInt("Money", 2));
    EXPECT_EQ(SaveStore::Load<int>("Money", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 2);
    ASSERT_TRUE(SaveStore::DeleteAll());
    EXPECT_FALSE(SaveStore::KeyExists("Money"));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 2);
}

TEST(SaveStore, LoadingAKeyAsAnotherTypeYieldsTheDefaultAndSavingReplacesIt) {
    ScopedSaveDatabase save;
    ASSERT_TRUE(SaveStore::Save<bool>("Tutorial", true));
    // Declared before the mismatched load so that its warning can be counted.
    LogCapture logs;
    EXPECT_EQ(SaveStore::Load<int>("Tutorial", 5), 5);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "holds a bool value, read as int"), 1);
    ASSERT_TRUE(SaveStore::Save<int>("Tutorial", 2));
    EXPECT_EQ(SaveStore::Load<int>("Tutorial", 5), 2);
    // The key now holds the int 2. Converting it would give true, so false can only be the
    // default.
    EXPECT_FALSE(SaveStore::Load<bool>("Tutorial", false));
}
