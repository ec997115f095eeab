// The animation component's routines: automatic starts, plays, cycles, chains, drawn values, removal
// of the target and the failure texts. A scale animation is the vehicle: its value is easy to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "kit/animations/MovementAnimation.h"
#include "kit/animations/ScaleAnimation.h"
#include "kit/utilities/GameplaySugar.h"
#include "kit/utilities/HealthSugar.h"
#include "platform/engine/Errors.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "tests/kit/animations/AnimationTestSupport.h"

namespace AnimationTests {
namespace {

using Platform::Ease;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Tween;
using Platform::Vector2;
using Platform::Vector3;
using Tessel::Animations::AnimationPlayMode;
using Tessel::Animations::DAnimation;
using Tessel::Animations::DurationData;
using Tessel::Animations::MovementAnimation;
using Tessel::Animations::ScaleAnimation;

// A scale animation that counts its hook calls.
class Probe : public ScaleAnimation {
public:
    // Each counter is raised by one hook and reset by none, so it holds the total since the
    // component was added. The overrides do not call the ScaleAnimation versions, so anything
    // those do is skipped on a Probe.
    int loopsSeen = 0;
    int resets = 0;
    int beforePlay = 0;
    int beforeFirst = 0;
    int targetsSet = 0;
    void OnLoop() override { ++loopsSeen; }
    void OnReset() override { ++resets; }
    void OnBeforePlayAndInit() override { ++beforePlay; }
    void OnBeforeFirstPlayAndInit() override { ++beforeFirst; }
    void OnSetTarget() override { ++targetsSet; }
};

class DAnimationTest : public AnimationTest {
protected:
    // Reads x alone, so these tests say nothing about the other two axes.
    float ScaleOf(SceneObject* o) { return o->GetTransform().LocalScale().x; }
    // A linear scale animation from 1 to `to` that starts by script.
    template <class T = ScaleAnimation>
    T* ByScript(SceneObject* o, float to = 2) {
        // On an active object the component wakes as it is added, before these assignments. They
        // still count because Start runs in a later step; the play mode has to be set before that
        // step, or Start would play the animation. A chain is read on waking and so needs a
        // dormant object instead.
        T* a = o->AddComponent<T>();
        a->to = to;
        a->_ease = Ease::Linear;
        a->_playMode = AnimationPlayMode::PlayByScript;
        return a;
    }
};

// ---- Defaults and the first play ----

TEST_F(DAnimationTest, HelloWorldAFreshAnimationPlaysOnceForHalfASecondEasedInOutSineAsSoonAsItStarts) {
    SceneObject* box = host.CreateObject("Box");
    auto* grow = box->AddComponent<ScaleAnimation>();
    grow->to = 2;
    int completed = 0;
    grow->Completed.Subscribe([&] { ++completed; });
    // Adding the component creates no tween; the first one appears when it is played.
    EXPECT_FALSE(grow->CurrentTween().IsActive());

    host.Step();  // Start plays it
    ASSERT_TRUE(grow->IsPlaying());
    EXPECT_FLOAT_EQ(grow->CalculatedDuration(), 0.5f);
    EXPECT_FLOAT_EQ(grow->CurrentTween().Duration(), 0.5f);
    // Seventeen frames are about 0.23 s, or t near 0.45 of the half second, where the ease gives
    // about 0.43 and the scale is about 1.43. The check takes t from the tween itself, so it does
    // not depend on which frame first moved the value.
    host.Step(17);
    const float t = grow->CurrentTween().Elapsed() / 0.5f;
    EXPECT_NEAR(ScaleOf(box), 1 + Platform::EaseValue(Ease::InOutSine, t), 1e-4f);
    EXPECT_GT(ScaleOf(box), 1.3f);
    EXPECT_LT(ScaleOf(box), 1.7f);

    // Together with the frames before, this is about 0.53 s, just past the end of the pass.
    host.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(ScaleOf(box), 2.0f);
    EXPECT_FALSE(grow->IsPlaying());
    EXPECT_TRUE(grow->CurrentTween().IsActive()) << "auto-kill is off: the tween can be replayed";
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(grow->_plays, 1);
}

TEST_F(DAnimationTest, FieldDefaultsAreTheDesignersStartingValues) {
    // No frame is stepped, so these are the values before Start has run or anything has been
    // drawn.
    auto* a = host.CreateObject("A")->AddComponent<ScaleAnimation>();
    EXPECT_EQ(a->_to, Vector2(1, 1));
    EXPECT_EQ(a->to, 1.0f);
    EXPECT_EQ(a->_duration, Vector2(0.5f, 0.5f));
    EXPECT_EQ(a->duration, 0.5f);
    EXPECT_EQ(a->_durationData, nullptr);
    EXPECT_EQ(a->_startDelay, Vector2(0, 0));
    EXPECT_EQ(a->startDelay, 0.0f);
    EXPECT_EQ(a->_delayBetweenYoyo, Vector2(0, 0));
    EXPECT_EQ(a->delayBetweenYoyo, 0.0f);
    EXPECT_EQ(a->_delayBetweenCycles, Vector2(0, 0));
    EXPECT_EQ(a->delayBetweenCycles, 0.0f);
    EXPECT_EQ(a->_loops, 1);
    EXPECT_FALSE(a->_isRelative);
    EXPECT_FALSE(a->_destroyOnFinish);
    EXPECT_EQ(a->Ease(), Ease::InOutSine);
    EXPECT_EQ(a->_playMode, AnimationPlayMode::PlayOnStart);
    EXPECT_TRUE(a->_onComplete.empty());
    EXPECT_FALSE(a->isRandomnessSupported);
    EXPECT_TRUE(a->isAdvancedInfoVisible);
    EXPECT_FALSE(a->isOnCompleteVisible);
    EXPECT_FALSE(a->isDurationDataMode);
    EXPECT_FALSE(a->isIncremental);
    EXPECT_EQ(a->_calculatedDuration, -1.0f);
    EXPECT_FALSE(a->_isCustomDuration);
    // For the target value, -1 is no reserved mark: a later test stores -1 itself and gets it
    // back.
    EXPECT_EQ(a->_calculatedTo, -1.0f);
    EXPECT_EQ(a->_animationLoops, 0);
    EXPECT_EQ(a->_plays, 0);
    EXPECT_EQ(a->Target(), a->GetTransform()) << "an empty target is the component's own node";
    // The numbers are fixed because scene data may give a play mode as an integer. Reordering the
    // enum would silently change the meaning of such scenes.
    EXPECT_EQ(static_cast<int>(AnimationPlayMode::PlayOnStart), 0);
    EXPECT_EQ(static_cast<int>(AnimationPlayMode::PlayOnVisible), 1);
    EXPECT_EQ(static_cast<int>(AnimationPlayMode::PlayByScript), 2);
}

// ---- Cycles ----

TEST_F(DAnimationTest, FourLoopsRunTwoCyclesWithTheirPausesThenCompleteStartTheChainAndRemoveTheTarget) {
    // The successor is awake and set to play on start before the looper exists. The looper is
    // built dormant, so its list is filled by the time it wakes and takes over the successor's
    // play mode.
    SceneObject* nextBox = host.CreateObject("Next");
    auto* next = nextBox->AddComponent<ScaleAnimation>();
    next->to = 3;
    SceneObject* box = Dormant("Looper");
    auto* looper = box->AddComponent<Probe>();
    looper->to = 2;
    looper->_ease = Ease::Linear;
    // Loops count single passes, not round trips: four of them are two forward and backward pairs.
    looper->_loops = 4;
    looper->delayBetweenYoyo = 0.1f;
    looper->delayBetweenCycles = 0.2f;
    looper->_destroyOnFinish = true;
    looper->_onComplete = {next};
    box->SetActive(true);
    EXPECT_EQ(next->_playMode, AnimationPlayMode::PlayByScript);

    // Reads as false once the object is destroyed, which a plain pointer could not tell.
    Ref<SceneObject> boxRef = box;
    int completedAt = -1;
    double completedTime = 0;
    bool nextPlayingAtCompletion = false;
    // Raised in the middle of a frame, so it stores the time and whether the successor is already
    // playing. The frame number is filled in by the recorder's callback after that frame's sample.
    looper->Completed.Subscribe([&] {
        completedTime = Now();
        nextPlayingAtCompletion = next->IsPlaying();
    });
    float lastScale = 1;
    auto runs = RecordMotion(
        host,
        [&] { return boxRef ? (lastScale = ScaleOf(boxRef.Get())) : lastScale; }, 200,
        [&](int frame) {
            if (completedAt < 0 && completedTime > 0) completedAt = frame;
        });

    // Forward, yoyo pause, backward, cycle pause, forward, yoyo pause, backward, and the last pause.
    const std::vector<Motion> kinds = {Motion::Up, Motion::Hold, Motion::Down, Motion::Hold,
                                       Motion::Up, Motion::Hold, Motion::Down, Motion::Hold};
    ASSERT_EQ(runs.size(), kinds.size()) << Describe(runs);
    // Seven lengths for eight runs: the last pause is left out because it ends where the recording
    // does, not where the animation decides.
    const std::vector<float> seconds = {0.5f, 0.1f, 0.5f, 0.2f, 0.5f, 0.1f, 0.5f};
    int framesBeforeEnd = 0;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        EXPECT_EQ(runs[i].motion, kinds[i]) << Describe(runs);
        // A pass of 0.5 s is 37.5 frames, so it shows up as 37 or 38, and the wait that follows
        // may begin a frame later. One and a half frames of slack cover that rounding.
        EXPECT_NEAR(runs[i].frames * kFrame, seconds[i], 1.5f * kFrame) << "run " << i << ": " << Describe(runs);
        framesBeforeEnd += runs[i].frames;
    }
    EXPECT_EQ(looper->loopsSeen, 2);
    ASSERT_GE(completedAt, 0) << "Completed fires after the second backward pass";
    EXPECT_NEAR(completedAt, framesBeforeEnd, 2);
    EXPECT_TRUE(nextPlayingAtCompletion) << "the chain starts before Completed is raised";

    // Removal: the pass length plus the kill delay after completion.
    while (Now() < completedTime + 0.5) host.Step();
    // Half a second after completion the box must still exist. The limit is 0.55 s, which is the
    // 0.5 s pass plus a 0.05 s kill delay, and the next loop runs two frames past it.
    EXPECT_TRUE(boxRef);
    while (Now() < completedTime + 0.55 + 2 * kFrame) host.Step();
    EXPECT_FALSE(boxRef);
    // The successor started at completion and lasts 0.5 s by default, so it has long finished;
    // losing its predecessor's object did not stop it.
    host.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(ScaleOf(nextBox), 3.0f);
}

TEST_F(DAnimationTest, ThreeLoopsRunTwoFullCyclesAndNeverComplete) {
    SceneObject* box = host.CreateObject("Looper");
    auto* looper = box->AddComponent<Probe>();
    looper->to = 2;
    looper->_ease = Ease::Linear;
    // Passes run in pairs, so an odd count is overshot: the counter reads 4 at the end, the scale
    // is back at 1, and the completion that four loops would bring does not follow. Anyone waiting
    // on Completed needs an even count.
    looper->_loops = 3;
    looper->_destroyOnFinish = true;
    int completed = 0;
    looper->Completed.Subscribe([&] { ++completed; });

    // Three seconds of frames, while four passes of 0.5 s and their one-frame pauses take just
    // over two, so the last run is a long hold.
    auto runs = RecordMotion(host, [&] { return ScaleOf(box); }, 225);
    // Pauses of zero are waited: each takes the one frame a wait lasts at least.
    const std::vector<Motion> kinds = {Motion::Up,   Motion::Hold, Motion::Down, Motion::Hold,
                                       Motion::Up,   Motion::Hold, Motion::Down, Motion::Hold};
    ASSERT_EQ(runs.size(), kinds.size()) << Describe(runs);
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(runs[i].motion, kinds[i]) << Describe(runs);
    // The last hold, at index 7, is not listed because it lasts until the recording ends.
    for (std::size_t i : {1u, 3u, 5u}) EXPECT_EQ(runs[i].frames, 1) << Describe(runs);
    EXPECT_EQ(looper->_animationLoops, 4);
    EXPECT_EQ(looper->loopsSeen, 2);
    EXPECT_EQ(completed, 0);
    // Longer than the 0.55 s after which a completed animation of this length would have lost its
    // target.
    host.StepSeconds(1);
    EXPECT_TRUE(Platform::IsAlive(box)) << "no completion, no removal";
    EXPECT_FLOAT_EQ(ScaleOf(box), 1.0f);
}

TEST_F(DAnimationTest, EndlessLoopsCycleUntilStoppedAndStopLetsThePassInProgressRunOut) {
    SceneObject* box = host.CreateObject("Pulse");
    auto* pulse = box->AddComponent<ScaleAnimation>();
    pulse->to = 2;
    pulse->_ease = Ease::Linear;
    pulse->_loops = -1;
    pulse->delayBetweenCycles = 0.1f;
    // One cycle is two passes of 0.5 s, a one-frame wait and a 0.1 s pause, about 1.11 s. Five
    // seconds hold four full cycles, or at least eight passes, so asking for six leaves a wide
    // margin.
    host.StepSeconds(5);
    EXPECT_GE(pulse->_animationLoops, 6);
    EXPECT_TRUE(pulse->IsLooped());

    // Stop inside a forward pass.
    float last = ScaleOf(box);
    // Steps until the scale is both rising and between 1.2 and 1.6, so that Stop lands inside a
    // forward pass. The limit of 200 frames spans more than two cycles, and the assertion after
    // the loop catches a search that found nothing.
    for (int i = 0; i < 200 && !(ScaleOf(box) > last && ScaleOf(box) > 1.2f && ScaleOf(box) < 1.6f); ++i) {
        last = ScaleOf(box);
        host.Step();
    }
    ASSERT_GT(ScaleOf(box), 1.2f);
    // This animation has a pause between its cycles, and with one Stop ends the looping but leaves
    // the running tween alone. The next test covers the case without a pause.
    ASSERT_EQ(pulse->Stop(), pulse);
    const int loopsAtStop = pulse->_animationLoops;
    auto runs = RecordMotion(host, [&] { return ScaleOf(box); }, 150);
    EXPECT_EQ(runs.back().motion, Motion::Hold) << Describe(runs);
    // At least 0.4 of the pass was left, and at most 0.8, which is 30 frames. Even if a backward
    // pass followed, about 80 of the 150 frames would remain, so a hold of more than 60 shows that
    // the cycling ended.
    EXPECT_GT(runs.back().frames, 60) << Describe(runs);
    EXPECT_NE(runs.front().motion, Motion::Hold) << "the pass in progress runs out: " << Describe(runs);
    EXPECT_EQ(pulse->_animationLoops, loopsAtStop);
}

TEST_F(DAnimationTest, StopWithoutAPauseBetweenCyclesPausesTheTween) {
    SceneObject* box = host.CreateObject("Pulse");
    auto* pulse = box->AddComponent<ScaleAnimation>();
    pulse->to = 2;
    pulse->_loops = -1;
    host.StepSeconds(0.2f);
    ASSERT_EQ(pulse->Stop(), pulse);
    EXPECT_FALSE(pulse->IsPlaying());
    // Compared exactly afterwards, because a paused tween does not write its value at all.
    const float frozen = ScaleOf(box);
    host.Step(10);
    EXPECT_EQ(ScaleOf(box), frozen);
}

TEST_F(DAnimationTest, StopWithoutATweenReturnsNothing) {
    auto* a = ByScript(host.CreateObject("A"));
    // The animation was not played, so there is no tween to stop. Code that chains calls on the
    // result of Stop has to allow for null.
    EXPECT_EQ(a->Stop(), nullptr);
}

TEST_F(DAnimationTest, LoopingStopsWhenTheObjectIsSwitchedOff) {
    SceneObject* box = host.CreateObject("Pulse");
    auto* pulse = box->AddComponent<ScaleAnimation>();
    pulse->_loops = -1;
    pulse->to = 2;
    host.StepSeconds(1.5f);
    box->SetActive(false);
    // The count is taken just after switching off and must be the same after three seconds off and
    // three more back on: enabling the object again does not resume the looping.
    const int loops = pulse->_animationLoops;
    host.StepSeconds(3);
    box->SetActive(true);
    host.StepSeconds(3);
    EXPECT_EQ(pulse->_animationLoops, loops);
}

// ---- Chains ----

TEST_F(DAnimationTest, AChainedAnimationDoesNotStartByItselfAndStartsWhenItsPredecessorCompletes) {
    SceneObject* secondBox = host.CreateObject("Second");
    auto* second = secondBox->AddComponent<ScaleAnimation>();  // PlayOnStart, but chained
    second->to = 3;
    // The chain has to be in place when this component wakes, so its object is kept dormant until
    // the list is set. The second one is already awake with its default play mode.
    SceneObject* firstBox = Dormant("First");
    auto* first = firstBox->AddComponent<ScaleAnimation>();
    first->to = 2;
    first->duration = 0.3f;
    first->_onComplete = {second};
    firstBox->SetActive(true);

    host.Step(10);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(second->CurrentTween().IsActive());
    EXPECT_FLOAT_EQ(ScaleOf(secondBox), 1.0f);
    // About 0.43 s in all: the first animation ended at 0.3 s and the second is early in its
    // default half second.
    host.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(ScaleOf(firstBox), 2.0f);
    EXPECT_TRUE(second->IsPlaying());
    host.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(ScaleOf(secondBox), 3.0f);
}

TEST_F(DAnimationTest, ChainDurationAddsTheLongestBranchAndCountsAnAnimationALoopComesBackToOnce) {
    // These animations are not played; the chain's length is worked out from their settings alone.
    auto make = [&](const char* name, float seconds) {
        auto* a = ByScript(host.CreateObject(name));
        a->duration = seconds;
        return a;
    };
    auto* a = make("A", 0.5f);
    auto* b = make("B", 1.0f);
    auto* c = make("C", 0.3f);
    auto* d = make("D", 1.0f);
    EXPECT_FLOAT_EQ(d->ChainDuration(), 1.0f);
    a->_onComplete = {b, c};
    c->_onComplete = {d};
    // The branches are B with 1.0 s, and C followed by D with 0.3 + 1.0 = 1.3 s. The longer one
    // counts, added to A's own 0.5 s, which gives 1.8 s.
    EXPECT_FLOAT_EQ(a->ChainDuration(), 0.5f + 1.3f);
    // D now leads back to A. A is already counted on this path, so it adds nothing more and the
    // total stays at 1.8 s; without that rule the walk round the chain would not end.
    d->_onComplete = {a};  // a ping-pong chain
    EXPECT_FLOAT_EQ(a->ChainDuration(), 1.8f);
}

TEST_F(DAnimationTest, PlayAllPlaysEachAnimationOfAnArray) {
    auto* a = ByScript(host.CreateObject("A"));
    auto* b = ByScript(host.CreateObject("B"));
    // The empty entry stands in the middle, so B playing shows that it is skipped and does not end
    // the loop.
    std::vector<DAnimation*> all = {a, nullptr, b};
    Tessel::Utilities::GameplaySugar::PlayAll(all);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
}

// ---- Plays ----

TEST_F(DAnimationTest, AStartDelayIsWaitedOnceOnTheFirstPlayOnlyAndLiesWithinItsRange) {
    std::vector<double> delays;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        // A fixed seed per round makes the drawn delays differ from each other and yet repeat from
        // run to run.
        Platform::Random::InitState(seed);
        auto* a = host.CreateObject("Delayed")->AddComponent<Probe>();
        a->isRandomnessSupported = true;
        a->_startDelay = {0.2f, 0.8f};
        // Supporting randomness switches every setting to its range, not just the delay. Equal
        // ends keep the duration at 0.3 s and the target at 2.
        a->_duration = {0.3f, 0.3f};
        a->_to = {2, 2};
        ASSERT_TRUE(a->HasStartDelay());
        host.Step();  // Start
        const double started = Now();
        while (!a->CurrentTween().IsActive() && Now() < started + 2) host.Step();
        delays.push_back(Now() - started);
        // The tween is looked for once a frame, so the measured delay can be off by up to a frame
        // either way.
        EXPECT_GE(delays.back(), 0.2 - kFrame);
        EXPECT_LE(delays.back(), 0.8 + kFrame);

        // Longer than the 0.3 s pass, so the first play is over before the second begins.
        host.StepSeconds(0.4f);
        a->Restart();  // a second play: no delay, no first-play hook
        EXPECT_TRUE(a->IsPlaying());
        host.Step();
        EXPECT_GT(a->CurrentTween().Elapsed(), 0.0f);
        EXPECT_EQ(a->beforeFirst, 1);
        EXPECT_EQ(a->beforePlay, 2);
        EXPECT_EQ(a->_plays, 2);
        // Removed at once and not at the end of a frame, so the next round starts without this
        // object.
        Platform::DestroyImmediate(a->GetSceneObject());
    }
    auto [lo, hi] = std::minmax_element(delays.begin(), delays.end());
    EXPECT_GT(*hi - *lo, 0.05) << "each animation draws its own delay";
}

TEST_F(DAnimationTest, PlayAgainAfterTheEndKeepsTheTweenAndRestartReplaysItFromTheStart) {
    SceneObject* box = host.CreateObject("Box");
    auto* a = ByScript(box);
    a->Play();
    host.StepSeconds(0.6f);
    const Tween first = a->CurrentTween();
    a->Play();
    host.Step(5);
    // Equal handles mean the very same tween, not one with equal settings.
    EXPECT_TRUE(a->CurrentTween() == first);
    EXPECT_FLOAT_EQ(ScaleOf(box), 2.0f) << "a complete tween does not play again";
    a->Restart();
    host.Step(5);
    EXPECT_TRUE(a->CurrentTween() == first);
    // Five frames are about 0.07 s, which puts a linear pass from 1 to 2 near 1.13. A scale below
    // 1.2 shows that the replay began at the start and not from the finished value.
    EXPECT_LT(ScaleOf(box), 1.2f);
    host.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(ScaleOf(box), 2.0f);
}

TEST_F(DAnimationTest, ARelativeAnimationGetsAFreshTweenOnEveryPlayAndCompletesOnlyForTheFirst) {
    SceneObject* box = host.CreateObject("Box");
    // The target is 1 and relative, so each play adds 1 to the scale: 2 after the first play and 7
    // after five more.
    auto* a = ByScript(box, 1);
    a->_isRelative = true;
    int completed = 0;
    a->Completed.Subscribe([&] { ++completed; });
    a->Play();
    host.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(ScaleOf(box), 2.0f);
    const Tween first = a->CurrentTween();
    for (int i = 0; i < 5; ++i) {
        a->Play();
        host.StepSeconds(0.6f);
    }
    EXPECT_FLOAT_EQ(ScaleOf(box), 7.0f);
    EXPECT_FALSE(a->CurrentTween() == first);
    EXPECT_EQ(completed, 1) << "the completion callbacks belong to the first play's tween";
    EXPECT_FALSE(first.IsActive()) << "a finished tween that was replaced is released";
    // Six plays made six tweens, and only the latest may remain, or an object played often would
    // pile up finished ones.
    EXPECT_EQ(tweens->ActiveCount(), 1);
}

TEST_F(DAnimationTest, PlayingARelativeAnimationAgainMidwayStopsTheTweenItReplaces) {
    SceneObject* box = host.CreateObject("Box");
    auto* a = ByScript(box, 1);
    a->_isRelative = true;
    a->Play();
    host.StepSeconds(0.25f);
    const Tween first = a->CurrentTween();
    // Roughly 1.5 after half the pass. The replacement adds 1 to wherever the scale is at that
    // moment, so it ends near 2.5 and not at 2.
    const float midway = ScaleOf(box);
    a->Play();
    EXPECT_FALSE(first.IsActive());
    host.StepSeconds(0.6f);
    EXPECT_NEAR(ScaleOf(box), midway + 1, 1e-4f) << "the new tween starts where the old one was";
}

TEST_F(DAnimationTest, PlayWithAnEndPointCalledTwiceLeavesTheCallbackSubscribedTwice) {
    SceneObject* box = host.CreateObject("Box");
    auto* move = ByScript<MovementAnimation>(box);
    int calls = 0;
    auto callback = [&] { ++calls; };
    // This form of Play subscribes the callback to Completed and leaves it there. The first play
    // calls it once; the second subscribes it again and calls it twice, which makes three. Code
    // that replays with a callback has to reckon with the earlier ones.
    move->Play(Vector3{3, 0, 0}, callback);
    host.StepSeconds(0.6f);
    EXPECT_EQ(box->GetTransform().Position(), (Vector3{3, 0, 0}));
    EXPECT_EQ(calls, 1);
    move->Play(Vector3{-2, 0, 0}, callback);
    host.StepSeconds(0.6f);
    EXPECT_EQ(box->GetTransform().Position(), (Vector3{-2, 0, 0}));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(move->Completed.SubscriberCount(), 2);
}

TEST_F(DAnimationTest, APlayWhoseTargetIsSwitchedOffDoesNothingAndDoesNotCount) {
    SceneObject* other = host.CreateObject("Other");
    other->SetActive(false);
    // The animation's own object stays active; it is the target's state that decides whether a
    // play goes ahead.
    auto* a = ByScript<Probe>(host.CreateObject("A"));
    a->SetTarget(&other->GetTransform());
    EXPECT_EQ(a->targetsSet, 1);
    EXPECT_EQ(a->Target(), &other->GetTransform());
    a->Play();
    host.Step(5);
    EXPECT_EQ(a->_plays, 0);
    EXPECT_FALSE(a->CurrentTween().IsActive());
    EXPECT_EQ(a->beforeFirst, 1) << "the hooks ran before the check";
    other->SetActive(true);
    // The refused play left the count at 0, so this one is counted as the first.
    a->Play();
    EXPECT_EQ(a->_plays, 1);
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(DAnimationTest, ATweenKilledFromOutsideIsBuiltAgainOnTheNextPlay) {
    SceneObject* box = host.CreateObject("Box");
    auto* a = ByScript(box);
    a->Play();
    host.Step(5);
    // Kills by object and behind the component's back. The component keeps its old handle, finds
    // it inactive on the next play and builds a new tween.
    Platform::Tweens::Kill(box);
    EXPECT_FALSE(a->CurrentTween().IsActive());
    a->Play();
    EXPECT_TRUE(a->IsPlaying());
    host.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(ScaleOf(box), 2.0f);
}

TEST_F(DAnimationTest, ReInitForgetsThePlaysAndKillsTheOldTweenOnlyWhenAsked) {
    SceneObject* box = host.CreateObject("Box");
    auto* a = ByScript<Probe>(box);
    a->Play();
    host.Step(5);
    const Tween old = a->CurrentTween();
    // Makes a new tween without a call to Play and lets the old one run on, so for a while two
    // tweens are aimed at the same scale.
    a->ReInit(false);
    EXPECT_EQ(a->_plays, 0);
    EXPECT_EQ(a->resets, 1);
    EXPECT_TRUE(old.IsPlaying()) << "a running tween is left running";
    EXPECT_FALSE(a->CurrentTween() == old);

    const Tween second = a->CurrentTween();
    // With true the current tween is killed before its successor is made, so no two are left
    // competing.
    a->ReInit(true);
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(a->CurrentTween().IsActive());
}

TEST_F(DAnimationTest, IncrementalTweensKeepGoingFromWhereTheLastLoopEnded) {
    SceneObject* box = host.CreateObject("Box");
    auto* a = ByScript(box);
    a->isIncremental = true;
    a->Play();
    // One pass takes 0.5 s and adds 1, so after a second the scale has gone from 1 to 2 to 3
    // without jumping back. A frame moves it by about 0.027, which the tolerance of 0.05 covers.
    host.StepSeconds(1.0f + kFrame);
    EXPECT_NEAR(ScaleOf(box), 3.0f, 0.05f);
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(DAnimationTest, TheCustomEaseFollowsTheCurve) {
    SceneObject* box = host.CreateObject("Box");
    auto* a = ByScript(box);
    a->_ease = Ease::Custom;
    // Each key is a time, a value and two tangents, here flat. The value is checked against the
    // curve's own evaluation at the tween's elapsed fraction.
    a->curve = Platform::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}});  // there by half time
    a->Play();
    host.StepSeconds(0.25f);
    const float t = a->CurrentTween().Elapsed() / 0.5f;
    EXPECT_NEAR(ScaleOf(box), 1 + a->curve.Evaluate(t), 1e-4f);
    host.StepSeconds(0.27f);
    EXPECT_FLOAT_EQ(ScaleOf(box), 2.0f);
}

// ---- Visibility ----

TEST_F(DAnimationTest, PlayOnVisibleWaitsUntilTheObjectBecomesVisibleAndPlaysOnlyTheFirstTime) {
    SceneObject* box = host.CreateObject("Box");
    auto* a = box->AddComponent<ScaleAnimation>();
    a->to = 2;
    a->_playMode = AnimationPlayMode::PlayOnVisible;
    host.Step(5);
    EXPECT_FALSE(a->CurrentTween().IsActive());
    // Called by hand, as no render system was added to this host; the next test lets the renderer
    // do it.
    a->OnBecameVisible();
    EXPECT_TRUE(a->IsPlaying());
    host.StepSeconds(0.6f);
    const Tween first = a->CurrentTween();
    a->OnBecameVisible();
    host.Step(3);
    EXPECT_TRUE(a->CurrentTween() == first);
    EXPECT_FLOAT_EQ(ScaleOf(box), 2.0f);
}

TEST_F(DAnimationTest, TheRendererSeeingTheObjectStartsAPlayOnVisibleAnimation) {
    host.GetEngine().AddSystem<Platform::RenderSystem>();
    host.CreateObject("Camera")->AddComponent<Platform::Camera>();
    SceneObject* box = host.CreateObject("Box");
    // Seen from the origin along z, this is about 79 degrees to the side. Moving x to 0 puts the
    // box straight ahead at the same depth.
    box->GetTransform().SetPosition({50, 0, 10});  // off to the side, out of view
    box->AddComponent<Platform::MeshRenderer>();
    auto* a = box->AddComponent<ScaleAnimation>();
    a->to = 2;
    a->_playMode = AnimationPlayMode::PlayOnVisible;
    host.Step(5);
    EXPECT_FALSE(a->CurrentTween().IsActive());
    box->GetTransform().SetPosition({0, 0, 10});
    // Visibility is found out while rendering, so the animation can react to the move only once a
    // frame has been drawn.
    host.Step(2);
    EXPECT_TRUE(a->IsPlaying());
}

// ---- Drawn values ----

TEST_F(DAnimationTest, SettingsReadAsSinglesUnlessRandomnessIsSupported) {
    auto* a = ByScript(host.CreateObject("A"));
    // Each setting exists as a single value and as a range, and both are filled in here. Without
    // randomness the single value is returned as a range with equal ends, for example 0.7 as (0.7,
    // 0.7), so callers can treat both modes alike.
    a->to = 2;
    a->_to = {3, 4};
    a->duration = 0.7f;
    a->_duration = {1, 2};
    a->startDelay = 0.1f;
    a->_startDelay = {0.2f, 0.3f};
    a->delayBetweenCycles = 0.4f;
    a->_delayBetweenCycles = {0.5f, 0.6f};
    a->delayBetweenYoyo = 0.7f;
    a->_delayBetweenYoyo = {0.8f, 0.9f};
    struct Case {
        bool random;
        Vector2 to, duration, start, cycles, yoyo;
    };
    const Case cases[] = {
        {false, {2, 2}, {0.7f, 0.7f}, {0.1f, 0.1f}, {0.4f, 0.4f}, {0.7f, 0.7f}},
        {true, {3, 4}, {1, 2}, {0.2f, 0.3f}, {0.5f, 0.6f}, {0.8f, 0.9f}},
    };
    for (const Case& c : cases) {
        // The flag is flipped on the same component, so the getters must look at it on each call
        // and not remember an earlier answer.
        a->isRandomnessSupported = c.random;
        EXPECT_EQ(a->To(), c.to) << c.random;
        EXPECT_EQ(a->Duration(), c.duration) << c.random;
        EXPECT_EQ(a->StartDelay(), c.start) << c.random;
        EXPECT_EQ(a->DelayBetweenCycles(), c.cycles) << c.random;
        EXPECT_EQ(a->DelayBetweenYoyo(), c.yoyo) << c.random;
    }
}

TEST_F(DAnimationTest, StartDelayAndLoopFlagsFollowTheirThresholds) {
    auto* a = ByScript(host.CreateObject("A"));
    struct DelayCase {
        float delay;
        bool has;
    };
    // The limit lies somewhere between 0.000001, which counts as no delay, and 0.0001, which
    // counts as one.
    for (DelayCase c : {DelayCase{0, false}, DelayCase{1e-6f, false}, DelayCase{1e-4f, true}, DelayCase{0.5f, true}}) {
        a->startDelay = c.delay;
        EXPECT_EQ(a->HasStartDelay(), c.has) << c.delay;
    }
    struct LoopCase {
        int loops;
        bool looped;
    };
    // Zero and one are both a single play. Of the negative counts tried here only -1 loops, so the
    // test is not simply for a value below zero.
    for (LoopCase c : {LoopCase{1, false}, LoopCase{0, false}, LoopCase{2, true}, LoopCase{3, true}, LoopCase{-1, true},
                       LoopCase{-2, false}}) {
        a->_loops = c.loops;
        EXPECT_EQ(a->IsLooped(), c.looped) << c.loops;
    }
}

TEST_F(DAnimationTest, SetDurationKeepsTheDurationAcrossReInitialisationsWhileOtherwiseEachDrawsANewOne) {
    auto* a = ByScript(host.CreateObject("A"));
    a->isRandomnessSupported = true;
    a->_duration = {0.2f, 3.0f};
    std::set<float> drawn;
    for (int i = 0; i < 6; ++i) {
        // Each call draws a new duration, and the new tween must be built with that same number,
        // not with a second draw.
        a->ReInit(true);
        const float d = a->CalculatedDuration();
        EXPECT_GE(d, 0.2f);
        EXPECT_LE(d, 3.0f);
        EXPECT_FLOAT_EQ(a->CurrentTween().Duration(), d);
        drawn.insert(d);
    }
    // Six draws from so wide a range hardly coincide, and the fixture's fixed seed makes the
    // outcome the same on each run.
    EXPECT_GT(drawn.size(), 1u);

    // The value 2 lies inside the range, so one match could be luck; four in a row after fresh
    // initialisations show that drawing is off.
    EXPECT_EQ(a->SetDuration(2), a);
    for (int i = 0; i < 4; ++i) {
        a->ReInit(true);
        EXPECT_FLOAT_EQ(a->CalculatedDuration(), 2.0f);
        EXPECT_FLOAT_EQ(a->CurrentTween().Duration(), 2.0f);
    }
}

TEST_F(DAnimationTest, TheTargetValueIsDrawnOnceForTheComponentsLifetimeNegativeOnesIncluded) {
    auto* a = ByScript(host.CreateObject("A"));
    a->isRandomnessSupported = true;
    for (Vector2 range : {Vector2{1, 5}, Vector2{-5, -1}}) {
        a->_to = range;
        // For the first range -1 lies outside 1 to 5, so a stored value is neither clamped nor
        // drawn again. A check for a negative number would wrongly take it for unset.
        a->SetCalculatedTo(-1);  // a cached value stays, whatever its sign
        EXPECT_EQ(a->CalculatedTo(), -1.0f);
        auto* b = ByScript(host.CreateObject("B"));
        b->isRandomnessSupported = true;
        b->_to = range;
        const float drawn = b->CalculatedTo();
        EXPECT_GE(drawn, range.x);
        EXPECT_LE(drawn, range.y);
        for (int i = 0; i < 4; ++i) {
            // Unlike the duration, the target value survives this call: once drawn, it stays with
            // the component.
            b->ReInit(true);
            EXPECT_EQ(b->CalculatedTo(), drawn);
        }
    }
}

TEST_F(DAnimationTest, DurationDataModeTakesTheSharedRange) {
    auto* a = ByScript(host.CreateObject("A"));
    DurationData shared;
    // Equal ends make the draw predictable, and 0.25 differs from the default 0.5, so the number
    // can only have come from the shared data.
    shared.value = {0.25f, 0.25f};
    a->_durationData = &shared;
    a->isDurationDataMode = true;
    EXPECT_EQ(a->Duration(), Vector2(0.25f, 0.25f));
    EXPECT_FLOAT_EQ(a->CalculatedDuration(), 0.25f);
}

// ---- Removal of the target ----

TEST_F(DAnimationTest, DestroyOnFinishWithOnePlayRemovesTheTargetItsDurationAndTheKillDelayAfterTheTweenIsCreated) {
    // The component and its target are on different objects, so the test can tell which of the two
    // is removed.
    SceneObject* own = host.CreateObject("Animator");
    SceneObject* target = host.CreateObject("Target");
    auto* a = ByScript(own);
    a->duration = 0.4f;
    a->_destroyOnFinish = true;
    a->SetTarget(&target->GetTransform());
    Ref<SceneObject> targetRef = target;
    // Play is not called. Creating the tween is enough to schedule the removal, counted from this
    // moment: 0.4 s of duration plus the 0.05 s kill delay makes 0.45 s.
    a->ReInit();
    const double created = Now();
    while (Now() < created + 0.45 - kFrame) host.Step();
    EXPECT_TRUE(targetRef);
    // The wait stopped about a frame short of the limit, so three more frames pass it.
    host.Step(3);
    EXPECT_FALSE(targetRef);
    EXPECT_TRUE(Platform::IsAlive(own)) << "only the target goes";
}

// A health component: the removal kills it through damage instead of destroying its object.
class FakeHealth : public Platform::Component, public Tessel::Utilities::IDamageable {
public:
    float MaxPoints() override { return 30; }
    // Only notes the amount and does not destroy anything, so if the box disappeared the animation
    // itself would have removed it.
    void ApplyDamage(SceneObject* /*attacker*/, float damagePoints) override { taken.push_back(damagePoints); }
    std::vector<float> taken;
};

TEST_F(DAnimationTest, DestroyOnFinishDealsLethalDamageToATargetWithHealth) {
    SceneObject* box = host.CreateObject("Unit");
    auto* health = box->AddComponent<FakeHealth>();
    auto* a = ByScript(box);
    a->duration = 0.2f;
    a->_destroyOnFinish = true;
    a->Play();
    // Removal is due at 0.2 + 0.05 = 0.25 s. Nothing may arrive at 0.2 s, and one hit must have
    // arrived by 0.3 s.
    host.StepSeconds(0.2f);
    EXPECT_TRUE(health->taken.empty());
    host.StepSeconds(0.1f);
    ASSERT_EQ(health->taken.size(), 1u);
    // The damage equals the target's maximum points, so it is lethal whatever its current health.
    EXPECT_EQ(health->taken[0], 30.0f);
    EXPECT_TRUE(Platform::IsAlive(box));
}

// ---- Failures ----

TEST_F(DAnimationTest, DurationDataModeWithoutDataFailsWithItsMessage) {
    auto* a = ByScript(host.CreateObject("A"));
    // The mode is switched on while the data pointer is still null. Asking for the duration then
    // throws and does not fall back on the component's own fields.
    a->isDurationDataMode = true;
    try {
        a->Duration();
        FAIL() << "expected a failure";
    } catch (const Platform::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "No duration data provided!");
    }
}

TEST_F(DAnimationTest, SetUpdateTypeNeedsATween) {
    SceneObject* box = host.CreateObject("Box");
    auto* a = ByScript(box);
    try {
        // The update type belongs to the tween, not to the component, so it can be set only after
        // a play has made one.
        a->SetUpdateType(Platform::TweenUpdate::Manual);
        FAIL() << "expected a failure";
    } catch (const Platform::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Cant set update type for tween if CurrentTween = null");
    }
    a->Play();
    EXPECT_EQ(a->SetUpdateType(Platform::TweenUpdate::Manual), a);
    host.Step(10);
    EXPECT_FLOAT_EQ(ScaleOf(box), 1.0f) << "a manual tween waits for ManualUpdate";
    // Half of the 0.5 s linear pass in one call, which brings the scale to about 1.5.
    tweens->ManualUpdate(0.25f);
    EXPECT_GT(ScaleOf(box), 1.2f);
}

}  // namespace
}  // namespace AnimationTests
