// Stored preferences: defaults, round trips, keys taken verbatim, types, deletion.
#include "platform/save/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "platform/engine/Log.h"
#include "platform/save/SaveDatabase.h"
#include "platform/save/SaveStore.h"
#include "tests/platform/save/SaveTestSupport.h"

using namespace Platform;
using Platform::Testing::ExecFile;
using Platform::Testing::QueryFile;
using Platform::Testing::TempDir;

TEST(PlayerPrefs, MissingKeysYieldZeroEmptyOrTheGivenDefault) {
    // Built without a path, the scoped database lives in memory and starts with no keys, so the
    // test touches no file.
    ScopedSaveDatabase save;
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Money", 5000), 5000);
    EXPECT_EQ(PlayerPrefs::GetFloat("Sprinter_MaxSpeed"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Sprinter_MaxSpeed", 55.5f), 55.5f);
    EXPECT_EQ(PlayerPrefs::GetString("LastPlayerCarTag"), "");
    EXPECT_EQ(PlayerPrefs::GetString("LastPlayerCarTag", "Sprinter"), "Sprinter");
    // Asking with a default does not store that default: the key is still absent after the two
    // reads above.
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
}

TEST(PlayerPrefs, EveryIntRoundTripsThroughARelaunch) {
    TempDir dir;
    ScopedSaveDatabase save(dir.Path());
    // The two limits sit beside small values and both signs, so a store that narrows or drops the
    // sign fails on one of them.
    const int values[] = {0, 1, -1, 5000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int v : values) ASSERT_TRUE(PlayerPrefs::SetInt("i" + std::to_string(v), v));
    // Closes the database and opens the file again, so the reads below have to come from disk and
    // not from a value still held in memory.
    save.Reopen();
    // The default of 7 is none of the stored values, so a lost key cannot pass for a stored one.
    for (int v : values) EXPECT_EQ(PlayerPrefs::GetInt("i" + std::to_string(v), 7), v);
}

TEST(PlayerPrefs, EveryFloatRoundTripsBitForBitThroughARelaunch) {
    TempDir dir;
    ScopedSaveDatabase save(dir.Path());
    // Chosen at the edges of the format: both zeros, a fraction with no exact binary form, the
    // largest and smallest normal values, the smallest subnormal and both infinities.
    const float values[] = {0.0f,
                            -0.0f,
                            0.1f,
                            61.5f,
                            -1234.5678f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (std::size_t i = 0; i < std::size(values); ++i) ASSERT_TRUE(PlayerPrefs::SetFloat("f" + std::to_string(i), values[i]));
    // Kept out of the array because NaN compares unequal to itself, so the EXPECT_EQ loop could
    // not check it. SQLite also turns a bound NaN into NULL, so this round trip does not come for
    // free.
    ASSERT_TRUE(PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
    save.Reopen();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        float back = PlayerPrefs::GetFloat("f" + std::to_string(i), 7.0f);
        EXPECT_EQ(back, values[i]) << "case " << i;
        // -0.0f == 0.0f is true, so a lost sign on zero would slip past the comparison above.
        EXPECT_EQ(std::signbit(back), std::signbit(values[i])) << "case " << i;
    }
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 7.0f)));
}

TEST(PlayerPrefs, EveryStringRoundTripsThroughARelaunch) {
    TempDir dir;
    ScopedSaveDatabase save(dir.Path());
    // The explicit length of 10 keeps the embedded NUL and the text after it; without it the
    // string would end at "nul". The 100000 characters exceed any single SQLite page.
    const std::string values[] = {"",
                                  "Sprinter",
                                  "two\nlines\ttabbed",
                                  "it's \"quoted\"",
                                  "Grüße, 速度, 🏁",
                                  std::string("nul\0inside", 10),
                                  std::string(100000, 'x')};
    for (std::size_t i = 0; i < std::size(values); ++i) ASSERT_TRUE(PlayerPrefs::SetString("s" + std::to_string(i), values[i]));
    save.Reopen();
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(PlayerPrefs::GetString("s" + std::to_string(i), "default"), values[i]) << "case " << i;
}

TEST(PlayerPrefs, KeysWithQuotesAndSqlTextAreStoredVerbatim) {
    TempDir dir;
    ScopedSaveDatabase save(dir.Path());
    const std::string keys[] = {
        "O'Brien_MaxSpeed",
        "\"double\"",
        "x'; DROP TABLE prefs; --",
        "Robert'); DELETE FROM store; --",
        "' OR '1'='1",
        "%_*?[]",
        "?1 :key @key $key",
        "",
        "  spaced  ",
        "Grüße 🏁",
    };
    // A bystander entry: if some key's text ran as SQL against the store table, this value would
    // be gone at the end.
    ASSERT_TRUE(SaveStore::Save<int>("PassedLevels", 3));
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        ASSERT_TRUE(PlayerPrefs::SetInt(keys[i], static_cast<int>(i)));
        // The same key goes into both tables with different values, the index in prefs and the key
        // itself in store, so a mix-up between the two shows.
        ASSERT_TRUE(SaveStore::Save<std::string>(keys[i], keys[i]));
    }
    save.Reopen();
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        // -1 is no index in the array, so a missing key cannot match.
        EXPECT_EQ(PlayerPrefs::GetInt(keys[i], -1), static_cast<int>(i)) << keys[i];
        EXPECT_EQ(SaveStore::Load<std::string>(keys[i], "missing"), keys[i]);
    }
    // On disk: the keys exactly as given, both tables whole, the other data untouched.
    auto stored = QueryFile(dir.File(), "SELECT key FROM prefs");
    // Compared as sets because a SELECT without ORDER BY promises no row order.
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), std::set<std::string>(std::begin(keys), std::end(keys)));
    EXPECT_EQ(QueryFile(dir.File(), "SELECT count(*) FROM sqlite_schema WHERE type = 'table'"),
              std::vector<std::string>{"2"});
    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", 0), 3);
    // A key is one key, never a pattern.
    EXPECT_FALSE(PlayerPrefs::HasKey("O'Brien%"));
    // Pasted into a WHERE clause, this key would be a condition that is true for each row. Bound
    // as a value it removes one row, so 9 of the 10 remain.
    ASSERT_TRUE(PlayerPrefs::DeleteKey("' OR '1'='1"));
    EXPECT_EQ(QueryFile(dir.File(), "SELECT count(*) FROM prefs"), std::vector<std::string>{std::to_string(std::size(keys) - 1)});
}

TEST(PlayerPrefs, ReadingAKeyAsAnotherTypeYieldsTheDefaultWithOneWarning) {
    ScopedSaveDatabase save;
    ASSERT_TRUE(PlayerPrefs::SetFloat("Sprinter_MaxSpeed", 61.5f));
    // Starts after the write, so only messages from the mismatched reads are counted.
    LogCapture logs;
    EXPECT_EQ(PlayerPrefs::GetInt("Sprinter_MaxSpeed", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("Sprinter_MaxSpeed"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("Sprinter_MaxSpeed", "none"), "none");
    // Three mismatched reads, two as int and one as string, give a single warning for the key,
    // worded after the first of them.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "'Sprinter_MaxSpeed'"), 1);
    EXPECT_TRUE(logs.Contains("holds a float value, read as int"));
    // The stored value is untouched.
    EXPECT_TRUE(PlayerPrefs::HasKey("Sprinter_MaxSpeed"));
    EXPECT_EQ(PlayerPrefs::GetFloat("Sprinter_MaxSpeed"), 61.5f);
}

TEST(PlayerPrefs, SettingAKeyWithAnotherTypeReplacesIt) {
    ScopedSaveDatabase save;
    ASSERT_TRUE(PlayerPrefs::SetInt("Money", 100));
    ASSERT_TRUE(PlayerPrefs::SetString("Money", "lots"));
    EXPECT_EQ(PlayerPrefs::GetString("Money"), "lots");
    // A key has one value with one type: after the string replaced the int, reading it as int
    // gives the default and not the old 100.
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), -1);
    ASSERT_TRUE(PlayerPrefs::SetInt("Money", 200));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 200);
}

TEST(PlayerPrefs, DeleteKeyRemovesOneKeyAndDeleteAllKeepsTheSaveStore) {
    ScopedSaveDatabase save;
    PlayerPrefs::SetInt("Money", 100);
    PlayerPrefs::SetInt("League_Level", 2);
    SaveStore::Save<int>("PassedLevels", 6);

    EXPECT_TRUE(PlayerPrefs::DeleteKey("Money"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    EXPECT_TRUE(PlayerPrefs::HasKey("League_Level"));
    // Deleting a key that was never stored counts as success, so callers need not check HasKey
    // first.
    EXPECT_TRUE(PlayerPrefs::DeleteKey("NeverStored"));

    EXPECT_TRUE(PlayerPrefs::DeleteAll());
    EXPECT_FALSE(PlayerPrefs::HasKey("League_Level"));
    // The store is a separate table in the same database, and clearing the preferences must not
    // reach it.
    EXPECT_EQ(SaveStore::Load<int>("PassedLevels", 0), 6);
}

TEST(PlayerPrefs, HandEditedValuesThatDoNotFitTheirTypeReadAsTheDefault) {
    struct Case {
        const char* sql;
        bool asFloat;    // read with GetFloat("k", -1), else GetInt("k", -1)
        // A float serves both kinds of read, since -1, 3 and 12 are exact in it.
        float expected;
        bool warns;
    };
    const Case cases[] = {
        {"INSERT INTO prefs VALUES ('k', 'int', 99999999999)", false, -1, true},  // beyond an int
        {"INSERT INTO prefs VALUES ('k', 'int', 'many')", false, -1, true},       // text in an int
        {"INSERT INTO prefs VALUES ('k', 'int', NULL)", false, -1, true},
        {"INSERT INTO prefs VALUES ('k', 'int', 12)", false, 12, false},
        {"INSERT INTO prefs VALUES ('k', 'float', 3)", true, 3, false},           // a whole number is a float too
        {"INSERT INTO prefs VALUES ('k', 'float', 'fast')", true, -1, true},
        {"INSERT INTO prefs VALUES ('k', 'double', 2.5)", true, -1, true},        // unknown type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        TempDir dir;
        // Opening comes before the hand edit because it creates the prefs table the INSERT needs.
        // Each case gets its own directory, as the key 'k' is a primary key and could not be
        // inserted twice.
        ScopedSaveDatabase save(dir.Path());
        ExecFile(dir.File(), c.sql);
        LogCapture logs;
        // The default of -1 marks a rejected value, and the rows that should be accepted hold 12
        // and 3.
        float read = c.asFloat ? PlayerPrefs::GetFloat("k", -1.0f) : static_cast<float>(PlayerPrefs::GetInt("k", -1));
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(logs.Count(LogLevel::Warning, "'k'"), c.warns ? 1 : 0);
        if (c.warns) {
            // The warning has to name the save file, so that whoever edited it knows where to
            // look.
            EXPECT_TRUE(logs.Contains(dir.File().string()));
        }
        // A value that does not fit is a warning only; it must not be reported as a failure of the
        // database.
        EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    }
}
