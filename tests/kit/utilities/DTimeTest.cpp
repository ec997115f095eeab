// The time scale together with the fixed step.
#include "kit/utilities/DTime.h"

#include <gtest/gtest.h>

#include "tests/host/TestHost.h"

namespace UtilitiesTests {
namespace {
using Platform::Testing::TestHost;
using Tessel::Utilities::DTime;

// Counts the fixed steps that really ran, so the tests can check the behaviour and not just the
// numbers DTime reports. DTime changes the fixed step along with the time scale.
struct FixedCounter : Platform::Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST(DTime, HalfTimeScaleMakesTheFixedStepTenMilliseconds) {
    TestHost host;
    DTime::SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(DTime::TimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(Platform::Time::FixedDeltaTime(), 0.01f);
    DTime::SetTimeScale(1.0f);
    EXPECT_FLOAT_EQ(Platform::Time::FixedDeltaTime(), 0.02f);
}

// 75 frames are one second: 1 / 0.02 gives 50 steps. At half scale only 0.5 s passes, but in steps
// of 0.01, which is 50 again. The tolerance of one step allows for time left over from the first
// run.
TEST(DTime, FixedStepsPerRealSecondStayTheSameAtAnyScale) {
    TestHost host;
    auto* counter = host.CreateObject("c")->AddComponent<FixedCounter>();
    host.Step(75);
    const int atFull = counter->steps;
    counter->steps = 0;
    DTime::SetTimeScale(0.5f);
    host.Step(75);
    EXPECT_NEAR(counter->steps, atFull, 1);
    EXPECT_EQ(atFull, 50);
}

TEST(DTime, ZeroOrNegativeScaleFreezesWithoutAFixedStep) {
    TestHost host;
    auto* counter = host.CreateObject("c")->AddComponent<FixedCounter>();
    // A negative scale is treated as 0, and the fixed step becomes 0 with it.
    DTime::SetTimeScale(-2.0f);
    EXPECT_EQ(DTime::TimeScale(), 0.0f);
    EXPECT_EQ(Platform::Time::FixedDeltaTime(), 0.0f);
    host.Step(30);
    EXPECT_EQ(counter->steps, 0);
    DTime::SetTimeScale(1.0f);
    host.Step(75);
    // Exactly 50: the frozen frames are not made up for later.
    EXPECT_EQ(counter->steps, 50);
}

}  // namespace
}  // namespace UtilitiesTests
