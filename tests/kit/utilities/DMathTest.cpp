// Random draws over the engine's generator (inclusive ends, rounded integers) and banker's rounding.
#include "kit/utilities/DMath.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/save/SaveDatabase.h"
#include "platform/save/SaveStore.h"
#include "tests/host/TestHost.h"

namespace UtilitiesTests {
namespace {
using Platform::Random;
using Platform::Vector2;
using Platform::Vector3;
using Tessel::Utilities::DMath;

// Generator states whose next uniform draw is exactly 0 or exactly 1 (xorshift128 with x = 0 outputs
// w ^ (w >> 19), and y ^ (y >> 19) inverts that shift for a 32-bit word).
void NextDrawIsZero() { Random::SetState({0, 1, 1, 0}); }
// The wanted output is all ones. `all >> 19` is 0x1FFF, so w becomes 0xFFFFE000; w >> 19 is again
// 0x1FFF, and the xor of the two gives 0xFFFFFFFF. Only the next draw is forced, so the tests set
// the state anew before each draw they want to control.
void NextDrawIsOne() {
    const std::uint32_t all = 0xFFFFFFFFu;
    Random::SetState({0, 1, 1, all ^ (all >> 19)});
}

// The tests of range ends below rest on these two helpers, so if this one fails, look here first.
TEST(DMath, StateHelpersGiveTheExactEndsOfTheUniformDraw) {
    NextDrawIsZero();
    EXPECT_EQ(Random::Value(), 0.0f);
    NextDrawIsOne();
    EXPECT_EQ(Random::Value(), 1.0f);
}

TEST(DMath, FloatRangeReachesBothEnds) {
    NextDrawIsZero();
    EXPECT_EQ(DMath::Random(3.0f, 7.0f), 3.0f);
    NextDrawIsOne();
    EXPECT_EQ(DMath::Random(3.0f, 7.0f), 7.0f);
    NextDrawIsZero();
    // An amplitude stands for the range from minus to plus that value, so a draw of 0 gives -2.5
    // and a draw of 1 gives 2.5.
    EXPECT_EQ(DMath::RandomByAmplitude(2.5f), -2.5f);
    NextDrawIsOne();
    EXPECT_EQ(DMath::RandomByAmplitude(2.5f), 2.5f);
    NextDrawIsOne();
    EXPECT_EQ(DMath::RandomFloat({-1.0f, 4.0f}), 4.0f);
}

// The upper end is included, unlike in the common half-open integer range: a draw of 1 over 0 to 2
// gives 2, not 1.
TEST(DMath, IntegerRangeReachesBothEnds) {
    NextDrawIsZero();
    EXPECT_EQ(DMath::Random(0, 2), 0);
    NextDrawIsOne();
    EXPECT_EQ(DMath::Random(0, 2), 2);
    NextDrawIsOne();
    EXPECT_EQ(DMath::Random(-5, -1), -1);
}

TEST(DMath, FloatDrawsStayInsideTheRangeInEitherOrder) {
    Random::InitState(7);
    for (int i = 0; i < 10000; ++i) {
        const float a = DMath::Random(-2.0f, 5.0f);
        EXPECT_GE(a, -2.0f);
        EXPECT_LE(a, 5.0f);
        // The ends are passed in reverse, and the result must still lie between -2 and 5.
        const float b = DMath::Random(5.0f, -2.0f);
        EXPECT_GE(b, -2.0f);
        EXPECT_LE(b, 5.0f);
    }
}

// Gives the share of draws for each value that came up. A value never drawn has no entry, so
// callers check the size first: reading a missing key with [] would insert a zero.
std::map<int, double> Frequencies(int min, int max, int draws) {
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[DMath::Random(min, max)];
    std::map<int, double> f;
    for (auto [v, n] : counts) f[v] = static_cast<double>(n) / draws;
    return f;
}

// The integer is a rounded uniform draw over 0 to 2. The value 0 takes the stretch up to 0.5, 1
// takes 0.5 to 1.5 and 2 the rest, which is 0.5, 1 and 0.5 out of 2. Code that needs equal shares
// can't use this draw as it is.
TEST(DMath, RandomZeroToTwoGivesOneHalfTheTimeAndEachEndAQuarter) {
    Random::InitState(20240607);
    auto f = Frequencies(0, 2, 200000);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_NEAR(f[0], 0.25, 0.01);
    EXPECT_NEAR(f[1], 0.50, 0.01);
    EXPECT_NEAR(f[2], 0.25, 0.01);
}

// With two values both stretches are half a unit wide, so the uneven shares of longer ranges don't
// appear here.
TEST(DMath, RandomZeroToOneGivesEachEndAboutHalfTheTime) {
    Random::InitState(99);
    auto f = Frequencies(0, 1, 200000);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_NEAR(f[0], 0.5, 0.01);
    EXPECT_NEAR(f[1], 0.5, 0.01);
}

TEST(DMath, RandomIntTruncatesTheRangeEndsTowardZero) {
    Random::InitState(5);
    std::map<int, int> counts;
    // The ends 1.9 and 3.9 are cut to 1 and 3 before the draw. Rounding them would give 2 to 4 and
    // fail the checks on the smallest and largest key.
    for (int i = 0; i < 20000; ++i) ++counts[DMath::RandomInt({1.9f, 3.9f})];
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts.begin()->first, 1);
    EXPECT_EQ(counts.rbegin()->first, 3);
    NextDrawIsZero();
    // Tells truncation from flooring: -2.7 becomes -2, where flooring would give -3.
    EXPECT_EQ(DMath::RandomInt({-2.7f, 4.2f}), -2);
}

TEST(DMath, RandomSignIsPlusOrMinusOneInEqualShare) {
    Random::InitState(11);
    int plus = 0;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        const int s = DMath::RandomSign();
        ASSERT_TRUE(s == 1 || s == -1);
        // The comparison counts as 1 or 0, so `plus` is the number of positive signs.
        plus += s == 1;
    }
    EXPECT_NEAR(static_cast<double>(plus) / draws, 0.5, 0.01);
    NextDrawIsZero();
    EXPECT_EQ(DMath::RandomSign(), -1);
    NextDrawIsOne();
    EXPECT_EQ(DMath::RandomSign(), 1);
}

struct RoundCase {
    float value;
    int expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoundCase; the failure output then shows the value and not raw bytes.
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.value << " rounds to " << c.expected; }
class DMathRound : public ::testing::TestWithParam<RoundCase> {};

TEST_P(DMathRound, RoundsToNearestWithTiesToEven) { EXPECT_EQ(DMath::Round(GetParam().value), GetParam().expected); }

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Values beyond the int range stop at
// INT_MAX or INT_MIN and NaN gives 0; a bare cast from float to int would be undefined behaviour
// for these.
INSTANTIATE_TEST_SUITE_P(
    BankersTable, DMathRound,
    ::testing::Values(RoundCase{2.5f, 2}, RoundCase{3.5f, 4}, RoundCase{-0.5f, 0}, RoundCase{0.5f, 0},
                      RoundCase{1.5f, 2}, RoundCase{-1.5f, -2}, RoundCase{-2.5f, -2}, RoundCase{2.4f, 2},
                      RoundCase{2.6f, 3}, RoundCase{-2.6f, -3}, RoundCase{0.0f, 0}, RoundCase{57.0f, 57},
                      RoundCase{1e10f, INT_MAX}, RoundCase{-1e10f, INT_MIN},
                      RoundCase{std::numeric_limits<float>::quiet_NaN(), 0}));

TEST(DMath, BoxPointsStayInsideTheirBox) {
    Random::InitState(3);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 p = DMath::RandomPointInsideBox(2.0f);
        EXPECT_LE(std::fabs(p.x), 2.0f);
        EXPECT_LE(std::fabs(p.y), 2.0f);
        EXPECT_LE(std::fabs(p.z), 2.0f);
        // With the last argument false each coordinate runs from 0 to its size; the one-argument
        // form above spans both signs, here -2 to 2.
        const Vector3 q = DMath::RandomPointInsideBox(1.0f, 2.0f, 3.0f, false);
        EXPECT_TRUE(q.x >= 0 && q.x <= 1 && q.y >= 0 && q.y <= 2 && q.z >= 0 && q.z <= 3);
        const Vector3 flat = DMath::RandomPointInsideBox2D(4.0f);
        EXPECT_EQ(flat.z, 0.0f);
        EXPECT_LE(std::fabs(flat.x), 4.0f);
        // Two vectors are taken as opposite corners, so each axis has its own range.
        const Vector3 between = DMath::RandomPointInsideBox(Vector3{1, -1, 5}, Vector3{2, 1, 6});
        EXPECT_TRUE(between.x >= 1 && between.x <= 2 && between.y >= -1 && between.y <= 1 && between.z >= 5 &&
                    between.z <= 6);
    }
}

// Only the first draw is forced, so only x is checked; y and z come from later draws.
TEST(DMath, BoxWithoutNegativesStartsAtZero) {
    NextDrawIsZero();
    const Vector3 p = DMath::RandomPointInsideBox(1.0f, 2.0f, 3.0f, false);
    EXPECT_EQ(p.x, 0.0f);
    NextDrawIsZero();
    EXPECT_EQ(DMath::RandomPointInsideBox(1.0f, 2.0f, 3.0f, true).x, -1.0f);
}

TEST(DMath, RandomRotationIsAUnitQuaternion) {
    Random::InitState(8);
    for (int i = 0; i < 100; ++i) EXPECT_NEAR(glm::length(DMath::RandomRotation()), 1.0f, 1e-4f);
}

TEST(DMath, InitSeedsFromFrameDeltaAndTheLaunchCounter) {
    // 1/75 s x 1000 x 3 = 40 after truncation.
    EXPECT_EQ(DMath::Init(3, 1.0f / 75.0f), 40u);
    // Seeds can't be read back from the generator, so equal first draws stand for equal seeds.
    const float first = Random::Value();
    Random::InitState(40);
    EXPECT_EQ(Random::Value(), first);
    EXPECT_EQ(DMath::Init(0, 1.0f / 75.0f), 0u);
}

TEST(DMath, EachLaunchSeedsFromTheStoredCounterAndBumpsIt) {
    // Declared before the host, so the save database is in place first and outlives the host when
    // the test ends.
    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;
    host.Step();  // a frame has run, so the frame delta is 1/75 s
    // The seed uses the counter as it was before the bump: the first call seeds from 0 and stores
    // 1, the second seeds from 1 and stores 2. The default of -1 in the loads would show a counter
    // that was never saved.
    DMath::Init();
    EXPECT_EQ(Platform::SaveStore::Load<int>(DMath::SeedKey, -1), 1);
    const float firstLaunch = Random::Value();
    DMath::Init();
    EXPECT_EQ(Platform::SaveStore::Load<int>(DMath::SeedKey, -1), 2);
    const float secondLaunch = Random::Value();
    Random::InitState(0);
    EXPECT_EQ(Random::Value(), firstLaunch);
    Random::InitState(13);  // int(1/75 x 1000 x 1)
    EXPECT_EQ(Random::Value(), secondLaunch);
}

// Every draw advances the generator, so the second pass has to make the same calls in the same
// order.
TEST(DMath, SameSeedGivesTheSameDraws) {
    DMath::Init(5, 0.02f);
    const int a = DMath::Random(0, 1000);
    const float b = DMath::Random(0.0f, 1.0f);
    DMath::Init(5, 0.02f);
    EXPECT_EQ(DMath::Random(0, 1000), a);
    EXPECT_EQ(DMath::Random(0.0f, 1.0f), b);
}

TEST(DMath, AlmostComparesWithAStrictTolerance) {
    EXPECT_TRUE(DMath::Almost(1.0f, 1.005f));
    EXPECT_FALSE(DMath::Almost(1.0f, 1.02f));
    // A difference equal to the tolerance is not enough, as the comparison is strict.
    EXPECT_FALSE(DMath::Almost(0.0f, 0.5f, 0.5f));
    EXPECT_TRUE(DMath::AlmostZero(-0.009f));
    EXPECT_FALSE(DMath::AlmostZero(0.01f));
    EXPECT_TRUE(DMath::Almost(Vector3{1, 2, 3}, Vector3{1.005f, 2, 3}));
    // The vectors are 0.5 apart (0.3 and 0.4 along two axes). Both differences are below 0.5 on
    // their own, so a check axis by axis would wrongly accept them; the distance is what counts.
    EXPECT_FALSE(DMath::Almost(Vector3{0, 0, 0}, Vector3{0.3f, 0.4f, 0}, 0.5f));
    EXPECT_TRUE(DMath::Almost(Vector3{0, 0, 0}, Vector3{0.3f, 0.4f, 0}, 0.51f));
}

TEST(DMath, MultiplyIsComponentWise) {
    EXPECT_EQ(DMath::Multiply({1, 2, 3}, {4, -5, 0.5f}), (Vector3{4, -10, 1.5f}));
}

}  // namespace
}  // namespace UtilitiesTests

// While a StreamScope is alive, DMath draws from its stream; afterwards it draws from the engine's
// generator again. A stream must give the same numbers as an engine generator with the same seed,
// whatever is drawn in between.
TEST(DMathStreams, AStreamDrawsItsOwnSequenceAndLeavesTheEnginesGeneratorAlone) {
    using Tessel::Utilities::DMath;
    using Tessel::Utilities::RandomStream;
    // What a fresh generator seeded with 42 draws.
    Platform::Random::InitState(42);
    std::vector<float> expected;
    for (int i = 0; i < 4; ++i) expected.push_back(DMath::Random(0.0f, 100.0f));

    Platform::Random::InitState(7);
    const float globalFirst = DMath::Random(0.0f, 1.0f);
    // The draw above moved the generator on, so it is seeded again to make `globalFirst` the next
    // value once more.
    Platform::Random::InitState(7);
    RandomStream a(42), b(42);
    std::vector<float> fromA, fromB;
    // Interleaved with each other and with draws of the engine's generator: each keeps its sequence.
    for (int i = 0; i < 4; ++i) {
        {
            DMath::StreamScope scope(a);
            fromA.push_back(DMath::Random(0.0f, 100.0f));
        }
        // Outside both scopes, after stream `a` has drawn once. Only the engine's first value is
        // known, so only the first round checks it.
        if (i == 0) {
            EXPECT_EQ(DMath::Random(0.0f, 1.0f), globalFirst) << "the engine's sequence is untouched";
        }
        // This scope lasts to the end of the loop body, so the engine check has to come before it.
        DMath::StreamScope scope(b);
        fromB.push_back(DMath::Random(0.0f, 100.0f));
    }
    EXPECT_EQ(fromA, expected);
    EXPECT_EQ(fromB, expected);
    EXPECT_EQ(a.Seed(), 42u);
}
