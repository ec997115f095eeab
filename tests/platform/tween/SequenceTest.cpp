// Sequences: timeline placement, chained tweens, callbacks, loops and the rules for building them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tween.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;

// Builds sequences on one box in a test engine, steps whole frames and compares the box's
// transform with the place the play head should have reached. Frames turns seconds into a frame
// count at 75 frames per second, rounded to the nearest, so 0.2 s is 15 frames. The fixture makes
// linear easing the default, which lets a tween's progress be read straight from the elapsed time.
// Sequences are built before the first step, since a started one refuses further tweens.
int Frames(float seconds) { return static_cast<int>(seconds * 75.0f + 0.5f); }

class SequenceTest : public ::testing::Test {
protected:
    // The body runs after the member initialisers below, so the manager already exists here.
    // Linear easing makes half the time equal half the distance.
    SequenceTest() { tweens->defaults.ease = Ease::Linear; }
    // The host has to stay first: the two members after it are initialised in declaration order
    // and both call into it.
    Testing::TestHost host;
    TweenManager* tweens = host.GetEngine().AddSystem<TweenManager>();
    SceneObject* box = host.CreateObject("Box");
    Transform& T() { return box->GetTransform(); }
    Vector3 P() { return T().LocalPosition(); }
};

// Append places at the current end, Join at the start of the last appended tween, and Insert at an
// absolute time without moving the end.
TEST_F(SequenceTest, HelloWorldAppendJoinAndInsertPlaceTweensOnTheTimeline) {
    int calls = 0;
    Sequence seq = Sequence::Create();
    seq.Append(DOLocalMoveX(T(), 1, 0.4f))         // 0.0 .. 0.4
        .Join(DOScale(T(), 2.0f, 0.2f))            // 0.0 .. 0.2
        .Append(DOLocalMoveY(T(), 1, 0.4f))        // 0.4 .. 0.8
        .Insert(0.2f, DOLocalMoveZ(T(), 1, 0.2f))  // 0.2 .. 0.4
        .AppendInterval(0.2f)                      // 0.8 .. 1.0
        .AppendCallback([&] { ++calls; });         // at 1.0
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);

    host.Step(Frames(0.2f));
    EXPECT_NEAR(P().x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(T().LocalScale().x, 2);
    // The inserted tween begins at 0.2, exactly where the play head stands, so z has not moved
    // yet.
    EXPECT_NEAR(P().z, 0, 1e-4f);
    host.Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(P().x, 1);
    EXPECT_FLOAT_EQ(P().z, 1);
    EXPECT_NEAR(P().y, 0, 1e-4f);
    host.Step(Frames(0.2f));
    EXPECT_NEAR(P().y, 0.5f, 1e-4f);
    host.Step(Frames(0.2f));
    EXPECT_EQ(P(), (Vector3{1, 1, 1}));
    // The play head is at 0.8 and the trailing interval still runs, so the callback at 1.0 is not
    // due.
    EXPECT_EQ(calls, 0);
    host.Step(Frames(0.2f));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, ChainedRotationsEachStartWhereThePreviousEnded) {
    // A body pitch: down, a held beat, up past level, and settle.
    std::vector<int> finished;
    Sequence seq = Sequence::Create();
    seq.Append(DOLocalRotate(T(), {-6, 0, 0}, 0.2f).OnComplete([&] { finished.push_back(1); }))
        .Append(DOLocalRotate(T(), {4, 0, 0}, 0.3f).SetDelay(0.1f).OnComplete([&] { finished.push_back(2); }))
        .Append(DOLocalRotate(T(), {-2, 0, 0}, 0.3f).OnComplete([&] { finished.push_back(3); }))
        .Append(DOLocalRotate(T(), {0, 0, 0}, 0.3f).OnComplete([&] { finished.push_back(4); }));
    // The second step's delay takes room on the timeline: 0.2 + (0.1 + 0.3) + 0.3 + 0.3 = 1.2.
    EXPECT_NEAR(seq.Duration(), 1.2f, 1e-6f);
    // The angle to identity has no sign, so a pitch of -6 reads as 6. Where the direction matters,
    // the test compares with a full rotation instead.
    auto pitch = [&] { return Quat::Angle(T().LocalRotation(), Quat::Identity()); };

    host.Step(15);  // 0.2 s
    EXPECT_NEAR(pitch(), 6, 0.01f);
    host.Step(7);  // 0.293 s: the second step's delay holds the pose
    EXPECT_NEAR(pitch(), 6, 0.01f);
    host.Step(23);  // 0.6 s
    EXPECT_LT(Quat::Angle(T().LocalRotation(), Quat::Euler(4, 0, 0)), 0.01f);
    host.Step(23);  // 0.907 s: the third step ended 0.007 s ago
    // The fourth step has already turned back about 0.044 of its 2 degrees, hence the wider
    // tolerance.
    EXPECT_NEAR(pitch(), 2, 0.1f);
    host.Step(22);  // 1.2 s
    EXPECT_LT(pitch(), 0.01f);
    EXPECT_EQ(finished, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SequenceTest, KillingASequenceStopsItAndItsTweensWhereTheyAre) {
    Sequence seq = Sequence::Create();
    // The handle is kept so the test can see that killing the sequence also ends the tween nested
    // in it.
    Tween first = DOLocalMoveX(T(), 1, 0.4f);
    seq.Append(first).Append(DOLocalMoveY(T(), 1, 0.4f));
    host.Step(Frames(0.2f));
    EXPECT_TRUE(first.IsActive());
    EXPECT_TRUE(first.IsNested());
    seq.Kill();
    EXPECT_FALSE(first.IsActive());
    const Vector3 at = P();
    host.Step(Frames(1.0f));
    EXPECT_EQ(P(), at);
}

// A frame lasts about 0.0133 s, so the callbacks at 0, 0.005 and 0.010 are all passed in the first
// step and must run in timeline order.
TEST_F(SequenceTest, CallbacksFireOnceEachWhenPassedEvenWithinOneFrame) {
    std::vector<std::string> order;
    Sequence seq = Sequence::Create();
    seq.AppendCallback([&] { order.push_back("start"); })
        .AppendInterval(0.005f)
        .AppendCallback([&] { order.push_back("a"); })
        .AppendInterval(0.005f)
        .AppendCallback([&] { order.push_back("b"); })
        .InsertCallback(0.2f, [&] { order.push_back("late"); });
    host.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"start", "a", "b"}));
    // Together with the first step this makes 16 frames, about 0.213 s, just past the callback at
    // 0.2.
    host.Step(Frames(0.2f));
    EXPECT_EQ(order, (std::vector<std::string>{"start", "a", "b", "late"}));
}

TEST_F(SequenceTest, RestartLoopsReplayTheWholeTimeline) {
    int calls = 0, steps = 0;
    Sequence seq = Sequence::Create();
    seq.Append(DOLocalMoveX(T(), 1, 0.4f)).AppendCallback([&] { ++calls; }).Append(DOLocalMoveY(T(), 1, 0.4f));
    seq.SetLoops(2).OnStepComplete([&] { ++steps; });
    host.Step(Frames(1.0f));  // 0.2 s into the second loop: the timeline started over
    EXPECT_NEAR(P().x, 0.5f, 1e-4f);
    // The y tween finished in the first loop, so a zero here shows that the new loop put it back
    // to its start.
    EXPECT_FLOAT_EQ(P().y, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(steps, 1);
    host.Step(Frames(0.6f));
    EXPECT_EQ(P(), (Vector3{1, 1, 0}));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(steps, 2);
}

TEST_F(SequenceTest, AYoyoSequencePlaysBackToTheStart) {
    Sequence seq = Sequence::Create();
    seq.Append(DOLocalMoveX(T(), 1, 0.4f)).Append(DOLocalMoveY(T(), 1, 0.4f));
    seq.SetLoops(2, LoopType::Yoyo);
    host.Step(Frames(0.8f));
    EXPECT_EQ(P(), (Vector3{1, 1, 0}));
    // On the way back the last tween is undone first: y falls to 0.5 while x stays at 1.
    host.Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(P().x, 1);
    EXPECT_NEAR(P().y, 0.5f, 1e-4f);
    host.Step(Frames(0.6f));
    EXPECT_EQ(P(), (Vector3{0, 0, 0}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, AnEndlessSequenceCyclesUntilKilled) {
    Sequence seq = Sequence::Create();
    seq.Append(DOLocalMoveX(T(), 1, 0.1f)).Append(DOLocalMoveX(T(), 0, 0.1f));
    seq.SetLoops(-1);
    // One loop lasts 0.2 s, so 79 frames (1.0533 s) leave 0.0533 s of the sixth loop, and x is
    // about 0.533.
    host.Step(79);  // five loops and 0.0533 s
    EXPECT_TRUE(seq.IsActive());
    EXPECT_NEAR(P().x, (79.0f / 75.0f - 1.0f) / 0.1f, 1e-3f);
    EXPECT_EQ(seq.CompletedLoops(), 5);
    seq.Kill();
}

TEST_F(SequenceTest, RestartingAKeptSequenceRewindsItsTweensToTheirStarts) {
    Sequence seq = Sequence::Create();
    seq.Append(DOLocalMoveX(T(), 1, 0.4f)).Append(DOLocalMoveY(T(), 1, 0.4f));
    // Without this the sequence would be killed on finishing, and the later Restart and Complete
    // would have nothing to act on.
    seq.SetAutoKill(false);
    host.Step(Frames(0.8f));
    ASSERT_TRUE(seq.IsComplete());
    seq.Restart();
    // No frame is stepped in between, so Restart itself has to write the start values.
    EXPECT_EQ(P(), (Vector3{0, 0, 0}));
    host.Step(Frames(0.6f));
    EXPECT_FLOAT_EQ(P().x, 1);
    EXPECT_NEAR(P().y, 0.5f, 1e-4f);
    seq.Complete();
    EXPECT_EQ(P(), (Vector3{1, 1, 0}));
}

TEST_F(SequenceTest, ASequenceCanBePlayedBackwards) {
    Sequence seq = Sequence::Create();
    seq.Append(DOLocalMoveX(T(), 1, 0.4f)).Append(DOLocalMoveY(T(), 1, 0.4f));
    seq.SetAutoKill(false);
    host.Step(Frames(0.8f));
    seq.PlayBackwards();
    // Going back 0.2 s from 0.8 puts the play head at 0.6, half way through the y tween.
    host.Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(P().x, 1);
    EXPECT_NEAR(P().y, 0.5f, 1e-4f);
    host.Step(Frames(0.6f));
    EXPECT_EQ(P(), (Vector3{0, 0, 0}));
    EXPECT_FALSE(seq.IsPlaying());
}

TEST_F(SequenceTest, NestedSequencesPlayInsideTheirParent) {
    Sequence inner = Sequence::Create();
    inner.Append(DOLocalMoveX(T(), 1, 0.2f)).Append(DOLocalMoveX(T(), 2, 0.2f));
    Sequence outer = Sequence::Create();
    // The inner sequence is placed like a single tween of 0.4 s, giving 0.2 + 0.4 = 0.6 in total.
    outer.Append(DOLocalMoveY(T(), 1, 0.2f)).Append(inner);
    EXPECT_FLOAT_EQ(outer.Duration(), 0.6f);
    host.Step(Frames(0.4f));
    EXPECT_EQ(P(), (Vector3{1, 1, 0}));
    host.Step(Frames(0.2f));
    EXPECT_EQ(P(), (Vector3{2, 1, 0}));
}

TEST_F(SequenceTest, ControllingATweenInsideASequenceWarnsAndChangesNothing) {
    Tween nested = DOLocalMoveX(T(), 1, 0.4f);
    Sequence seq = Sequence::Create();
    seq.Append(nested);
    host.Step(Frames(0.2f));
    nested.Pause();
    nested.Kill();
    // One warning for Pause and one for Kill: a nested tween is controlled through its parent.
    EXPECT_EQ(host.Logs().Count(LogLevel::Warning, "inside a sequence"), 2);
    EXPECT_TRUE(nested.IsActive());
    host.Step(Frames(0.2f));
    EXPECT_FLOAT_EQ(P().x, 1);
}

TEST_F(SequenceTest, AStartedTweenOrAStartedSequenceCannotBeBuiltOn) {
    Tween started = DOLocalMoveX(T(), 1, 1.0f);
    host.Step();
    Sequence seq = Sequence::Create();
    seq.Append(started);
    EXPECT_TRUE(host.Logs().Contains("has already started"));
    EXPECT_FALSE(started.IsNested());
    // The refused append left the sequence empty but usable. This tween lasts longer than one
    // step, so the sequence is still running when the next append is refused.
    seq.Append(DOLocalMoveY(T(), 1, 0.1f));
    host.Step();
    seq.Append(DOLocalMoveZ(T(), 1, 0.1f));
    EXPECT_TRUE(host.Logs().Contains("the sequence has started"));
    seq.Append(seq);
    EXPECT_GE(host.Logs().Count(LogLevel::Error), 3);
}

TEST_F(SequenceTest, ATweenCannotBeInTwoSequences) {
    Tween t = DOLocalMoveX(T(), 1, 0.1f);
    Sequence a = Sequence::Create(), b = Sequence::Create();
    a.Append(t);
    b.Append(t);
    EXPECT_TRUE(host.Logs().Contains("already in a sequence"));
    // The refused tween takes no room, so b stays empty.
    EXPECT_FLOAT_EQ(b.Duration(), 0);
}

TEST_F(SequenceTest, ANestedTweenWhoseTargetIsDestroyedIsSkippedAndTheSequenceGoesOn) {
    SceneObject* doomed = host.CreateObject("Doomed");
    Sequence seq = Sequence::Create();
    seq.Append(DOLocalMoveX(doomed->GetTransform(), 1, 0.2f)).Join(DOLocalMoveY(T(), 1, 0.4f));
    host.Step(Frames(0.1f));
    // The doomed object's tween is half done at this point, while the joined one has 0.3 s left
    // and must finish without a log entry.
    Destroy(doomed);
    host.Step(Frames(0.3f));
    EXPECT_FLOAT_EQ(P().y, 1);
    EXPECT_TRUE(host.Logs().Entries().empty());
}

TEST_F(SequenceTest, ASequenceDelayWaitsBeforeTheTimeline) {
    Sequence seq = Sequence::Create();
    seq.Append(DOLocalMoveX(T(), 1, 0.4f));
    seq.SetDelay(0.2f);
    // These 15 frames use up the delay. The next 15 are half of the 0.4 s move.
    host.Step(Frames(0.2f));
    EXPECT_NEAR(P().x, 0, 1e-5f);
    host.Step(Frames(0.2f));
    EXPECT_NEAR(P().x, 0.5f, 1e-4f);
}

}  // namespace
