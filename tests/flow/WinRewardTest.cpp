// The win reward rule: the start offset plus, per won level, the increase of the last matching chunk.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/save/SaveStore.h"
#include "tests/flow/LevelTestSupport.h"

namespace FlowTests {
namespace {
using Reward = Tessel::Utils::CoreSettings::WinReward;
using Chunk = Reward::RewardChunk;

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// use only letters, digits and underscores.
struct RewardCase {
    std::string name;
    float startOffset;
    std::vector<Chunk> chunks;
    int level;
    float expected;
};
// GoogleTest prints the parameter of a failing case through this operator; without it the struct
// would show up as raw bytes.
std::ostream& operator<<(std::ostream& os, const RewardCase& c) { return os << c.name; }

class RewardRule : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardRule, PaysTheStartOffsetPlusTheIncreaseOfEachWonLevel) {
    const RewardCase& c = GetParam();
    Reward rule;
    rule._startOffset = c.startOffset;
    rule._chunks = c.chunks;
    EXPECT_FLOAT_EQ(rule.GetRewardForCurrentLevel(c.level), c.expected);
}

// (fromLevelNumber 1, +10) and (fromLevelNumber 5, +25), the designers' example.
const std::vector<Chunk> kExample{{10, 1}, {25, 5}};
// The same chunks in the other order: from level 5 on the later (1, +10) still matches and wins.
const std::vector<Chunk> kReversed{{25, 5}, {10, 1}};

// Chunks are written as {increase, first level}. ExampleLevel6 is 100 + 4 * 10 + 2 * 25 = 190,
// since levels 5 and 6 match the second chunk. In the reversed list (+10 from level 1) comes last
// and matches every level, so level 6 gives 100 + 6 * 10 = 160. With {{7, 3}} only levels 3 and 4
// pay, so level 4 gives 50 + 2 * 7 = 64.
INSTANTIATE_TEST_SUITE_P(
    WinReward, RewardRule,
    ::testing::Values(RewardCase{"EmptyChunksLevel0", 100, {}, 0, 100}, RewardCase{"EmptyChunksLevel1", 100, {}, 1, 100},
                      RewardCase{"EmptyChunksLevel9", 100, {}, 9, 100},
                      RewardCase{"ExampleLevel1", 100, kExample, 1, 110},
                      RewardCase{"ExampleLevel4", 100, kExample, 4, 140},
                      RewardCase{"ExampleLevel5", 100, kExample, 5, 165},
                      RewardCase{"ExampleLevel6", 100, kExample, 6, 190},
                      RewardCase{"NothingWonPaysTheStartOffset", 100, kExample, 0, 100},
                      RewardCase{"OtherNegativeLevelsPayTheStartOffset", 100, kExample, -5, 100},
                      RewardCase{"ReversedLevel4", 100, kReversed, 4, 140},
                      RewardCase{"ReversedLevel5AddsTenNotTwentyFive", 100, kReversed, 5, 150},
                      RewardCase{"ReversedLevel6", 100, kReversed, 6, 160},
                      RewardCase{"ChunkStartingLaterAddsNothingBefore", 50, {{7, 3}}, 2, 50},
                      RewardCase{"ChunkStartingLaterAddsFromItsLevel", 50, {{7, 3}}, 4, 64},
                      RewardCase{"NegativeIncreasesLowerTheReward", 100, {{-10, 1}}, 3, 70}),
    [](const ::testing::TestParamInfo<RewardCase>& param) { return param.param.name; });

// The rule as written: for each won level, walk every chunk and keep the last one that matches.
float WalkEveryChunk(const Reward& rule, int level) {
    float reward = rule._startOffset;
    // Levels count from 1, so for 0 or a negative level the loop does not run and the start offset
    // is the result.
    for (int i = 1; i <= level; ++i) {
        // Set back for each level, so a level below every threshold adds nothing.
        int increase = 0;
        // There is no early exit: a later match replaces an earlier one, so the position in the
        // list decides and not the higher threshold.
        for (const Chunk& chunk : rule._chunks)
            if (i >= chunk.fromLevelNumber) increase = chunk.rewardIncrease;
        reward += static_cast<float>(increase);
    }
    return reward;
}

TEST(WinReward, AgreesWithAWalkOverEveryChunkForRandomChunkLists) {
    // The fixed seed repeats the same 300 rounds on each run, so the round number in a failure
    // message leads back to the same input.
    Platform::Random::InitState(2024);
    for (int round = 0; round < 300; ++round) {
        Reward rule;
        // Offsets and increases are whole numbers and the sums stay within a few thousand, which a
        // float holds exactly. That is why the comparison below can ask for equality without a
        // tolerance.
        rule._startOffset = static_cast<float>(Platform::Random::Range(0, 500));
        const int chunks = Platform::Random::Range(0, 8);
        // Thresholds repeat, run backwards and go below 1 on purpose.
        for (int c = 0; c < chunks; ++c) rule._chunks.push_back({Platform::Random::Range(-20, 60), Platform::Random::Range(-3, 40)});
        const int level = Platform::Random::Range(0, 80);
        ASSERT_EQ(rule.GetRewardForCurrentLevel(level), WalkEveryChunk(rule, level)) << "round " << round;
    }
}

class RewardOfTheCurrentLevel : public ::testing::Test {
protected:
    void SetUp() override {
        game.Settings().winReward._startOffset = 100;
        game.Settings().winReward._chunks = kExample;
        game.Begin(2);
    }
    LevelGame game;
};

TEST_F(RewardOfTheCurrentLevel, MinusOneReadsPassedLevelsOfTheDatabase) {
    // An argument of -1 means "take the count from the database", unlike other negative levels
    // such as the -5 in the table, which simply pay the start offset.
    EXPECT_FLOAT_EQ(game.Settings().winReward.GetRewardForCurrentLevel(-1), 100) << "nothing won yet";
    game.Db()->PassedLevels.SetValue(4);
    EXPECT_FLOAT_EQ(game.Settings().winReward.GetRewardForCurrentLevel(-1), 140);
}

TEST_F(RewardOfTheCurrentLevel, AWinCountsTheWonLevelBeforeTheRewardIsShown) {
    // Four levels are passed before the win, and entering WinState makes it five: 100 + 4 * 10 +
    // 25 = 165. Had the reward been worked out before the count went up, it would be 140.
    game.Db()->PassedLevels.SetValue(4);
    game.Machine()->Push<Tessel::Core::RunningState>();
    game.Machine()->Push<Tessel::Core::WinState>();
    EXPECT_FLOAT_EQ(game.Level()->Reward(), 165) << "winning the fifth level pays its increase";
}

TEST_F(RewardOfTheCurrentLevel, TheLevelRewardIsTheRuleTimesTheMultiplier) {
    game.Db()->PassedLevels.SetValue(1);
    EXPECT_FLOAT_EQ(game.Level()->RewardMultiplier.Value(), 1.0f);
    EXPECT_FLOAT_EQ(game.Level()->Reward(), 110);
    // The multiplier applies to the whole sum, start offset included: (100 + 10) * 2.5 = 275.
    game.Level()->RewardMultiplier.SetValue(2.5f);
    EXPECT_FLOAT_EQ(game.Level()->Reward(), 275);
}

TEST(WinReward, WithoutADatabaseObjectTheStoreIsRead) {
    // Lazy creation is off and no level is begun, so the count for -1 has to come from the
    // PassedLevels key saved below. Five levels give 165, as with a database object.
    ScopedCoreSettings settings(/*lazyRuntimeCreationEnabled=*/false);
    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;
    Platform::SaveStore::Save<int>("PassedLevels", 5);
    Reward rule;
    rule._startOffset = 100;
    rule._chunks = kExample;
    EXPECT_FLOAT_EQ(rule.GetRewardForCurrentLevel(-1), 165);
}

}  // namespace
}  // namespace FlowTests
