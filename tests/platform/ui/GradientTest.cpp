/*
 * Checks how a colour gradient is evaluated from its key lists. Each test sets keys on a fresh
 * gradient, samples it at chosen times and compares all four channels within a small tolerance.
 * Colour and alpha come from separate lists, and an empty list falls back to white or to full
 * alpha.
 */
#include "platform/ui/Gradient.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {
void ExpectColor(const Color& actual, const Color& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}
}  // namespace

TEST(Gradient, ANewGradientIsOpaqueWhiteEverywhere) {
    Gradient g;
    ExpectColor(g.Evaluate(0), Color::White(), "start");
    ExpectColor(g.Evaluate(0.37f), Color::White(), "middle");
    ExpectColor(g.Evaluate(1), Color::White(), "end");
}

TEST(Gradient, BlendsLinearlyBetweenKeysAndHoldsTheEndsOutsideThem) {
    const Color white{1, 1, 1, 1}, yellow{1, 235.0f / 255, 4.0f / 255, 1}, green{0, 1, 0, 1}, red{1, 0, 0, 1};
    Gradient g;
    // A speed-number gradient: white, yellow from 4500, green 6500..7500, yellow at 8000, red at the top.
    g.SetKeys({{white, 0}, {yellow, 4500.0f / 9000}, {green, 6500.0f / 9000}, {green, 7500.0f / 9000},
               {yellow, 8000.0f / 9000}, {red, 1}},
              {});
    struct Case {
        float t;
        Color expected;
        const char* what;
    };
    // Yellow sits at 0.5, so 0.25 is an even blend of white and yellow. 7000/9000 lies between two
    // green keys, so blending them leaves plain green.
    const Case cases[] = {
        {0, white, "first key"},
        {0.25f, Color::LerpUnclamped(white, yellow, 0.5f), "half way to yellow"},
        {6500.0f / 9000, green, "start of the best window"},
        {7000.0f / 9000, green, "inside the best window"},
        {1, red, "top of the range"},
        {-3, white, "below the range clamps"},
        {7, red, "above the range clamps"},
    };
    for (const Case& c : cases) ExpectColor(g.Evaluate(c.t), c.expected, c.what);
}

TEST(Gradient, AlphaKeysBlendSeparatelyFromColourKeys) {
    Gradient g;
    // Alpha keys hold the value first, then the time: alpha falls from 1 to 0, giving 0.75 at
    // 0.25. The single red key holds over the whole range.
    g.SetKeys({{Color::Red(), 0}}, {{1, 0}, {0, 1}});
    ExpectColor(g.Evaluate(0.25f), {1, 0, 0, 0.75f}, "quarter");
    ExpectColor(g.Evaluate(1), {1, 0, 0, 0}, "end");
}

TEST(Gradient, KeysGivenOutOfOrderAreSorted) {
    Gradient g;
    g.SetKeys({{Color::Blue(), 1}, {Color::Red(), 0}}, {});
    ExpectColor(g.Evaluate(0), Color::Red(), "start");
    ExpectColor(g.Evaluate(0.5f), {0.5f, 0, 0.5f, 1}, "middle");
}

TEST(Gradient, FixedModeTakesTheColourOfTheKeyEndingTheSpan) {
    Gradient g;
    g.mode = GradientMode::Fixed;
    // In this mode 0.25 takes green from the key at 0.5, not red from the key at 0 behind it.
    g.SetKeys({{Color::Red(), 0}, {Color::Green(), 0.5f}, {Color::Blue(), 1}}, {});
    ExpectColor(g.Evaluate(0.25f), Color::Green(), "first span");
    ExpectColor(g.Evaluate(0.75f), Color::Blue(), "second span");
}

TEST(Gradient, EmptyKeyListsMeanOpaqueWhite) {
    Gradient g;
    g.SetKeys({}, {});
    ExpectColor(g.Evaluate(0.5f), Color::White(), "empty");
}
