// Observable values and values bound to one save-store key.
#include "flow/TrackableValue.h"

#include <gtest/gtest.h>

#include <vector>

#include "flow/DataContainer.h"
#include "platform/save/SaveDatabase.h"
#include "platform/save/SaveStore.h"
#include "tests/flow/FlowTestSupport.h"

namespace FlowTests {
namespace {
using Tessel::Common::TrackableValue;
using Tessel::Databases::DataContainer;

// Of the four writes, the first 3 equals the initial value and the second 4 repeats the first, so
// both are silent. Only 4 and -1 are heard.
TEST(TrackableValue, RaisesChangedWithTheNewValueOnlyWhenTheValueChanges) {
    TrackableValue<int> v(3);
    std::vector<int> heard;
    v.Changed.Subscribe([&](int x) { heard.push_back(x); });
    v.SetValue(3);
    v.SetValue(4);
    v.SetValue(4);
    v.SetValue(-1);
    EXPECT_EQ(heard, (std::vector<int>{4, -1}));
    EXPECT_EQ(v.Value(), -1);
}

TEST(TrackableValue, WithoutListenersAWriteIsStillKept) {
    // No initial value and no supplier are given here, so the write is the only source of the 2.5
    // that is read back.
    TrackableValue<float> v;
    v.SetValue(2.5f);
    EXPECT_EQ(v.Value(), 2.5f);
}

TEST(TrackableValue, TheFirstGetRunsOnceAtTheFirstReadAndReadsAreCounted) {
    int calls = 0;
    // The second argument is a supplier that runs at first need. Its result replaces the initial
    // 0, so the first read gives 1234.
    TrackableValue<float> v(0.0f, [&] {
        ++calls;
        return 1234.0f;
    });
    EXPECT_EQ(calls, 0) << "lazy until read";
    EXPECT_EQ(v.Value(), 1234.0f);
    EXPECT_EQ(v.Value(), 1234.0f);
    EXPECT_EQ(calls, 1);
    // Both reads are counted although the supplier ran for the first one only.
    EXPECT_EQ(v.GetsCount(), 2);
}

TEST(TrackableValue, AWriteBeforeAnyReadComparesWithTheLazyValueAndIsNotOverwrittenByIt) {
    std::vector<float> heard;
    // The setter has to resolve the lazy value before it compares. 500 is then checked against 500
    // and stays silent; checked against the initial 0 it would raise Changed.
    TrackableValue<float> same(0.0f, [] { return 500.0f; });
    same.Changed.Subscribe([&](float x) { heard.push_back(x); });
    same.SetValue(500.0f);
    EXPECT_TRUE(heard.empty()) << "500 is what the value already is";

    // Here the numbers are turned round: the write equals the initial 500 but not the lazy 80, so
    // Changed must fire. If the supplier ran only at the later read, its 80 would replace the
    // written 500.
    TrackableValue<float> other(500.0f, [] { return 80.0f; });
    other.Changed.Subscribe([&](float x) { heard.push_back(x); });
    other.SetValue(500.0f);
    EXPECT_EQ(heard, (std::vector<float>{500.0f}));
    EXPECT_EQ(other.Value(), 500.0f) << "the written value stays";
    EXPECT_EQ(other.GetsCount(), 1) << "the setter's own look-up is not a read";
}

TEST(DataContainer, ReadsTheDefaultForAMissingKeyAndThroughToTheStoreOtherwise) {
    // Declared before the containers, so it is destroyed after them.
    Platform::ScopedSaveDatabase save;
    DataContainer<int> passed("PassedLevels", 0);
    DataContainer<int> scene("LastSceneNumber", 1);
    EXPECT_EQ(passed.Value(), 0);
    EXPECT_EQ(scene.Value(), 1);
    EXPECT_TRUE(scene.IsEmpty());
    // This save goes past the container. Only a fresh look-up can return 7, since a copy kept from
    // the read above would still be 1.
    Platform::SaveStore::Save<int>("LastSceneNumber", 7);
    EXPECT_EQ(scene.Value(), 7) << "auto-load reads the store each time";
    EXPECT_FALSE(scene.IsEmpty());
}

TEST(DataContainer, AWriteIsInTheStoreAtOnce) {
    Platform::ScopedSaveDatabase save;
    DataContainer<int> passed("PassedLevels", 0);
    passed.SetValue(passed.Value() + 1);
    // The fallback of -1 is a value the test never writes, so a missing key cannot pass for a
    // stored one.
    EXPECT_EQ(Platform::SaveStore::Load<int>("PassedLevels", -1), 1);
    // A second object shares nothing with the first except the key, so its 1 must come from the
    // store.
    DataContainer<int> fresh("PassedLevels", 0);
    EXPECT_EQ(fresh.Value(), 1);
}

TEST(DataContainer, WritingTheValueLastWrittenThroughTheSameObjectSavesButRaisesNothing) {
    Platform::ScopedSaveDatabase save;
    // The stored 5 differs from the default 0 on purpose. Writing 0 is a change for the store but
    // not for the container's own copy, which shows which of the two is compared.
    Platform::SaveStore::Save<int>("PassedLevels", 5);
    DataContainer<int> passed("PassedLevels", 0);
    std::vector<int> heard;
    passed.Changed.Subscribe([&](int x) { heard.push_back(x); });

    passed.SetValue(0);  // the default: the inherited copy already holds it
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Platform::SaveStore::Load<int>("PassedLevels", -1), 0) << "saved even without Changed";

    passed.SetValue(3);
    passed.SetValue(3);
    EXPECT_EQ(heard, (std::vector<int>{3}));

    Platform::SaveStore::Save<int>("PassedLevels", 9);  // written by someone else
    // The own copy is still 3 from the last write, so nothing is raised, yet the save goes ahead
    // and puts the store back from 9 to 3.
    passed.SetValue(3);
    EXPECT_EQ(heard, (std::vector<int>{3})) << "compared with what this object wrote, not with the store";
    EXPECT_EQ(Platform::SaveStore::Load<int>("PassedLevels", -1), 3);
}

TEST(DataContainer, WithoutAutoLoadTheFirstReadLoadsAndLaterReadsUseTheOwnCopy) {
    Platform::ScopedSaveDatabase save;
    Platform::SaveStore::Save<int>("k", 4);
    // With both flags off the object works on its own copy: 4 is loaded once, the 8 saved behind
    // its back shows only after Load(), and the 10 reaches the store only through Save().
    DataContainer<int> c("k", 0, /*autoLoad=*/false, /*autoSave=*/false);
    EXPECT_EQ(c.Value(), 4);
    Platform::SaveStore::Save<int>("k", 8);
    EXPECT_EQ(c.Value(), 4);
    c.Load();
    EXPECT_EQ(c.Value(), 8);
    c.SetValue(10);
    EXPECT_EQ(Platform::SaveStore::Load<int>("k", -1), 8) << "no auto-save";
    EXPECT_EQ(c.Value(), 10);
    EXPECT_TRUE(c.Save());
    EXPECT_EQ(Platform::SaveStore::Load<int>("k", -1), 10);
}

TEST(DataContainer, ClearDeletesTheKeyButKeepsTheValuesInMemory) {
    Platform::ScopedSaveDatabase save;
    // Auto-load has to be off here. With it on, the read after Clear would go to the missing key
    // and give the default 2 instead of the 6 kept in memory.
    DataContainer<int> c("k", 2, /*autoLoad=*/false, /*autoSave=*/true);
    EXPECT_EQ(c.Value(), 2);  // the one load since construction
    c.SetValue(6);
    ASSERT_TRUE(Platform::SaveStore::KeyExists("k"));
    EXPECT_TRUE(c.Clear());
    EXPECT_FALSE(Platform::SaveStore::KeyExists("k"));
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.Value(), 6);
    DataContainer<int> reader("k", 2);
    EXPECT_EQ(reader.Value(), 2);
}

TEST(DataContainer, AValueStoredAsAnotherTypeReadsAsTheDefault) {
    Platform::ScopedSaveDatabase save;
    // The key holds a string while the container asks for an int. The mismatch counts as a missing
    // value and does not block the later write.
    Platform::SaveStore::Save<std::string>("PassedLevels", "lots");
    DataContainer<int> passed("PassedLevels", 0);
    EXPECT_EQ(passed.Value(), 0);
    passed.SetValue(2);
    EXPECT_EQ(passed.Value(), 2) << "the write replaces the mistyped entry";
}

TEST(DataContainer, SurvivesARelaunchOnARealFile) {
    // Declared before the database, so the directory object is still there when the database is
    // destroyed.
    TempSaveDir dir;
    Platform::ScopedSaveDatabase save(dir.Path());
    {
        // The inner scope ends this container before the reopen, so the 12 read later cannot come
        // from its memory.
        DataContainer<int> passed("PassedLevels", 0);
        passed.SetValue(12);
    }
    save.Reopen();
    DataContainer<int> passed("PassedLevels", 0);
    EXPECT_EQ(passed.Value(), 12);
}

}  // namespace
}  // namespace FlowTests
