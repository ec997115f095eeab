// Collection helpers: emptiness, random elements and their messages, shuffles, ForEach and IndexOf.
#include "kit/utilities/EnumerableSugar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "tests/host/TestHost.h"

namespace UtilitiesTests {
namespace {
using Platform::Random;
using Platform::SceneObject;
using Platform::Testing::TestHost;
using Tessel::Utilities::EnumerableSugar;

// The collection helpers treat a collection as empty when it is null, has no items or has a
// missing first item. Missing means a null or destroyed object. Random picks share this idea of
// emptiness and throw on it, and IndexOf passes over missing items too. Shuffles return a new
// container, while ForEach works on the one it is given.
TEST(EnumerableSugar, IsNullOrEmptyForMissingEmptyOrMissingFirstItem) {
    TestHost host;
    SceneObject* live = host.CreateObject("live");
    SceneObject* gone = host.CreateObject("gone");
    Platform::DestroyImmediate(gone);
    const std::vector<int>* noList = nullptr;
    EXPECT_TRUE(EnumerableSugar::IsNullOrEmpty(noList));
    EXPECT_TRUE(EnumerableSugar::IsNullOrEmpty(std::vector<int>{}));
    EXPECT_FALSE(EnumerableSugar::IsNullOrEmpty(std::vector<int>{0}));
    // Only the first item decides: a live object behind a null doesn't help, and a null behind a
    // live object does no harm.
    EXPECT_TRUE(EnumerableSugar::IsNullOrEmpty(std::vector<SceneObject*>{nullptr, live}));
    // `gone` is a non-null pointer to a destroyed object, so a plain null comparison would miss
    // this case.
    EXPECT_TRUE(EnumerableSugar::IsNullOrEmpty(std::vector<SceneObject*>{gone, live}));
    EXPECT_FALSE(EnumerableSugar::IsNullOrEmpty(std::vector<SceneObject*>{live, nullptr}));
    EXPECT_TRUE(EnumerableSugar::IsNullOrEmpty(std::vector<Platform::Ref<SceneObject>>{gone}));
    // Plain values can't be missing: an empty string or a 0 in first place still counts as an
    // item.
    EXPECT_FALSE(EnumerableSugar::IsNullOrEmpty(std::array<std::string, 1>{""}));
}

TEST(EnumerableSugar, RandomElementOfAnEmptyListOrArrayFailsWithItsMessage) {
    const std::vector<int> emptyList;
    const std::vector<int>* noList = nullptr;
    const std::array<int, 0> emptyArray{};
    // Has an item, but a null one, so picking from it must fail just as for an empty list.
    const std::vector<int*> firstMissing{nullptr};
    const std::array<int*, 2> arrayFirstMissing{nullptr, nullptr};
    const char* listMessage = "You trying to get random element from null or empty list!";
    const char* arrayMessage = "You trying to get random element from null or empty array!";
    // Pairs a call with its expected message, so that list and array inputs run through one loop.
    // The calls capture the local collections by reference and must run before the test returns.
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    const std::vector<Case> cases = {
        {[&] { EnumerableSugar::GetRandomElement(emptyList); }, listMessage},
        {[&] { EnumerableSugar::GetRandomElement(noList); }, listMessage},
        {[&] { EnumerableSugar::GetRandomElement(firstMissing); }, listMessage},
        {[&] { EnumerableSugar::GetRandomElement(emptyArray); }, arrayMessage},
        {[&] { EnumerableSugar::GetRandomElement(arrayFirstMissing); }, arrayMessage},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only when the call didn't throw. Without this line a missing exception would
            // go unnoticed.
            ADD_FAILURE() << "no failure for: " << c.message;
        } catch (const Platform::InvalidOperationException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// The shares match an index rounded from a uniform draw over 0 to 2: the ends get half a unit each
// and the middle a whole one. Use Shuffle where each item needs the same chance.
TEST(EnumerableSugar, RandomElementMakesTheEndsHalfAsLikely) {
    Random::InitState(17);
    const std::vector<char> items{'a', 'b', 'c'};
    std::map<char, int> counts;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) ++counts[EnumerableSugar::GetRandomElement(items)];
    EXPECT_NEAR(counts['a'] / double(draws), 0.25, 0.01);
    EXPECT_NEAR(counts['b'] / double(draws), 0.50, 0.01);
    EXPECT_NEAR(counts['c'] / double(draws), 0.25, 0.01);
}

TEST(EnumerableSugar, RandomElementOfOneItemIsThatItem) {
    const int values[] = {42};
    // A plain C array works as well as a container, and with one item the result doesn't depend on
    // the generator.
    EXPECT_EQ(EnumerableSugar::GetRandomElement(values), 42);
    EXPECT_EQ(EnumerableSugar::GetRandomElement(std::vector<std::string>{"only"}), "only");
}

TEST(EnumerableSugar, ShuffleReturnsANewPermutationAndLeavesTheInputAlone) {
    Random::InitState(4);
    const std::vector<int> input{1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<int> shuffled = EnumerableSugar::Shuffle(input);
    EXPECT_EQ(input, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Sorting a copy and comparing it with the input shows that no item was lost or doubled. The
    // order itself isn't checked, since a shuffle may return the items as they were.
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, input);
    const std::list<int> seq{1, 2, 3};
    EXPECT_EQ(EnumerableSugar::Shuffle(seq).size(), 3u);
    const std::array<int, 3> arr{7, 8, 9};
    // A std::array comes back as an array of the same size, not as a vector.
    std::array<int, 3> out = EnumerableSugar::Shuffle(arr);
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, arr);
    EXPECT_TRUE(EnumerableSugar::Shuffle(std::vector<int>{}).empty());
}

// Each item should come first in a third of the runs, unlike the uneven shares of
// GetRandomElement. Only the first place is counted.
TEST(EnumerableSugar, ShufflePutsEachItemFirstEquallyOften) {
    Random::InitState(23);
    const std::vector<int> input{0, 1, 2};
    std::map<int, int> first;
    const int runs = 60000;
    for (int i = 0; i < runs; ++i) ++first[EnumerableSugar::Shuffle(input)[0]];
    for (int v : input) EXPECT_NEAR(first[v] / double(runs), 1.0 / 3.0, 0.015);
}

TEST(EnumerableSugar, ForEachVisitsInOrderAndReturnsTheSequence) {
    const std::vector<int> items{3, 1, 2};
    std::vector<int> seen;
    const auto& back = EnumerableSugar::ForEach(items, [&](int v) { seen.push_back(v); });
    // Compares addresses: the result refers to the container passed in and not to a copy, so it is
    // valid only as long as that container lives.
    EXPECT_EQ(&back, &items);
    EXPECT_EQ(seen, items);
    std::vector<int> mutableItems{1, 2};
    // On a non-const container the callback gets references and can change the items in place.
    EnumerableSugar::ForEach(mutableItems, [](int& v) { v *= 10; });
    EXPECT_EQ(mutableItems, (std::vector<int>{10, 20}));
}

TEST(EnumerableSugar, IndexOfFindsTheFirstPresentEqualItem) {
    TestHost host;
    SceneObject* a = host.CreateObject("a");
    SceneObject* b = host.CreateObject("b");
    const std::vector<SceneObject*> objects{nullptr, a, b, a};
    EXPECT_EQ(EnumerableSugar::IndexOf(objects, a), 1);
    EXPECT_EQ(EnumerableSugar::IndexOf(objects, b), 2);
    // The list does hold a null at index 0, but missing items are never matched, so the answer is
    // -1.
    EXPECT_EQ(EnumerableSugar::IndexOf(objects, static_cast<SceneObject*>(nullptr)), -1);
    // For plain values 0 is an ordinary item and is found, here at index 1.
    EXPECT_EQ(EnumerableSugar::IndexOf(std::vector<int>{5, 0, 5}, 0), 1);
    EXPECT_EQ(EnumerableSugar::IndexOf(std::vector<int>{5}, 4), -1);
}

}  // namespace
}  // namespace UtilitiesTests
