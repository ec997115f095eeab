// Wrap-around clamp and range tests.
#include "kit/utilities/ZellMath.h"

#include <gtest/gtest.h>

#include <ostream>

namespace UtilitiesTests {
namespace {
using Kavo::Global::System::ZellMath;

// Table rows drive ClampInverse over the range 0 to 10 in its float and int forms, and a separate
// test checks both range predicates at their ends. PrintTo lets the test framework show a failing
// row as readable text.
struct WrapCase {
    float value;
    float expected;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.value << " wraps to " << c.expected; }
class ClampInverseTable : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ClampInverseTable, WrapsPastAnEndToTheOtherEnd) {
    const WrapCase& c = GetParam();
    // The overshoot is not carried over as a remainder would be: 11 and 100 both give 0, while -1
    // and -100 both give 10.
    EXPECT_EQ(ZellMath::ClampInverse(c.value, 0.0f, 10.0f), c.expected);
    // The rows hold whole numbers, so the casts lose nothing.
    EXPECT_EQ(ZellMath::ClampInverse(static_cast<int>(c.value), 0, 10), static_cast<int>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(ZeroToTen, ClampInverseTable,
                         ::testing::Values(WrapCase{11, 0}, WrapCase{-1, 10}, WrapCase{5, 5}, WrapCase{0, 0},
                                           WrapCase{10, 10}, WrapCase{100, 0}, WrapCase{-100, 10}));

TEST(ZellMath, InRangeIncludesTheEndsAndInRangeOutExcludesThem) {
    EXPECT_TRUE(ZellMath::InRange(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(ZellMath::InRange(1, 0, 1));
    EXPECT_FALSE(ZellMath::InRange(1.5f, 0.0f, 1.0f));
    EXPECT_FALSE(ZellMath::InRangeOut(0.0f, 0.0f, 1.0f));
    // With bounds 0 and 1 no int lies strictly between them; widening to 0 and 2 below admits 1.
    EXPECT_FALSE(ZellMath::InRangeOut(1, 0, 1));
    EXPECT_TRUE(ZellMath::InRangeOut(0.5f, 0.0f, 1.0f));
    EXPECT_TRUE(ZellMath::InRangeOut(1, 0, 2));
}

}  // namespace
}  // namespace UtilitiesTests
