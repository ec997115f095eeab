// Colour markup of development logs.
#include "kit/utilities/DLog.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"

namespace UtilitiesTests {
namespace {
using Tessel::Utilities::DLog;

// Colored wraps a text in a colour tag and puts a hash before the colour only if it has none, so
// both spellings give the same markup. Empty input is not special: an empty colour still gets its
// hash and an empty text its tags.
TEST(DLog, MarkupAddsTheHashWhenTheColourHasNone) {
    EXPECT_EQ(DLog::Colored("Perfect!", "8ac926"), "<color=#8ac926>Perfect!</color>");
    EXPECT_EQ(DLog::Colored("Perfect!", "#8ac926"), "<color=#8ac926>Perfect!</color>");
    EXPECT_EQ(DLog::Colored("", ""), "<color=#></color>");
}

TEST(DLog, PrintHelpersLogTheirColours) {
    // Has to exist before the first print; the entries are then read by index in the order of the
    // calls.
    Platform::LogCapture logs;
    DLog::PrintRed("a");
    DLog::PrintGray("b");
    DLog::PrintOrange("c");
    DLog::PrintBlue("d");
    DLog::PrintColored("e", "#123456");
    ASSERT_EQ(logs.Entries().size(), 5u);
    EXPECT_EQ(logs.Entries()[0].message, "<color=#E22121>a</color>");
    EXPECT_EQ(logs.Entries()[1].message, "<color=#666666>b</color>");
    EXPECT_EQ(logs.Entries()[2].message, "<color=#ffb300>c</color>");
    EXPECT_EQ(logs.Entries()[3].message, "<color=#1982c4>d</color>");
    EXPECT_EQ(logs.Entries()[4].message, "<color=#123456>e</color>");
    EXPECT_EQ(logs.Entries()[0].level, Platform::LogLevel::Info);
}

// The constants carry no hash, as Colored adds it.
TEST(DLog, ColourConstantsAreTheGameColours) {
    EXPECT_EQ(DLog::BlueColor, "1982c4");
    EXPECT_EQ(DLog::GrayColor, "666666");
    EXPECT_EQ(DLog::YellowColor, "ffca3a");
    EXPECT_EQ(DLog::OrangeColor, "ffb300");
    EXPECT_EQ(DLog::GreenColor, "8ac926");
    EXPECT_EQ(DLog::Red, "E22121");
}

}  // namespace
}  // namespace UtilitiesTests
