// The needle dial alone: angles below the limit, the clamp, and the trembling at the limit with its
// delayed apply.
#include "hud/display/DisplayMeter.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/UI.h"
#include "tests/host/TestHost.h"

namespace HudDisplayTests {
namespace {
using Kavo::Source::Cars::DisplayMeter;

// 100 frames per second: 0.08 s is eight frames.
class Dial : public ::testing::Test {
protected:
    Platform::Testing::TestHost host{Platform::EngineConfig{.targetFrameRate = 100}};
    DisplayMeter* meter = nullptr;
    Platform::RectTransform* needle = nullptr;

    // The dial turns from 90 degrees at zero to -90 at 200, so one unit is 0.9 degrees and 100
    // points to 0. The tests compute their expected angles from these three settings.
    void SetUp() override {
        Platform::SceneObject* canvas = host.CreateObject("Canvas");
        canvas->AddComponent<Platform::Canvas>();
        canvas->AddComponent<Platform::RectTransform>();
        Platform::SceneObject* dial = host.CreateObject("Dial", &canvas->GetTransform());
        dial->AddComponent<Platform::RectTransform>();
        meter = dial->AddComponent<DisplayMeter>();
        Platform::SceneObject* arrow = host.CreateObject("Needle", &dial->GetTransform());
        needle = arrow->AddComponent<Platform::RectTransform>();
        meter->arrowTransform = needle;
        meter->minValueAngle = 90;
        meter->maxValueAngle = -90;
        meter->meterValueLimit = 200;
        host.Step();
    }

    // The needle's z angle as a signed angle in (-180, 180].
    float NeedleAngle() const { return Platform::Mathf::DeltaAngle(0.0f, needle->GetTransform()->EulerAngles().z); }
};

struct AngleCase {
    float value;
    float clamped;
    float angle;
};

TEST_F(Dial, ValuesBelowTheLimitTurnTheNeedleAtOnceAndNegativeOnesRestAtTheStart) {
    // The angle is 90 - 180 * value / 200: 50 gives 45 and 199 gives -89.1. The list stops short
    // of 200, because at the limit the angle is no longer fixed.
    const AngleCase cases[] = {{-5, 0, 90}, {0, 0, 90}, {100, 100, 0}, {50, 50, 45}, {199, 199, -89.1f}};
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.value);
        meter->UpdateMeter(c.value);
        EXPECT_FLOAT_EQ(meter->CurrentValue(), c.clamped);
        EXPECT_NEAR(meter->ArrowEulerAngles().z, c.angle, 1e-4f);
        // No frame runs between the update and this check, so the needle itself must have been
        // turned inside UpdateMeter.
        EXPECT_NEAR(NeedleAngle(), c.angle, 1e-3f);
        EXPECT_FLOAT_EQ(meter->ArrowEulerAngles().x, 0.0f);
        EXPECT_FLOAT_EQ(meter->ArrowEulerAngles().y, 0.0f);
    }
}

TEST_F(Dial, AValueOverTheLimitClampsAndTremblesBetweenNinetyAndAHundredPercentOfTheEndAngleLater) {
    meter->UpdateMeter(100);
    ASSERT_NEAR(NeedleAngle(), 0.0f, 1e-3f);
    bool sawInner = false;
    for (int draw = 0; draw < 40; ++draw) {
        meter->UpdateMeter(250);
        EXPECT_FLOAT_EQ(meter->CurrentValue(), 200.0f);
        // GetRotation gives the plain end angle; the random part shows only in the drawn needle.
        EXPECT_FLOAT_EQ(meter->GetRotation(), -90.0f);
        host.Step(7);  // 0.07 s: the drawn angle waits
        // Only the first draw can show the wait: later on the needle already stands somewhere in
        // the band from the draw before.
        if (draw == 0) {
            EXPECT_NEAR(NeedleAngle(), 0.0f, 1e-3f);
        }
        host.Step(2);  // past 0.08 s
        const float angle = NeedleAngle();
        EXPECT_LE(angle, -81.0f + 1e-3f);
        EXPECT_GE(angle, -90.0f - 1e-3f);
        // The band is nine degrees wide, so one draw more than a degree off the stop proves the
        // needle does not simply rest there.
        if (angle > -89.0f) sawInner = true;
    }
    EXPECT_TRUE(sawInner) << "forty draws all landed on the end stop";
}

TEST_F(Dial, RandomAnglesNearbyStayInsideTheJitterBandForEitherSignOfTheAngle) {
    meter->UpdateMeter(200);
    for (int i = 0; i < 200; ++i) {
        const float a = meter->GetRandomRotationNearby();
        ASSERT_GE(a, -90.0f);
        ASSERT_LE(a, -81.0f);
    }
    // No update follows this change, so the band must be worked out from the field at the call: 90
    // % of 120 is 108. With a negative angle the 90 % end is the larger number, here it is the
    // smaller.
    meter->maxValueAngle = 120;
    for (int i = 0; i < 200; ++i) {
        const float a = meter->GetRandomRotationNearby();
        ASSERT_GE(a, 108.0f);
        ASSERT_LE(a, 120.0f);
    }
}

TEST_F(Dial, LeavingTheLimitDropsTheJitterStillWaitingSoTheNeedleDoesNotJumpBack) {
    meter->UpdateMeter(250);
    // Two frames are 0.02 s, so the jitter is still waiting when the value drops. Applied later,
    // it would throw the needle from 0 to -81 or beyond.
    host.Step(2);
    meter->UpdateMeter(100);
    host.Step(10);
    EXPECT_NEAR(NeedleAngle(), 0.0f, 1e-3f);
}

TEST_F(Dial, AJitterDueAfterTheDialIsDestroyedIsDroppedQuietly) {
    meter->UpdateMeter(250);
    Platform::Destroy(meter->GetSceneObject());
    // Twelve frames are 0.12 s, well past the moment the jitter was due.
    host.Step(12);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST_F(Dial, ANeedleMissingFromTheDialOnlyKeepsTheAngle) {
    meter->arrowTransform = nullptr;
    meter->UpdateMeter(100);
    EXPECT_FLOAT_EQ(meter->ArrowEulerAngles().z, 0.0f);
    // This goes through the delayed path as well, where there is again no needle to turn.
    meter->UpdateMeter(300);
    host.Step(10);
    EXPECT_FLOAT_EQ(meter->CurrentValue(), 200.0f);
}

TEST_F(Dial, AZeroLimitLeavesTheNeedleAtItsStartInsteadOfDividingByZero) {
    meter->meterValueLimit = 0;
    meter->UpdateMeter(50);
    // The wait gives a delayed angle time to show up, so the check also covers a jitter started by
    // a limit of zero.
    host.Step(10);
    EXPECT_FLOAT_EQ(meter->CurrentValue(), 0.0f);
    EXPECT_NEAR(NeedleAngle(), 90.0f, 1e-3f);
}

}  // namespace
}  // namespace HudDisplayTests
