// Every ease at the start, the middle and the end; mirrored pairs; ease parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace {
using namespace Platform;

// Checks the curves behind EaseValue at their ends and middle, then as mirrored pairs, then with
// explicit overshoot and amplitude arguments, and finally as enum members looked up by name. The
// kEases table feeds both the value test and the registry test, so a row needs the exact
// registered spelling as well as a correct middle value. The registry test fills its own
// TypeRegistry, so no test depends on another having run.
struct EaseCase {
    Ease ease;
    const char* name;
    float atHalf;
};

// Values at t = 0.5 of the standard curves (back overshoot 1.70158, elastic amplitude 1, period 0.3 /
// 0.45 for in-out).
const EaseCase kEases[] = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InSine, "InSine", 1.0f - std::sqrt(0.5f)},
    {Ease::OutSine, "OutSine", std::sqrt(0.5f)},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::InQuart, "InQuart", 0.0625f},
    {Ease::OutQuart, "OutQuart", 0.9375f},
    {Ease::InOutQuart, "InOutQuart", 0.5f},
    {Ease::InQuint, "InQuint", 0.03125f},
    {Ease::OutQuint, "OutQuint", 0.96875f},
    {Ease::InOutQuint, "InOutQuint", 0.5f},
    {Ease::InExpo, "InExpo", 0.03125f},
    {Ease::OutExpo, "OutExpo", 0.96875f},
    {Ease::InOutExpo, "InOutExpo", 0.5f},
    {Ease::InCirc, "InCirc", 1.0f - std::sqrt(0.75f)},
    {Ease::OutCirc, "OutCirc", std::sqrt(0.75f)},
    {Ease::InOutCirc, "InOutCirc", 0.5f},
    {Ease::InElastic, "InElastic", -0.015625f},
    {Ease::OutElastic, "OutElastic", 1.015625f},
    {Ease::InOutElastic, "InOutElastic", 0.5f},
    {Ease::InBack, "InBack", -0.0876975f},
    {Ease::OutBack, "OutBack", 1.0876975f},
    {Ease::InOutBack, "InOutBack", 0.5f},
    {Ease::InBounce, "InBounce", 0.234375f},
    {Ease::OutBounce, "OutBounce", 0.765625f},
    {Ease::InOutBounce, "InOutBounce", 0.5f},
};

TEST(Easing, EveryEaseStartsAtZeroPassesItsMiddleValueAndEndsAtOne) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(EaseValue(c.ease, 0.0f), 0.0f, 1e-6f);
        // The middle gets a looser tolerance than the ends. InBack shows where a table value comes
        // from: 2.70158 * 0.125 - 1.70158 * 0.25 = -0.0876975.
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-6f);
    }
}

// An Out ease is its In ease turned half round: in(t) = 1 - out(1 - t). For InQuad at 0.25 that is
// 0.0625 = 1 - 0.9375.
TEST(Easing, InAndOutEasesMirrorEachOther) {
    const Ease pairs[][2] = {{Ease::InSine, Ease::OutSine},   {Ease::InQuad, Ease::OutQuad},
                             {Ease::InCubic, Ease::OutCubic}, {Ease::InQuart, Ease::OutQuart},
                             {Ease::InQuint, Ease::OutQuint}, {Ease::InExpo, Ease::OutExpo},
                             {Ease::InCirc, Ease::OutCirc},   {Ease::InBack, Ease::OutBack},
                             {Ease::InBounce, Ease::OutBounce}, {Ease::InElastic, Ease::OutElastic}};
    // A step of 0.125 is exact in binary, so t reaches 1.0 without drift and the end point is
    // tested too.
    for (const auto& p : pairs)
        for (float t = 0.0f; t <= 1.0f; t += 0.125f)
            EXPECT_NEAR(EaseValue(p[0], t), 1.0f - EaseValue(p[1], 1.0f - t), 1e-5f)
                << static_cast<int>(p[0]) << " at " << t;
}

TEST(Easing, BackOvershootIsAdjustable) {
    EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f, 0.0f, 0.0f), 0.875f, 1e-6f);  // no overshoot: a cubic
    // A larger overshoot lifts the curve further past 1: at 0.8 about 1.088 for 3, against 1.046
    // for the default.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f, 3.0f, 0.0f), EaseValue(Ease::OutBack, 0.8f));
}

TEST(Easing, ElasticAmplitudeBelowOneCountsAsOne) {
    // The left call also passes a period of 0, so the two agree only if that 0 gives the same
    // curve as leaving the period out.
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutElastic, 0.3f, 0.5f, 0.0f), EaseValue(Ease::OutElastic, 0.3f));
}

TEST(Easing, TweenEnumsAreRegisteredByMemberNameForDataFiles) {
    TypeRegistry reg;
    RegisterTweenTypes(reg);
    const EnumInfo* ease = reg.FindEnum("Ease");
    ASSERT_NE(ease, nullptr);
    std::int64_t v = -1;
    ASSERT_TRUE(ease->ValueOf("InOutSine", v));
    EXPECT_EQ(static_cast<Ease>(v), Ease::InOutSine);
    // NameOf returns a pointer, so it is asserted non-null before the next line dereferences it.
    ASSERT_NE(ease->NameOf(static_cast<std::int64_t>(Ease::Custom)), nullptr);
    EXPECT_EQ(*ease->NameOf(static_cast<std::int64_t>(Ease::Custom)), "Custom");
    for (const EaseCase& c : kEases) EXPECT_TRUE(ease->ValueOf(c.name, v)) << c.name;
    for (const char* name : {"LoopType", "TweenUpdate", "RotateMode"}) EXPECT_NE(reg.FindEnum(name), nullptr) << name;
    EXPECT_TRUE(reg.Check().empty());
}

}  // namespace
