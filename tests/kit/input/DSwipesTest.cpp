// Swipes from touch movement: the distance threshold, the axis rule and its tie, release-only mode, and
// the moving reference point of a long drag.
#include "kit/input/DSwipes.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/host/TestHost.h"

namespace {
using Platform::TouchPhase;
using Platform::Vector2;
using Platform::Testing::TestHost;
using Tessel::Utilities::DSwipes;

// Sends touches to a DSwipes component and collects the swipes it reports. A swipe is measured
// from a reference point, set where the finger comes down and moved to the finger's position after
// each swipe, so one long drag can give several. The event is static and shared by all components,
// so the fixture subscribes before each test and has to unsubscribe after it.
class Swipes : public ::testing::Test {
protected:
    void SetUp() override {
        subscription = DSwipes::SwipeHappened.Subscribe([this](SwipeData d) { seen.push_back(d); });
        swipes = host.CreateObject("Swipes")->AddComponent<DSwipes>();
        host.Step();  // Start
    }
    // The handler captures this fixture and the event outlives it. Left subscribed, it would be
    // called by the next test's swipes on a destroyed object.
    void TearDown() override { DSwipes::SwipeHappened.Unsubscribe(subscription); }

    void Touch(TouchPhase phase, Vector2 at, int finger = 0) {
        host.GetEngine().GetInput().QueueTouch(finger, phase, at);
        // One step for each touch event lets the component see every phase in a frame of its own.
        host.Step();
    }

    TestHost host;
    DSwipes* swipes = nullptr;
    std::vector<SwipeData> seen;
    Platform::SubscriptionId subscription = 0;
};

TEST_F(Swipes, HelloWorldElevenPixelsUpEmitOneUpSwipeAtOnce) {
    Touch(TouchPhase::Began, {100, 100});
    EXPECT_TRUE(seen.empty());
    // 11 pixels are just over the default minimum of 10, so the swipe comes while the finger is
    // still down.
    Touch(TouchPhase::Moved, {100, 111});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].direction, SwipeDirection::Up);
    EXPECT_EQ(seen[0].startPosition, (Vector2{100, 111}));  // the latest finger position
    EXPECT_EQ(seen[0].endPosition, (Vector2{100, 100}));    // the reference point
    EXPECT_EQ(swipes->fingerUpPosition, (Vector2{100, 111}));

    Touch(TouchPhase::Ended, {100, 111});
    EXPECT_EQ(seen.size(), 1u);  // lifting where the swipe ended adds nothing
}

TEST_F(Swipes, WithReleaseOnlyDetectionTheSwipeComesWhenTheFingerLifts) {
    swipes->detectSwipeOnlyAfterRelease = true;
    Touch(TouchPhase::Began, {100, 100});
    Touch(TouchPhase::Moved, {100, 111});
    Touch(TouchPhase::Moved, {100, 140});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(swipes->fingerDownPosition, (Vector2{100, 100}));  // moves are not even recorded
    Touch(TouchPhase::Ended, {100, 140});
    // The whole way from 100 to 140 is one swipe here, because the reference point did not move
    // during the drag.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].direction, SwipeDirection::Up);
    EXPECT_EQ(seen[0].startPosition, (Vector2{100, 140}));
    EXPECT_EQ(seen[0].endPosition, (Vector2{100, 100}));
}

TEST_F(Swipes, TheDirectionFollowsTheLongerAxisAndTiesGoHorizontal) {
    struct Case {
        Vector2 to;
        SwipeDirection expected;
    };
    // The signs come from the finger's movement and y grows upwards. (105, 130) is 5 across and 30
    // up, so it is Up, while (80, 120) is a tie of 20 and goes Left.
    const Case cases[] = {
        {{100, 111}, SwipeDirection::Up},    {{100, 89}, SwipeDirection::Down},
        {{111, 100}, SwipeDirection::Right}, {{89, 100}, SwipeDirection::Left},
        {{120, 120}, SwipeDirection::Right}, {{80, 80}, SwipeDirection::Left},  // |dx| = |dy| = 20
        {{80, 120}, SwipeDirection::Left},   {{105, 130}, SwipeDirection::Up},
        {{130, 95}, SwipeDirection::Right},  {{95, 60}, SwipeDirection::Down},
    };
    int finger = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to (" << c.to.x << ", " << c.to.y << ")");
        seen.clear();
        // Each case uses a new finger id and ends its touch, so no case continues the drag of the
        // one before.
        ++finger;
        Touch(TouchPhase::Began, {100, 100}, finger);
        Touch(TouchPhase::Moved, c.to, finger);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].direction, c.expected);
        Touch(TouchPhase::Ended, c.to, finger);
    }
}

TEST_F(Swipes, AMoveOfExactlyTheMinimumDistanceIsNoSwipe) {
    Touch(TouchPhase::Began, {100, 100});
    // The finger moves 10 on each axis, about 14.1 in a straight line. No swipe comes, so the
    // minimum is compared with each axis on its own and has to be exceeded.
    Touch(TouchPhase::Moved, {110, 90});
    EXPECT_TRUE(seen.empty());
    Touch(TouchPhase::Ended, {110, 110});
    EXPECT_TRUE(seen.empty());
}

TEST_F(Swipes, ADragOf35PixelsInOnePixelStepsEmitsThreeSwipesEachFromThePrevious) {
    Touch(TouchPhase::Began, {200, 300});
    for (int x = 1; x <= 35; ++x) Touch(TouchPhase::Moved, {200.0f + static_cast<float>(x), 300});
    ASSERT_EQ(seen.size(), 3u);
    // A swipe needs 11 pixels from the last reference point: 200 to 211, then 222, then 233. The 2
    // pixels left up to 235 are too few for a fourth, even when the finger lifts.
    const float expected[] = {211, 222, 233};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].direction, SwipeDirection::Right);
        EXPECT_EQ(seen[i].startPosition.x, expected[i]);
        EXPECT_EQ(seen[i].endPosition.x, i == 0 ? 200.0f : expected[i - 1]);
    }
    Touch(TouchPhase::Ended, {235, 300});
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Swipes, AMinimumOfTwentyNeedsMoreThanTwentyPixels) {
    swipes->minDistanceForSwipe = 20;
    Touch(TouchPhase::Began, {100, 100});
    Touch(TouchPhase::Moved, {100, 80});
    EXPECT_TRUE(seen.empty());
    // The move to 80 gave no swipe and left the reference point at 100, so this one more pixel
    // makes 21.
    Touch(TouchPhase::Moved, {100, 79});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].direction, SwipeDirection::Down);
}

TEST_F(Swipes, TheMouseDragsLikeAFinger) {
    host.PointerDown({50, 50});
    host.Step();
    // 30 pixels in a single move give one swipe, not one for each 10 or 11 pixels passed.
    host.GetEngine().GetInput().QueuePointerMove({50, 20});
    host.Step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].direction, SwipeDirection::Down);
}

TEST_F(Swipes, EveryComponentRaisesTheOneSharedEvent) {
    host.CreateObject("Second")->AddComponent<DSwipes>();
    // Lets the second component start before the touch begins. Both then follow the same finger
    // and each reports the swipe, which makes two.
    host.Step();
    Touch(TouchPhase::Began, {100, 100});
    Touch(TouchPhase::Moved, {100, 130});
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
