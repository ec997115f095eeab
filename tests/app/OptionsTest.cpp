// The game's command line: good flags parse, bad ones give one line and exit code 2.
#include <gtest/gtest.h>

#include <vector>

#include "app/Options.h"

namespace {

// Puts a program name in front, because ParseOptions takes its arguments in the form main receives
// them. {"--frames", "120"} arrives as a count of 3, and an empty list still gives a count of 1.
App::ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "dragrace");
    return App::ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, DefaultsAndGoodFlags) {
    auto r = Parse({"--headless", "--frames", "120", "--seed", "7", "--fps", "60", "--save-dir", "/tmp/x"});
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->frames, 120);
    EXPECT_TRUE(r.options->seedGiven);
    EXPECT_EQ(r.options->seed, 7u);
    EXPECT_EQ(r.options->fps, 60);
    EXPECT_EQ(r.options->saveDir, "/tmp/x");

    // With no flags the parse still succeeds and fills in the defaults. seedGiven is what tells a
    // seed left out from one typed by the user.
    auto d = Parse({});
    ASSERT_TRUE(d.options);
    EXPECT_FALSE(d.options->headless);
    EXPECT_FALSE(d.options->seedGiven);
    EXPECT_EQ(d.options->fps, 75);
}

TEST(Options, SceneNamesAnySceneAndExcludesLevel) {
    auto r = Parse({"--headless", "--scene", "KitShowcase", "--report", "json"});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->scene, "KitShowcase");
    // Each flag is good by itself; only the pair is refused. The message must hold no line break,
    // not even at its end.
    auto both = Parse({"--scene", "KitShowcase", "--level", "2"});
    EXPECT_FALSE(both.options);
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_EQ(both.output.find('\n'), std::string::npos) << both.output;
}

// The size is one word, width before height, split at the x. Without the flag the window is 540 by
// 960.
TEST(Options, OverlayAndSizeOfTheWindow) {
    auto r = Parse({"--overlay", "--size", "1080x1920"});
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->overlay);
    EXPECT_EQ(r.options->width, 1080);
    EXPECT_EQ(r.options->height, 1920);
    auto d = Parse({});
    EXPECT_FALSE(d.options->overlay);
    EXPECT_EQ(d.options->width, 540);
    EXPECT_EQ(d.options->height, 960);
}

// Help leaves options empty just as an error does, so a caller has to read exitCode to tell them
// apart: 0 here, 2 for bad input.
TEST(Options, HelpExitsWithZeroAndUsage) {
    auto r = Parse({"--help"});
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("--headless"), std::string::npos);
}

TEST(Options, BadFlagsAndValuesGiveOneLineAndExitCodeTwo) {
    // Covers an unknown flag, text for a number, values below and above the range, a flag at the
    // end of the line with its value left out, a word that belongs to no flag, and sizes with a
    // part missing, a part too many or a side out of range.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"}, {"--frames", "abc"}, {"--frames", "0"}, {"--fps", "0"}, {"--fps", "5000"},
        {"--seed", "-1"}, {"--frames"}, {"stray"}, {"--size", "1080"}, {"--size", "1080x1920x"}, {"--size", "10x10"},
        {"--size", "1080x99999"},
    };
    for (const auto& args : bad) {
        auto r = Parse(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_EQ(r.output.find('\n'), std::string::npos) << r.output;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the line begins with the program's name.
        EXPECT_EQ(r.output.rfind("dragrace: ", 0), 0u) << r.output;
    }
}

TEST(Options, NumbersOutOfRangeNameTheRangeInPlainDigits) {
    struct Case {
        std::vector<const char*> args;
        const char* line;
    };
    // The first value is too large even for a 64-bit integer, yet must give the same message as
    // any other number out of range. 4294967296 is one more than a 32-bit unsigned seed can hold.
    // A fraction such as 2.5 is refused and not rounded.
    const Case cases[] = {
        {{"--frames", "99999999999999999999999"}, "dragrace: --frames: '99999999999999999999999' is not a whole number from 1 to 1000000000"},
        {{"--frames", "-5"}, "dragrace: --frames: '-5' is not a whole number from 1 to 1000000000"},
        {{"--level", "0"}, "dragrace: --level: '0' is not a whole number from 1 to 100000"},
        {{"--races", "2.5"}, "dragrace: --races: '2.5' is not a whole number from 1 to 100000"},
        {{"--seed", "4294967296"}, "dragrace: --seed: '4294967296' is not a whole number from 0 to 4294967295"},
        {{"--fps", "1001"}, "dragrace: --fps: '1001' is not a whole number from 1 to 1000"},
        {{"--at-frame", "0"}, "dragrace: --at-frame: '0' is not a whole number from 1 to 1000000000"},
    };
    for (const Case& c : cases) {
        auto r = Parse(c.args);
        EXPECT_EQ(r.exitCode, 2);
        // The table leaves out the hint that ends each message, so it is added here before the
        // whole line is compared.
        EXPECT_EQ(r.output, std::string(c.line) + " (see --help)");
    }
    // Both values are the upper ends named in the messages above, which shows that the ranges
    // include their last number.
    auto edge = Parse({"--seed", "4294967295", "--frames", "1000000000"});
    ASSERT_TRUE(edge.options) << edge.output;
    EXPECT_EQ(edge.options->seed, 4294967295u);
    EXPECT_EQ(edge.options->frames, 1000000000);
}

TEST(Options, RaceFlagsParseAndUnknownValuesGiveOneLineWithExitCodeTwo) {
    // best-car is accepted here beside a level and an autoplayer; given alone, it is among the
    // refused cases below.
    auto r = Parse({"--headless", "--level", "3", "--autoplay", "perfect", "--report", "json", "--garage", "best-car"});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->level, 3);
    EXPECT_EQ(r.options->autoplay, "perfect");
    EXPECT_EQ(r.options->report, "json");
    EXPECT_EQ(r.options->garage, "best-car");

    auto d = Parse({});
    ASSERT_TRUE(d.options);
    EXPECT_EQ(d.options->level, 0);
    EXPECT_TRUE(d.options->autoplay.empty());
    EXPECT_TRUE(d.options->report.empty());
    EXPECT_TRUE(d.options->garage.empty());

    // The first entry spells out its type because a loop over a braced list cannot work out the
    // element type from nested braces alone. The skill values 0 and 1 are the ends of the range,
    // and both are allowed.
    for (std::vector<const char*> good : {std::vector<const char*>{"--autoplay", "skill:0.75"}, {"--autoplay", "skill:0"},
                                          {"--autoplay", "skill:1"}, {"--report", "text"}})
        EXPECT_TRUE(Parse(good).options) << good[0] << " " << good[1];

    // Skill must be a number from 0 to 1, so 1.2, -0.1, an empty value and plain text all fail.
    // nan needs its own case because it compares false with both bounds and could slip through a
    // simple range check.
    for (std::vector<const char*> bad : {std::vector<const char*>{"--autoplay", "fast"}, {"--report", "xml"},
                                         {"--level", "0"}, {"--level", "-2"}, {"--autoplay", "skill:1.2"},
                                         {"--autoplay", "skill:-0.1"}, {"--autoplay", "skill:"}, {"--autoplay", "skill:x"},
                                         {"--autoplay", "skill:nan"}, {"--garage", "cheapest"}, {"--garage", "best-car"}}) {
        auto e = Parse(bad);
        EXPECT_FALSE(e.options) << bad[0] << " " << bad[1];
        EXPECT_EQ(e.exitCode, 2);
        EXPECT_EQ(e.output.find('\n'), std::string::npos);
    }
}

}  // namespace
