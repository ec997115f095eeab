// The pointer and arrow-key queries: arrow-or-letter pairs, swipe angles, direction vectors, UI hover.
#include "kit/input/DInput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/UI.h"
#include "tests/host/TestHost.h"

namespace {
using Platform::KeyCode;
using Platform::Vector2;
using Platform::Vector3;
using Platform::Testing::TestHost;
using Tessel::Utilities::DInput;

// Feeds keys and pointer events to a test host and checks what the static DInput queries say about
// them. Input is queued first and becomes visible with the next step, so each check follows a step
// and describes that frame. Pressed and released hold for the one frame of the change, while
// pressing lasts as long as the key or pointer is down. The queries take no host argument, so
// cases that must not affect each other each build a host of their own.
TEST(DInput, HelloWorldThePointerIsPressedHeldAndReleasedFrameByFrame) {
    TestHost host;
    host.PointerDown({120, 300});
    host.Step();
    EXPECT_TRUE(DInput::IsMousePressed());
    EXPECT_TRUE(DInput::IsMousePressing());
    EXPECT_FALSE(DInput::IsMouseReleased());
    // The pointer's two coordinates come back as a Vector3 whose z is 0.
    EXPECT_EQ(DInput::MousePosition(), (Vector3{120, 300, 0}));

    // A step without new input ends the pressed frame, but the pointer is still held.
    host.Step();
    EXPECT_FALSE(DInput::IsMousePressed());
    EXPECT_TRUE(DInput::IsMousePressing());

    host.PointerUp({130, 310});
    host.Step();
    // In the frame of the release the pointer no longer counts as held, and its position is
    // already the one it was lifted at.
    EXPECT_FALSE(DInput::IsMousePressing());
    EXPECT_TRUE(DInput::IsMouseReleased());
    EXPECT_EQ(DInput::MousePosition(), (Vector3{130, 310, 0}));

    host.Step();
    EXPECT_FALSE(DInput::IsMouseReleased());
}

// One row of the parameter table: a direction, the two keys that stand for it and the three
// queries to ask. The queries are static functions, so plain function pointers can hold them.
struct DirectionKeys {
    const char* direction;
    KeyCode arrow;
    KeyCode letter;
    bool (*pressed)();
    bool (*pressing)();
    bool (*released)();
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DirectionKeys. A failing case then prints the direction and not the raw bytes of the struct.
void PrintTo(const DirectionKeys& keys, std::ostream* os) { *os << keys.direction; }

class DInputDirections : public ::testing::TestWithParam<DirectionKeys> {};

TEST_P(DInputDirections, EitherTheArrowOrTheLetterQualifiesInAllThreeSenses) {
    const DirectionKeys& d = GetParam();
    for (KeyCode key : {d.arrow, d.letter}) {
        SCOPED_TRACE(std::string(Platform::KeyCodeName(key)));
        // The host is made anew for each key, so the letter is tested without anything left over
        // from the arrow.
        TestHost host;
        host.Step();
        // A frame without input comes first, to show that the later answers come from the key.
        EXPECT_FALSE(d.pressed() || d.pressing() || d.released());
        host.KeyDown(key);
        host.Step();
        EXPECT_TRUE(d.pressed());
        EXPECT_TRUE(d.pressing());
        EXPECT_FALSE(d.released());
        host.Step();
        EXPECT_FALSE(d.pressed());
        EXPECT_TRUE(d.pressing());
        host.KeyUp(key);
        host.Step();
        EXPECT_FALSE(d.pressing());
        EXPECT_TRUE(d.released());
    }
}

TEST_P(DInputDirections, OtherKeysDoNotQualify) {
    const DirectionKeys& d = GetParam();
    TestHost host;
    // None of these keys is an arrow or a letter in the table, so all three are held at once. The
    // condition matters only if a row comes to use one of them.
    for (KeyCode key : {KeyCode::Space, KeyCode::Q, KeyCode::E})
        if (key != d.arrow && key != d.letter) host.KeyDown(key);
    host.Step();
    EXPECT_FALSE(d.pressed() || d.pressing());
}

// Each row runs both parameterised tests. The lambda at the end names the cases after their
// direction, so these strings must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    AllFour, DInputDirections,
    ::testing::Values(
        DirectionKeys{"Left", KeyCode::LeftArrow, KeyCode::A, &DInput::IsLeftPressed, &DInput::IsLeftPressing,
                      &DInput::IsLeftReleased},
        DirectionKeys{"Right", KeyCode::RightArrow, KeyCode::D, &DInput::IsRightPressed, &DInput::IsRightPressing,
                      &DInput::IsRightReleased},
        DirectionKeys{"Up", KeyCode::UpArrow, KeyCode::W, &DInput::IsUpPressed, &DInput::IsUpPressing,
                      &DInput::IsUpReleased},
        DirectionKeys{"Down", KeyCode::DownArrow, KeyCode::S, &DInput::IsDownPressed, &DInput::IsDownPressing,
                      &DInput::IsDownReleased}),
    [](const ::testing::TestParamInfo<DirectionKeys>& param) { return std::string(param.param.direction); });

TEST(DInput, ReleasingTheArrowWhileTheLetterIsHeldStillCountsAsHeld) {
    TestHost host;
    host.KeyDown(KeyCode::LeftArrow);
    host.KeyDown(KeyCode::A);
    host.Step();
    // Each sense is true if either key meets it, so pressing and released can both be true in one
    // frame. Released alone does not mean that the direction has ended.
    host.KeyUp(KeyCode::LeftArrow);
    host.Step();
    EXPECT_TRUE(DInput::IsLeftPressing());
    EXPECT_TRUE(DInput::IsLeftReleased());  // the arrow went up, which qualifies on its own
}

TEST(DInput, SwipeAnglesAreClockwiseFromUpInTheHalfOpenRangeUpTo360) {
    struct Case {
        Vector2 swipe;
        float degrees;
    };
    // Straight up gives 360 and never 0, and the angle grows clockwise, so (1, 1) is 45 and (-1,
    // 1) is 315. Length plays no part: (0, 25) gives the same angle as (0, 1).
    const Case cases[] = {
        {{0, 1}, 360}, {{1, 0}, 90}, {{0, -1}, 180}, {{-1, 0}, 270}, {{1, 1}, 45}, {{-1, 1}, 315},
        {{3, -3}, 135}, {{0, 25}, 360}, {{-40, 0}, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "swipe (" << c.swipe.x << ", " << c.swipe.y << ")");
        const float angle = DInput::GetAngleFromSwipe(c.swipe);
        EXPECT_NEAR(angle, c.degrees, 1e-3f);
        // The limits are checked without the tolerance used above, which would accept an angle
        // slightly over 360.
        EXPECT_GT(angle, 0.0f);
        EXPECT_LE(angle, 360.0f);
    }
}

// Keys held together and the vector expected for them in both layouts. Up and down go to z in the
// 3D result and to y in the 2D one.
struct HeldKeys {
    std::vector<KeyCode> keys;
    Vector3 expected3d;
    Vector3 expected2d;
};

TEST(DInput, DirectionFromHeldKeysLetsRightBeatLeftAndDownBeatUp) {
    // Diagonals are not scaled to length 1: A with W gives (-1, 0, 1).
    const HeldKeys cases[] = {
        {{}, {0, 0, 0}, {0, 0, 0}},
        {{KeyCode::RightArrow}, {1, 0, 0}, {1, 0, 0}},
        {{KeyCode::A}, {-1, 0, 0}, {-1, 0, 0}},
        {{KeyCode::LeftArrow, KeyCode::D}, {1, 0, 0}, {1, 0, 0}},  // right wins
        {{KeyCode::W}, {0, 0, 1}, {0, 1, 0}},
        {{KeyCode::DownArrow}, {0, 0, -1}, {0, -1, 0}},
        {{KeyCode::UpArrow, KeyCode::S}, {0, 0, -1}, {0, -1, 0}},  // down wins
        {{KeyCode::A, KeyCode::W}, {-1, 0, 1}, {-1, 1, 0}},
    };
    for (const HeldKeys& c : cases) {
        TestHost host;
        for (KeyCode k : c.keys) host.KeyDown(k);
        host.Step();
        // The vector passed in leaves no trace in the result. With no key held the answer is (0,
        // 0, 0) and not (5, 5, 5).
        EXPECT_EQ(DInput::GetDirectionVectorFromArrowKeys(Vector3{5, 5, 5}), c.expected3d);
        EXPECT_EQ(DInput::GetDirectionVectorFromArrowKeys(Vector3{5, 5, 5}, false), c.expected2d);
    }
}

TEST(DInput, EveryHeldDirectionCallsItsActionInOrderEvenWhenTheVectorOverridesIt) {
    TestHost host;
    // Opposite keys are held on both axes, so the vector and the actions have to disagree.
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::D, KeyCode::W, KeyCode::DownArrow}) host.KeyDown(k);
    host.Step();
    std::vector<std::string> calls;
    // Right's 1 replaces left's -1 on x and down's -1 replaces up's 1 on z, yet the overruled left
    // and up actions are still called.
    const Vector3 v = DInput::GetDirectionVectorFromArrowKeys(
        Vector2{0, 0}, [&] { calls.push_back("left"); }, [&] { calls.push_back("right"); },
        [&] { calls.push_back("up"); }, [&] { calls.push_back("down"); });
    EXPECT_EQ(v, (Vector3{1, 0, -1}));
    EXPECT_EQ(calls, (std::vector<std::string>{"left", "right", "up", "down"}));
}

TEST(DInput, MissingActionsAreSkippedAndUnheldDirectionsCallNothing) {
    TestHost host;
    host.KeyDown(KeyCode::A);
    host.KeyDown(KeyCode::UpArrow);
    host.Step();
    std::vector<std::string> calls;
    // Left is held but has no action, which skips the call and still sets x to -1. Right has an
    // action but is not held, so it is not called.
    const Vector3 v = DInput::GetDirectionVectorFromArrowKeys(Vector2{0, 0}, nullptr, [&] { calls.push_back("right"); },
                                                              [&] { calls.push_back("up"); }, nullptr, false);
    EXPECT_EQ(v, (Vector3{-1, 1, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"up"}));
}

TEST(DInput, ThePointerIsOverUiOnlyAboveARaycastTarget) {
    TestHost host;
    host.GetEngine().AddSystem<Platform::UiSystem>();
    Platform::SceneObject* canvas = host.CreateObject("Canvas");
    canvas->AddComponent<Platform::Canvas>();
    Platform::SceneObject* panel = host.CreateObject("Panel", &canvas->GetTransform());
    auto* rt = panel->AddComponent<Platform::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = {200, 200};  // canvas units: pixels (50..150, 50..150) on the 540 x 960 screen
    // Around the centre at 200 a side of 200 covers 100 to 300 canvas units. At half a pixel per
    // unit that is 50 to 150 pixels.
    rt->sizeDelta = {200, 200};
    auto* image = panel->AddComponent<Platform::Image>();

    host.GetEngine().GetInput().QueuePointerMove({100, 100});
    host.Step();
    EXPECT_TRUE(DInput::IsMouseOverUI());

    host.GetEngine().GetInput().QueuePointerMove({400, 700});
    host.Step();
    EXPECT_FALSE(DInput::IsMouseOverUI());

    // The pointer goes back to the spot that hit the panel before, so only the switched-off
    // raycast target can change the answer.
    image->raycastTarget = false;
    host.GetEngine().GetInput().QueuePointerMove({100, 100});
    host.Step();
    EXPECT_FALSE(DInput::IsMouseOverUI());
}

TEST(DInput, WithoutAUiSystemThePointerIsNeverOverUi) {
    TestHost host;
    // This position is over the panel in the test above. With no UI system added, the query
    // answers false and does not fail.
    host.GetEngine().GetInput().QueuePointerMove({100, 100});
    host.Step();
    EXPECT_FALSE(DInput::IsMouseOverUI());
}

}  // namespace
