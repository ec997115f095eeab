// Tweens in a running engine: moves, options, loops, control, callbacks, kills, timing and targets.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tween/Tween.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;

// Frames of the default 75 fps that cover `seconds` of time.
int Frames(float seconds) { return static_cast<int>(seconds * 75.0f + 0.5f); }

// Gives each test a fresh engine with a tween manager and one box. The default ease is left at
// OutQuad here, so tests that check a value part way through set linear easing themselves.
class TweenTest : public ::testing::Test {
protected:
    // Must be declared before the manager and the box, whose initialisers use it.
    Testing::TestHost host;
    TweenManager* tweens = host.GetEngine().AddSystem<TweenManager>();
    SceneObject* box = host.CreateObject("Box");
    Transform& T() { return box->GetTransform(); }
    float X() { return T().LocalPosition().x; }
};

TEST_F(TweenTest, HelloWorldAMoveReachesItsEndExactly) {
    bool completed = false;
    Tween move = DOMove(T(), Vector3{10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    // 30 frames of a linear one-second move are 0.4 of the way, so x is 4.
    host.Step(Frames(0.4f));
    EXPECT_NEAR(T().Position().x, 4.0f, 1e-3f);
    EXPECT_TRUE(move.IsPlaying());
    host.Step(Frames(0.6f));
    // Compared exactly: the last update has to land on the end value itself, not near it.
    EXPECT_EQ(T().Position(), (Vector3{10, 0, 0}));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(move.IsActive());  // auto-kill
}

TEST_F(TweenTest, ATweenAdvancesInTheFrameItWasCreatedIn) {
    // 75 units in one second are one unit per frame. A tween that waited for the next frame would
    // still be at 0 after one step.
    DOLocalMoveX(T(), 75.0f, 1.0f).SetEase(Ease::Linear);
    host.Step();
    EXPECT_NEAR(X(), 1.0f, 1e-4f);
}

TEST_F(TweenTest, ARelativeMoveEndsAtTheStartPlusTheChange) {
    T().SetPosition({1, 2, 3});
    // The end is worked out from the start value: (1, 2, 3) + (5, 0, -1) = (6, 2, 2).
    DOMove(T(), Vector3{5, 0, -1}, 0.5f).SetRelative();
    host.Step(Frames(0.5f));
    EXPECT_EQ(T().Position(), (Vector3{6, 2, 2}));
}

TEST_F(TweenTest, BlendableMovesOnOneTransformAddUp) {
    T().SetPosition({1, 1, 1});
    DOBlendableMoveBy(T(), {4, 0, 0}, 0.4f).SetEase(Ease::Linear);
    DOBlendableMoveBy(T(), {0, 2, 0}, 0.8f).SetEase(Ease::Linear);
    DOBlendableMoveBy(T(), {-1, 0, 0}, 0.2f).SetEase(Ease::Linear);
    host.Step(Frames(0.2f));
    // 4 * 0.5 + 2 * 0.25 - 1 along each axis so far.
    EXPECT_NEAR(T().Position().x, 1 + 2 - 1, 1e-4f);
    EXPECT_NEAR(T().Position().y, 1 + 0.5f, 1e-4f);
    // This reaches 0.8 s, when the longest move ends. The shorter ones finished earlier, and their
    // share has to stay in the sum.
    host.Step(Frames(0.6f));
    EXPECT_NEAR(T().Position().x, 1 + 4 - 1, 1e-4f);
    EXPECT_NEAR(T().Position().y, 1 + 2, 1e-4f);
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenTest, PlainMovesOnOneValueDoNotAddTheLastWriterWins) {
    DOLocalMoveX(T(), 4, 0.4f).SetEase(Ease::Linear);
    // Both tweens write x in every frame. The one created later writes after the first, so its
    // value is what remains.
    DOLocalMoveX(T(), -4, 0.4f).SetEase(Ease::Linear);
    host.Step(Frames(0.4f));
    EXPECT_FLOAT_EQ(X(), -4);
}

TEST_F(TweenTest, BlendableZoomsOutAndBackReturnToTheStartingValue) {
    // Two quick out-and-in pairs that overlap, as a camera zoom on gear shifts does.
    float distance = 7;
    // The getter and setter work on the local distance, which has to outlive the tweens. Being
    // relative and blendable, a zoom adds its own change to whatever the others have done.
    auto zoom = [&](float by, float seconds) {
        Tweens::To([&] { return distance; }, [&](float v) { distance = v; }, by, seconds)
            .SetRelative()
            .SetBlendable()
            .SetEase(Ease::Linear);
    };
    zoom(2, 0.3f);
    host.Step(Frames(0.1f));
    zoom(2, 0.3f);
    host.Step(Frames(0.2f));
    zoom(-2, 0.3f);
    host.Step(Frames(0.1f));
    zoom(-2, 0.3f);
    host.Step(Frames(0.2f));
    // By now both zooms out and the first zoom back are done, and the second zoom back is two
    // thirds through: 7 + 4 - 2 - 1.33 = 7.67.
    EXPECT_GT(distance, 7.5f);
    host.Step(Frames(0.4f));
    EXPECT_NEAR(distance, 7.0f, 1e-4f);
}

TEST_F(TweenTest, KillByTargetWithoutCompletingLeavesTheValueWhereItWas) {
    bool completed = false, killed = false;
    Tween move = DOLocalMoveX(T(), 10, 1.0f).OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    host.Step(Frames(0.3f));
    const float at = X();
    EXPECT_GT(at, 0.0f);
    // The tween was made from the box's transform, yet it is found by the scene object. The result
    // is the number of tweens killed.
    EXPECT_EQ(Tweens::Kill(box), 1);
    host.Step(Frames(1.0f));
    EXPECT_FLOAT_EQ(X(), at);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(killed);
}

TEST_F(TweenTest, KillByTargetWithCompletingJumpsToTheEndFirst) {
    bool completed = false;
    DOLocalMoveX(T(), 10, 1.0f).OnComplete([&] { completed = true; });
    SceneObject* other = host.CreateObject("Other");
    Tween untouched = DOLocalMoveX(other->GetTransform(), 10, 1.0f);
    host.Step(3);
    // With the flag set, the tween is completed before it is killed, so the end value is written
    // and OnComplete runs.
    EXPECT_EQ(DOKill(T(), true), 1);
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(untouched.IsActive());
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    float at;        // seconds after the start
    float expected;  // x of a linear 0 -> 10 move of 0.4 s per loop
};

// A loop covers 10 units in 0.4 s. Incremental loops start where the last one ended, so 0.6 s
// gives 10 + 5 = 15. Three yoyo loops go there, back and there again, ending at 10.
TEST_F(TweenTest, LoopsRestartGoBackAndForthOrIncrement) {
    const LoopCase cases[] = {
        {"restart mid second loop", LoopType::Restart, 2, 0.6f, 5},
        {"restart end", LoopType::Restart, 2, 0.8f, 10},
        {"yoyo at the turn", LoopType::Yoyo, 2, 0.4f, 10},
        {"yoyo half way back", LoopType::Yoyo, 2, 0.6f, 5},
        {"yoyo end is the start", LoopType::Yoyo, 2, 0.8f, 0},
        {"yoyo odd count ends at the end", LoopType::Yoyo, 3, 1.2f, 10},
        {"incremental second loop", LoopType::Incremental, 3, 0.6f, 15},
        {"incremental end", LoopType::Incremental, 3, 1.2f, 30},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases stop before their tween is finished. It has to go before the next case, or it
        // would keep writing x.
        tweens->Clear();
        T().SetLocalPosition({0, 0, 0});
        DOLocalMoveX(T(), 10, 0.4f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        host.Step(Frames(c.at));
        EXPECT_NEAR(X(), c.expected, 1e-3f);
    }
}

TEST_F(TweenTest, YoyoLoopsReportEachLoopAndCompleteOnce) {
    int steps = 0, completes = 0;
    Tween t = DOLocalMoveX(T(), 10, 0.2f)
                  .SetLoops(4, LoopType::Yoyo)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completes; });
    // 23 frames are 0.307 s: the first loop is over and the second is under way.
    host.Step(Frames(0.3f));
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(t.CompletedLoops(), 1);
    host.Step(Frames(0.6f));
    // The last loop also reports a step, giving four steps and one completion. An even number of
    // yoyo loops ends at the start.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(TweenTest, AnIncrementalRelativeRotationKeepsTurning) {
    DOLocalRotate(T(), {0, 90, 0}, 0.2f, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    // Each loop adds another 90 degrees to the last end, so three loops reach 270 and do not fall
    // back to 0 in between.
    host.Step(Frames(0.6f));
    EXPECT_LT(Quat::Angle(T().LocalRotation(), Quat::Euler(0, 270, 0)), 0.05f);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
    Tween t = DOLocalMoveX(T(), 1, 0.1f).SetLoops(-1, LoopType::Yoyo);
    host.Step(Frames(3.0f));
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsComplete());
    // Three seconds hold 30 loops of 0.1 s. One loop of slack allows for rounding as the frame
    // times add up.
    EXPECT_GE(t.CompletedLoops(), 29);
    // An endless tween has no total length, which is reported as -1.
    EXPECT_FLOAT_EQ(t.Duration(), -1);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ADelayedCallInUnscaledTimeFiresWhileTheTimeScaleIsZero) {
    Time::SetTimeScale(0);
    bool unscaledFired = false, scaledFired = false;
    Tweens::DelayedCall(0.5f, [&] { unscaledFired = true; });
    // The third argument selects scaled time, so this call has to wait until the time scale is
    // above zero. The call above leaves it out and runs on unscaled time.
    Tweens::DelayedCall(0.5f, [&] { scaledFired = true; }, false);
    Tween scaled = DOLocalMoveX(T(), 10, 0.5f);
    SceneObject* other = host.CreateObject("Other");
    DOLocalMoveX(other->GetTransform(), 10, 0.5f).SetUpdate(true);
    // 0.5 s rounds to 38 frames. After 37 the clock shows 0.493 s, and the 38th takes it past 0.5.
    host.Step(Frames(0.5f) - 1);
    EXPECT_FALSE(unscaledFired);
    host.Step(1);
    EXPECT_TRUE(unscaledFired);
    EXPECT_FALSE(scaledFired);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FLOAT_EQ(scaled.Elapsed(), 0);
    EXPECT_FLOAT_EQ(other->GetTransform().LocalPosition().x, 10);
    Time::SetTimeScale(1);
    // Scaled time starts from 0 here, so the scaled call and move need their full half second now.
    host.Step(Frames(0.5f));
    EXPECT_TRUE(scaledFired);
    EXPECT_FLOAT_EQ(X(), 10);
}

TEST_F(TweenTest, ADelayedCallCanBeKilledBeforeItFires) {
    bool fired = false;
    Tween call = Tweens::DelayedCall(0.1f, [&] { fired = true; });
    host.Step();
    call.Kill();
    host.Step(Frames(0.2f));
    EXPECT_FALSE(fired);
}

TEST_F(TweenTest, ScaledTimeRunsAtTheTimeScale) {
    Time::SetTimeScale(0.5f);
    DOLocalMoveX(T(), 10, 1.0f).SetEase(Ease::Linear);
    // One real second at half speed is 0.5 s of tween time, hence 5 of the 10 units.
    host.Step(Frames(1.0f));
    EXPECT_NEAR(X(), 5, 1e-3f);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedIsKilledSilently) {
    bool anyCallback = false;
    Tween move = DOLocalMoveX(T(), 10, 1.0f)
                     .OnComplete([&] { anyCallback = true; })
                     .OnKill([&] { anyCallback = true; })
                     .OnUpdate([&] {
                         // OnUpdate normally runs here, so the flag is raised only if it is called
                         // after the box has gone.
                         if (!IsAlive(box)) anyCallback = true;
                     });
    host.Step(5);
    Destroy(box);
    // The tween ends in these frames without its OnKill running, unlike a kill by handle or by
    // target.
    host.Step(5);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(anyCallback);
    EXPECT_EQ(tweens->ActiveCount(), 0);
    EXPECT_TRUE(host.Logs().Entries().empty());
    // Calls on the dead handle are harmless.
    move.Complete();
    move.Restart();
}

TEST_F(TweenTest, ControlCallsOnATweenWhoseTargetIsGoneDoNotTouchIt) {
    Tween move = DOLocalMoveX(T(), 10, 1.0f).SetAutoKill(false);
    host.Step(2);
    // No frame is stepped afterwards, so the manager has had no update in which to drop the tween.
    // The control calls themselves have to notice that the target is gone.
    DestroyImmediate(box);
    move.Complete();
    move.Goto(0.5f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(host.Logs().Entries().empty());
}

struct PunchCase {
    const char* name;
    // Default arguments are not part of a function pointer's type, so the call through it has to
    // pass all five.
    Tween (*punch)(Transform&, const Vector3&, float, int, float);
};

TEST_F(TweenTest, APunchSpringsBackExactlyToTheStart) {
    const PunchCase cases[] = {{"position", DOPunchPosition}, {"rotation", DOPunchRotation}, {"scale", DOPunchScale}};
    for (const PunchCase& c : cases) {
        SCOPED_TRACE(c.name);
        tweens->Clear();
        // Starting values away from zero and identity would expose a punch that resets the pose
        // instead of restoring it.
        const Vector3 p0{1, 2, 3}, s0{2, 2, 2};
        const Quaternion r0 = Quat::Euler(10, 20, 30);
        T().SetLocalPosition(p0);
        T().SetLocalRotation(r0);
        T().SetLocalScale(s0);
        Tween punch = c.punch(T(), {0.5f, 0.5f, 0.5f}, 0.3f, 10, 1.0f);
        bool moved = false;
        for (int i = 0; i < Frames(0.3f); ++i) {
            host.Step();
            // Shows that the punch did something. Without this, a punch with no effect would pass
            // the exact comparisons below.
            moved = moved || T().LocalPosition() != p0 || T().LocalRotation() != r0 || T().LocalScale() != s0;
        }
        EXPECT_TRUE(moved);
        EXPECT_FALSE(punch.IsActive());
        EXPECT_EQ(T().LocalPosition(), p0);
        EXPECT_EQ(T().LocalRotation(), r0);
        EXPECT_EQ(T().LocalScale(), s0);
    }
}

TEST_F(TweenTest, APunchReachesThePunchAndWithoutElasticityNeverSwingsPastTheStart) {
    // Elasticity 0 is expected to keep the swing on the punch side, so x should stay between 0 and
    // 1.
    DOPunchPosition(T(), {1, 0, 0}, 0.5f, 10, 0.0f).SetEase(Ease::Linear);
    float most = 0, least = 0;
    for (int i = 0; i < Frames(0.5f); ++i) {
        host.Step();
        most = std::max(most, X());
        least = std::min(least, X());
    }
    // The peak can fall between two frames, so the sampled maximum is only required to come close
    // to 1.
    EXPECT_GT(most, 0.9f);
    EXPECT_LE(most, 1.0f + 1e-5f);
    EXPECT_GE(least, -1e-5f);
}

TEST_F(TweenTest, AutoKillOffKeepsACompleteTweenAliveToRestartOrPlayBackwards) {
    int completes = 0, rewinds = 0;
    Tween t = DOLocalMoveX(T(), 10, 0.2f)
                  .SetAutoKill(false)
                  .OnComplete([&] { ++completes; })
                  .OnRewind([&] { ++rewinds; });
    // The extra frames past 0.2 s show that a finished tween with auto-kill off stays at its end
    // and stops playing.
    host.Step(Frames(0.3f));
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FLOAT_EQ(X(), 10);

    t.Restart();
    EXPECT_FLOAT_EQ(X(), 0);  // the start value is written at once
    EXPECT_FALSE(t.IsComplete());
    host.Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_EQ(completes, 2);

    t.PlayBackwards();
    // Eight frames back is about 0.107 s, roughly the middle of the tween. The following 15 take
    // it to the start.
    host.Step(Frames(0.1f));
    EXPECT_GT(X(), 0.0f);
    EXPECT_LT(X(), 10.0f);
    host.Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FALSE(t.IsComplete());
    // One rewind in total, although the test both restarted the tween and played it back to its
    // start.
    EXPECT_EQ(rewinds, 1);
    EXPECT_EQ(completes, 2);
    EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, RestartWaitsTheDelayAgainUnlessToldNotTo) {
    Tween t = DOLocalMoveX(T(), 10, 0.4f).SetDelay(0.2f).SetAutoKill(false).SetEase(Ease::Linear);
    host.Step(Frames(0.6f));
    ASSERT_FLOAT_EQ(X(), 10);
    t.Restart();
    // One frame short of the 0.2 s delay, so x must still be at the start.
    host.Step(Frames(0.2f) - 1);
    EXPECT_FLOAT_EQ(X(), 0);
    t.Restart(false);
    host.Step(Frames(0.2f));
    // With the delay skipped, 0.2 s is half of the 0.4 s move. Waiting again would leave x at 0.
    EXPECT_NEAR(X(), 5, 1e-3f);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayEnds) {
    int starts = 0;
    DOLocalMoveX(T(), 10, 0.4f).SetDelay(0.2f).SetEase(Ease::Linear).OnStart([&] { ++starts; });
    host.Step(Frames(0.2f) - 1);
    EXPECT_EQ(starts, 0);
    // Moved during the delay, one frame before it ends, so a start value read at creation would be
    // out of date.
    T().SetLocalPosition({6, 0, 0});
    // One frame finishes the delay and 15 more cover half of the move: 6 + (10 - 6) / 2 = 8.
    host.Step(1 + Frames(0.2f));
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(X(), 8, 1e-3f);  // half way from 6, not from 0
}

TEST_F(TweenTest, FromJumpsToTheEndValueAndTweensBackToTheCurrentOne) {
    T().SetLocalPosition({3, 0, 0});
    DOLocalMoveX(T(), 10, 0.2f).From();
    // Checked without stepping a frame: From writes the new starting value at once, and the old
    // value of 3 becomes the end.
    EXPECT_FLOAT_EQ(X(), 10);
    host.Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(X(), 3);

    // FromValue sets an explicit start and keeps 10 as the end, whereas From swaps the two.
    DOLocalMoveX(T(), 10, 0.2f).FromValue(-1.0f);
    EXPECT_FLOAT_EQ(X(), -1);
    host.Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(X(), 10);

    DOLocalMoveX(T(), 2, 0.2f).FromValue(Vector3{1, 1, 1});  // wrong value type: refused, plays as a To
    EXPECT_TRUE(host.Logs().Contains("FromValue ignored"));
    host.Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(X(), 2);
}

TEST_F(TweenTest, PauseHoldsTheValueAndPlayGoesOn) {
    int pauses = 0, plays = 0;
    Tween t = DOLocalMoveX(T(), 10, 1.0f).SetEase(Ease::Linear).OnPause([&] { ++pauses; }).OnPlay([&] { ++plays; });
    host.Step(Frames(0.2f));
    t.Pause();
    const float at = X();
    host.Step(Frames(0.5f));
    EXPECT_FLOAT_EQ(X(), at);
    EXPECT_FALSE(t.IsPlaying());
    t.TogglePause();
    host.Step(Frames(0.2f));
    // Two stretches of 0.2 s count and the paused half second does not: 0.4 of the way is 4.
    EXPECT_NEAR(X(), 4, 1e-3f);
    EXPECT_EQ(pauses, 1);
    // The total is one, although the tween both began by itself and was resumed.
    EXPECT_EQ(plays, 1);
}

TEST_F(TweenTest, GotoJumpsAndPausesUnlessAskedToPlay) {
    Tween t = DOLocalMoveX(T(), 10, 1.0f).SetEase(Ease::Linear);
    t.Goto(0.5f);
    EXPECT_FLOAT_EQ(X(), 5);
    EXPECT_FALSE(t.IsPlaying());
    // Goto without the second argument paused the tween, so frames no longer move it.
    host.Step(5);
    EXPECT_FLOAT_EQ(X(), 5);
    t.Goto(0.75f, true);
    EXPECT_FLOAT_EQ(X(), 7.5f);
    // 19 frames are 0.253 s, enough for the last quarter, after which auto-kill ends the tween.
    host.Step(Frames(0.25f));
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_FALSE(t.IsActive());
}

// A second OnComplete adds to the first and does not replace it, so a caller can add a callback to
// a tween that already has one.
TEST_F(TweenTest, CompleteRunsEveryCompletionCallbackInTheOrderAdded) {
    std::vector<std::string> order;
    Tween t = DOLocalMoveX(T(), 10, 1.0f).OnComplete([&] { order.push_back("chain"); }).OnComplete([&] {
        order.push_back("completed");
    });
    host.Step();
    t.Complete();
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_EQ(order, (std::vector<std::string>{"chain", "completed"}));
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CompletingAnEndlessTweenFinishesTheLoopItIsIn) {
    bool completed = false;
    Tween t = DOLocalMoveX(T(), 10, 0.4f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        completed = true;
    });
    host.Step(Frames(0.6f));  // half way back in the second loop
    t.Complete();
    EXPECT_TRUE(completed);
    // The second yoyo loop runs from 10 back to 0, so finishing that loop ends at 0 and not at the
    // value given to the move.
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillWithCompleteOnAHandleEndsAtTheEndValue) {
    int completes = 0, kills = 0;
    Tween t = DOLocalMoveX(T(), 10, 1.0f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    host.Step();
    // Completing comes with the kill, and each callback runs once.
    t.Kill(true);
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, OnStartFiresForEveryPlayFromTheBeginning) {
    int starts = 0;
    Tween t = DOLocalMoveX(T(), 1, 0.2f).SetAutoKill(false).OnStart([&] { ++starts; });
    host.Step(Frames(0.4f));
    EXPECT_EQ(starts, 1);
    // Restart alone is not checked for a start. The count is read after the next frame has played
    // from the beginning.
    t.Restart();
    host.Step();
    EXPECT_EQ(starts, 2);
}

TEST_F(TweenTest, ARotationCanStartFromGivenAngles) {
    DOLocalRotate(T(), {0, 90, 0}, 0.2f).From();
    // The target angles apply before a frame is stepped, and the tween then returns to the
    // rotation the box had.
    EXPECT_LT(Quat::Angle(T().LocalRotation(), Quat::Euler(0, 90, 0)), 0.05f);
    host.Step(Frames(0.2f));
    EXPECT_LT(Quat::Angle(T().LocalRotation(), Quat::Identity()), 0.05f);
}

TEST_F(TweenTest, ElapsedPercentageFollowsThePlayHead) {
    Tween t = DOLocalMoveX(T(), 1, 0.4f).SetLoops(2);
    host.Step(Frames(0.2f));
    // With two loops the whole tween is 0.8 s: 0.2 / 0.8 = 0.25. Passing false measures the
    // current loop alone: 0.2 / 0.4 = 0.5.
    EXPECT_NEAR(t.ElapsedPercentage(), 0.25f, 1e-3f);
    EXPECT_NEAR(t.ElapsedPercentage(false), 0.5f, 1e-3f);
    EXPECT_NEAR(t.Elapsed(), 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(t.Duration(), 0.8f);
    EXPECT_FLOAT_EQ(t.Duration(false), 0.4f);
    host.Step(Frames(0.4f));
    // At 0.6 s the whole is 0.75 done, while the second loop is again half way.
    EXPECT_NEAR(t.ElapsedPercentage(), 0.75f, 1e-3f);
    EXPECT_NEAR(t.ElapsedPercentage(false), 0.5f, 1e-3f);
}

TEST_F(TweenTest, KillAndRestartById) {
    Tween a = DOLocalMoveX(T(), 10, 1.0f).SetId("zoom").SetAutoKill(false);
    // An id can be a number as well as a string, and the lookup has to be made with the same
    // value.
    Tween b = DOLocalMoveY(T(), 10, 1.0f).SetId(7);
    Tween c = DOLocalMoveZ(T(), 10, 1.0f).SetId("other");
    host.Step(10);
    EXPECT_EQ(tweens->RestartById("zoom"), 1);
    // No frame has run since the restart, so the start value was written by the restart itself.
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_EQ(tweens->KillById(7), 1);
    EXPECT_EQ(Tweens::KillById("zoom"), 1);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    EXPECT_EQ(c.Id(), "other");
}

TEST_F(TweenTest, BulkPausePlayAndIsTweeningByTarget) {
    DOLocalMoveX(T(), 10, 1.0f);
    DOScale(T(), 2.0f, 1.0f);
    EXPECT_TRUE(tweens->IsTweening(box));
    EXPECT_EQ(tweens->Pause(box), 2);
    // The second argument limits the question to playing tweens. Paused ones still count without
    // it.
    EXPECT_FALSE(tweens->IsTweening(box, true));
    EXPECT_EQ(tweens->PlayingCount(), 0);
    EXPECT_EQ(tweens->Play(box), 2);
    EXPECT_EQ(tweens->PlayingCount(), 2);
    EXPECT_EQ(tweens->PauseAll(), 2);
    EXPECT_EQ(tweens->PlayAll(), 2);
    EXPECT_EQ(tweens->Complete(box), 2);
    // Completing the tweens also ends them through auto-kill, so nothing is left on the box.
    EXPECT_FALSE(tweens->IsTweening(box));
    EXPECT_EQ(T().LocalScale(), (Vector3{2, 2, 2}));
}

TEST_F(TweenTest, ClearKillsEverythingWithoutCallbacksAndRestoresTheDefaults) {
    bool anyCallback = false;
    // Both settings are changed away from their defaults so that the checks below can tell a
    // restored value from an untouched one.
    tweens->defaults.ease = Ease::Linear;
    tweens->defaults.autoKill = false;
    DOLocalMoveX(T(), 10, 1.0f).OnKill([&] { anyCallback = true; }).OnComplete([&] { anyCallback = true; });
    Tween call = Tweens::DelayedCall(0.1f, [&] { anyCallback = true; });
    Sequence seq = Tweens::CreateSequence();
    seq.Append(DOScale(T(), 3.0f, 1.0f));
    Tweens::Clear();
    EXPECT_EQ(tweens->ActiveCount(), 0);
    EXPECT_FALSE(call.IsActive());
    EXPECT_FALSE(seq.IsActive());
    // Runs long enough for the delayed call and the one-second move to have ended, had they
    // survived.
    host.Step(Frames(1.0f));
    EXPECT_FALSE(anyCallback);
    EXPECT_EQ(tweens->defaults.ease, Ease::OutQuad);
    EXPECT_TRUE(tweens->defaults.autoKill);
    // The manager works as before afterwards.
    DOLocalMoveX(T(), 1, 0.1f);
    host.Step(Frames(0.1f));
    EXPECT_FLOAT_EQ(X(), 1);
}

TEST_F(TweenTest, ACustomCurveEasesTheTween) {
    // The middle key holds the value 0.8 at time 0.5, so half way through the tween x is 0.8 * 10
    // = 8.
    AnimationCurve curve({Keyframe{0, 0, 0, 0}, Keyframe{0.5f, 0.8f, 0, 0}, Keyframe{1, 1, 0, 0}});
    Tween t = DOLocalMoveX(T(), 10, 1.0f).SetEase(curve);
    t.Goto(0.5f);
    EXPECT_NEAR(X(), 8, 1e-4f);
    t.Goto(1.0f);
    EXPECT_FLOAT_EQ(X(), 10);
}

TEST_F(TweenTest, ValueTweensOfEveryTypeReachTheirEnds) {
    float f = 0;
    Vector2 v2{0, 0};
    Vector3 v3{0, 0, 0};
    Quaternion q = Quat::Identity();
    Color c = Color::Black();
    // The getter and setter reach locals by reference, so the variables must live until the tweens
    // have ended.
    Tweens::To([&] { return f; }, [&](float v) { f = v; }, 2.5f, 0.2f);
    Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{1, -1}, 0.2f);
    Tweens::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3{1, 2, 3}, 0.2f);
    Tweens::To([&] { return q; }, [&](Quaternion v) { q = v; }, Quat::Euler(0, 90, 0), 0.2f);
    Tweens::To([&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0.25f, 0}, 0.2f);
    host.Step(Frames(0.1f));
    EXPECT_GT(f, 0.0f);
    EXPECT_LT(f, 2.5f);
    // Eight frames and eight more make 16, one more than the 15 that 0.2 s needs.
    host.Step(Frames(0.1f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_EQ(v2, (Vector2{1, -1}));
    EXPECT_EQ(v3, (Vector3{1, 2, 3}));
    EXPECT_LT(Quat::Angle(q, Quat::Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(c, (Color{1, 0.5f, 0.25f, 0}));
}

TEST_F(TweenTest, ATweenCreatedByACallbackStartsInTheNextPass) {
    Tween second;
    // Without a duration this move completes in the first step, so the second tween is created
    // while the manager is in the middle of an update.
    DOLocalMoveX(T(), 1, 0.0f).OnComplete([&] { second = DOLocalMoveY(T(), 75, 1.0f).SetEase(Ease::Linear); });
    host.Step();
    EXPECT_FLOAT_EQ(X(), 1);
    ASSERT_TRUE(second.IsActive());
    // A tween added during an update is not advanced in that same pass. It gains its first unit in
    // the next step.
    EXPECT_FLOAT_EQ(T().LocalPosition().y, 0);
    host.Step();
    EXPECT_NEAR(T().LocalPosition().y, 1, 1e-4f);
}

TEST_F(TweenTest, AZeroLengthTweenCompletesAtItsFirstUpdate) {
    bool completed = false;
    DOScale(T(), 0.5f, 0.0f).OnComplete([&] { completed = true; });
    // A single step has to write the end value and run the completion, although no time can pass
    // inside the tween.
    host.Step();
    EXPECT_TRUE(completed);
    EXPECT_EQ(T().LocalScale(), (Vector3{0.5f, 0.5f, 0.5f}));
}

TEST_F(TweenTest, AnExceptionInACallbackIsLoggedAndTheTweenGoesOn) {
    bool completed = false;
    DOLocalMoveX(T(), 1, 0.1f)
        .OnUpdate([] { throw std::runtime_error("label missing"); })
        .OnComplete([&] { completed = true; });
    host.Step(Frames(0.1f));
    EXPECT_TRUE(completed);
    EXPECT_GE(host.Logs().Count(LogLevel::Error, "OnUpdate callback of value on 'Box' threw: label missing"), 1);
}

TEST_F(TweenTest, AFailingGetterKillsOnlyItsTweenWithAnError) {
    // The return type is spelled out because the body only throws and would otherwise be deduced
    // as void.
    Tweens::To([]() -> float { throw std::runtime_error("no value"); }, [](float) {}, 1.0f, 0.2f);
    Tween fine = DOLocalMoveX(T(), 1, 0.2f);
    host.Step();
    EXPECT_EQ(host.Logs().Count(LogLevel::Error, "failed and was killed: no value"), 1);
    EXPECT_TRUE(fine.IsActive());
    // The failing tween is gone and the healthy one remains, so one bad getter does not stop the
    // update of the rest.
    EXPECT_EQ(tweens->ActiveCount(), 1);
}

TEST_F(TweenTest, HandlesOfKilledTweensReadInactiveAndIgnoreEveryCall) {
    Tween t = DOLocalMoveX(T(), 1, 0.2f);
    t.Kill();
    EXPECT_FALSE(t);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FLOAT_EQ(t.Duration(), 0);
    // Setters on a dead handle still return something to chain on, but change nothing.
    t.SetLoops(3).SetDelay(1).OnComplete([] {});
    t.Play();
    t.Restart();
    host.Step(Frames(0.3f));
    EXPECT_FLOAT_EQ(X(), 0);
    // A new tween reusing the slot is not reachable through the old handle.
    Tween fresh = DOLocalMoveX(T(), 1, 0.2f);
    // Handles are compared by the tween they were given, so the old one must not match its
    // successor.
    EXPECT_FALSE(t == fresh);
    EXPECT_FALSE(t.IsActive());
}

TEST(TweenHandles, AHandleOutlivingItsEngineReadsInactive) {
    Tween kept;
    {
        // The host ends with this block, taking the engine and its manager away while the handle
        // lives on.
        Testing::TestHost host;
        SceneObject* o = host.CreateObject("o");
        kept = DOLocalMoveX(o->GetTransform(), 1, 1.0f);
        host.Step();
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());
    // There is no manager left to ask, so the call has to return without doing anything.
    kept.Kill();
}

// ---- When tweens run in the frame ----

struct LateProbe : Component {
    // Starts at -1, a value the tweens in these tests do not produce, so a hook that did not run
    // is easy to see.
    float seenInLateUpdate = -1;
    void LateUpdate() override { seenInLateUpdate = GetTransform()->LocalPosition().x; }
};

struct CameraProbe : EngineSystem {
    // Has to be set before the first frame, because the camera hook reads through it.
    Transform* watched = nullptr;
    float seen = -1;
    void OnCameras() override { seen = watched->LocalPosition().x; }
};

TEST_F(TweenTest, LateTweensRunAfterLateUpdateAndBeforeCamerasAddedAfterTheManager) {
    auto* probe = box->AddComponent<LateProbe>();
    // Added after the manager from the fixture. The order matters, as the probe is expected to see
    // the tween's result from the same frame.
    auto* camera = host.GetEngine().AddSystem<CameraProbe>();
    camera->watched = &T();
    DOLocalMoveX(T(), 75, 1.0f).SetEase(Ease::Linear).SetUpdate(TweenUpdate::Late);
    host.Step(2);
    EXPECT_NEAR(probe->seenInLateUpdate, 1, 1e-4f);  // last frame's value
    EXPECT_NEAR(camera->seen, 2, 1e-4f);             // this frame's value
}

TEST_F(TweenTest, NormalTweensHaveMovedBeforeLateUpdate) {
    auto* probe = box->AddComponent<LateProbe>();
    DOLocalMoveX(T(), 75, 1.0f).SetEase(Ease::Linear);
    host.Step(2);
    // Two frames at one unit each: the second frame's movement is already there when LateUpdate
    // runs.
    EXPECT_NEAR(probe->seenInLateUpdate, 2, 1e-4f);
}

TEST_F(TweenTest, FixedTweensAdvanceByTheFixedStep) {
    DOLocalMoveX(T(), 1, 0.1f).SetEase(Ease::Linear).SetUpdate(TweenUpdate::Fixed);
    for (int i = 0; i < 8; ++i) {
        host.Step();
        // A frame need not contain exactly one fixed step, so the expected value follows the
        // engine's fixed clock and is capped at the end value.
        float expected = std::min(1.0f, static_cast<float>(host.GetEngine().GetTime().fixedTime / 0.1));
        EXPECT_NEAR(X(), expected, 1e-4f) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(X(), 1);
}

TEST_F(TweenTest, ManualTweensMoveOnlyOnManualUpdate) {
    Tween t = DOLocalMoveX(T(), 10, 1.0f).SetEase(Ease::Linear).SetUpdate(TweenUpdate::Manual);
    host.Step(30);
    EXPECT_FLOAT_EQ(X(), 0);
    tweens->ManualUpdate(0.25f);
    EXPECT_FLOAT_EQ(X(), 2.5f);
    Time::SetTimeScale(0);
    // The first argument is the scaled time and the second the unscaled time. This tween uses the
    // scaled one and moves by 0.25, from 2.5 to 5.
    tweens->ManualUpdate(0.25f, 0.5f);  // the caller's scaled delta counts
    EXPECT_FLOAT_EQ(X(), 5);
    t.SetUpdate(TweenUpdate::Manual, true);
    // Now set to unscaled time, the tween ignores the 0 and takes the 0.5, which brings it to the
    // end.
    tweens->ManualUpdate(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(X(), 10);
}

struct SpawnsATweenFromItsHook : EngineSystem {
    Tween made;
    float value = 0;
    void OnTweens() override {
        // The test on value stops a second tween from being made once the first has finished at 1.
        if (!made.IsActive() && value == 0) made = Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 0.05f);
    }
};

// Builds its own host because the fixture would already have added a tween manager, and the point
// is that the first tween brings one in.
TEST(TweenManagerSetup, TheManagerIsAddedOnFirstUseEvenFromInsideASystemHook) {
    Testing::TestHost host;
    auto* spawner = host.GetEngine().AddSystem<SpawnsATweenFromItsHook>();
    host.Step();
    ASSERT_NE(host.GetEngine().GetSystem<TweenManager>(), nullptr);
    EXPECT_TRUE(spawner->made.IsActive());
    // Eight frames are more than the 0.05 s the tween lasts, even if it did not advance in the
    // frame that created it.
    host.Step(Frames(0.1f));
    EXPECT_FLOAT_EQ(spawner->value, 1);
}

// ---- Colour and alpha through the one-line helpers ----

struct Swatch : Component {
    Color color = Color::White();
    // Counts the calls to the setter, so a test can tell a gradual change from a single write at
    // the end.
    int writes = 0;
    void SetColor(const Color& c) {
        color = c;
        ++writes;
    }
};

// Has no engine object behind it and offers its colour through a method, while Swatch is a
// component with a public field. The helpers have to accept both.
struct PlainTint {
    Color tint{0, 0, 0, 1};
    Color color() const { return tint; }
    void SetColor(const Color& c) { tint = c; }
};

TEST_F(TweenTest, DOColorAndDOFadeWorkOnAnythingWithAColour) {
    auto* swatch = box->AddComponent<Swatch>();
    PlainTint tint;
    DOColor(*swatch, Color{1, 0, 0, 1}, 0.2f);
    DOFade(tint, 0.0f, 0.2f);
    tint.tint.g = 0.5f;  // the other channels are left as they are
    host.Step(Frames(0.2f));
    EXPECT_EQ(swatch->color, (Color{1, 0, 0, 1}));
    // More than one write means that the colour changed over several frames.
    EXPECT_GT(swatch->writes, 1);
    // Green was set after the fade was created and survives it, so the fade writes alpha on top of
    // the current colour.
    EXPECT_EQ(tint.tint, (Color{0, 0.5f, 0, 0}));
}

TEST_F(TweenTest, AColourTweenOnADestroyedGraphicIsKilledSilently) {
    auto* swatch = box->AddComponent<Swatch>();
    Tween fade = DOFade(*swatch, 0.0f, 1.0f);
    // The tween belongs to the component and not to its scene object, so removing the swatch alone
    // has to end it while the box lives on.
    EXPECT_EQ(fade.Target(), swatch);
    host.Step(2);
    Destroy(swatch);
    host.Step(2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_TRUE(host.Logs().Entries().empty());
}

}  // namespace
