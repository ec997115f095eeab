// Input snapshot per frame, and the seeded uniform generator.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;
using Platform::Testing::TestHost;

// Key events sent to the host become visible at the next Step. The down and up edges each last one
// frame, and on the release frame the key no longer counts as held.
TEST(Input, KeyIsDownForOneFrameHeldUntilReleasedThenUpForOneFrame) {
    TestHost host;
    host.KeyDown(KeyCode::U);
    host.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::U));
    EXPECT_TRUE(Input::GetKey(KeyCode::U));
    host.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::U));
    EXPECT_TRUE(Input::GetKey(KeyCode::U));
    host.KeyUp(KeyCode::U);
    host.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::U));
    EXPECT_FALSE(Input::GetKey(KeyCode::U));
    host.Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::U));
}

// Both edges are kept even though the key is already up when the frame samples it, so a quick tap
// is not lost.
TEST(Input, PressAndReleaseWithinOneFrameIsSeenAsDownAndUp) {
    TestHost host;
    host.KeyDown(KeyCode::Space);
    host.KeyUp(KeyCode::Space);
    host.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST(Input, MouseEmulatesOneTouch) {
    TestHost host;
    host.PointerDown({100, 200});
    host.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 200}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    host.Step();
    // No pointer event came in between, so the held touch is Stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    host.PointerUp({100, 200});
    host.Step();
    // The touch is still readable for this one frame and is gone in the next.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    host.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Input, AxesFromArrowsAndLetters) {
    TestHost host;
    host.KeyDown(KeyCode::LeftArrow);
    host.Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    host.KeyDown(KeyCode::D);
    host.Step();
    // LeftArrow is still held: -1 from it and +1 from D cancel out.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // An unknown axis name reads as 0 and raises no error.
    EXPECT_EQ(Input::GetAxisRaw("NoSuchAxis"), 0.0f);
    EXPECT_EQ(KeyCodeFromName("F1"), KeyCode::F1);
    EXPECT_EQ(KeyCodeFromName("Nope"), KeyCode::None);
}

TEST(Random, SameSeedSameSequenceAndBothEndsReachable) {
    Random::InitState(42);
    std::vector<float> a;
    for (int i = 0; i < 5; ++i) a.push_back(Random::Value());
    Random::InitState(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Value(), a[static_cast<std::size_t>(i)]);

    Random::InitState(7);
    // Both are offsets from 2.0 and start at the opposite ends, so the first draw replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 2000000; ++i) {
        float v = Random::Range(2.0f, 3.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.0f);
        // The offset is shifted up to compare with v and back down again: with lo at 1 and v at
        // 2.25, min(3, 2.25) - 2 gives 0.25.
        lo = std::min(lo + 2.0f, v) - 2.0f;
        hi = std::max(hi + 2.0f, v) - 2.0f;
    }
    // Two million uniform draws over a width of 1 are about 5e-7 apart on average, so some are
    // expected within 1e-5 of each end.
    EXPECT_LT(lo, 1e-5f);
    EXPECT_GT(hi, 1.0f - 1e-5f);
}

TEST(Random, IntegerRangeExcludesMax) {
    Random::InitState(1);
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
    }
    // An empty range returns its lower bound, although max is otherwise excluded.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
