// The zoom carrier, overlapping relative zooms, the zoom-out-and-back on gear switches and the
// one-off distance animation.
#include "hud/cameras/CameraZoom.h"

#include <algorithm>

#include "tests/hud/cameras/CameraTestSupport.h"

namespace HudCameraTests {
namespace {

using Platform::SceneObject;
using Tessel::AnimatedZoomHub;
using Tessel::CameraDistanceAnimation;
using Tessel::Core::GearSwitchState;
using Kavo::Source::Cars::SmoothZoomOnGearSwitch;

// Everything sits on one object: the virtual camera, its framing body, the hub and, when a test
// adds it, the gear zoom. The hub keeps its default fields here, so a test that needs an exact
// frame or curve sets `_updateType` or `_ease` itself.
class ZoomScene : public CameraScene {
protected:
    Platform::VirtualCamera* vcam = nullptr;
    Platform::FramingBody* body = nullptr;
    AnimatedZoomHub* hub = nullptr;

    void SetUp() override {
        // The base must run first: only the most derived SetUp is called by the test framework,
        // and without this line `machine` would stay null for the tests that push states.
        CameraScene::SetUp();
        vcam = MakeVcam("Race VCam", 10);
        body = AddBody(vcam, 10.0f);
        // No frame has run yet when SetUp ends, so a test can still change the hub's fields, or
        // call it, before it starts.
        hub = vcam->GetSceneObject()->AddComponent<AnimatedZoomHub>();
    }

    // `amount` is in units of camera distance and is added to the current one; `out` and `in` are
    // seconds.
    SmoothZoomOnGearSwitch* AddGearZoom(float amount, float out, float in) {
        auto* zoom = vcam->GetSceneObject()->AddComponent<SmoothZoomOnGearSwitch>();
        zoom->_zoomOutDependOnSpeed = amount;
        zoom->_zoomOutDuration = out;
        zoom->_zoomInDuration = in;
        return zoom;
    }

    // Steps `frames` frames and returns the largest camera distance seen after any of them.
    float StepTrackingPeak(int frames) {
        // Starting from the current distance means a camera that never moves reports exactly its
        // resting distance, which the opponent test relies on.
        float peak = body->cameraDistance;
        for (int i = 0; i < frames; ++i) {
            host.Step();
            peak = std::max(peak, body->cameraDistance);
        }
        return peak;
    }
};

TEST_F(ZoomScene, HelloWorldTheHubZoomsOutByARelativeAmountOverTheGivenTime) {
    host.Step();
    hub->AddRelativeZoom(3.0f, 0.5f);
    // Half of the 0.5 s has passed, so an even pace would give 11.5. The bounds are wide because
    // this test leaves both the ease and the copy moment at their defaults.
    host.StepSeconds(0.25f);
    EXPECT_GT(body->cameraDistance, 10.5f);
    EXPECT_LT(body->cameraDistance, 12.5f);
    host.StepSeconds(0.5f);
    EXPECT_NEAR(body->cameraDistance, 13.0f, 1e-4f);
    EXPECT_NEAR(hub->Zoom(), 13.0f, 1e-4f);
}

TEST_F(ZoomScene, AtStartTheHubMakesAChildCarrierHoldingTheCurrentDistanceInItsX) {
    host.Step();
    SceneObject* carrier = hub->Carrier();
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->Name(), "VirtualBlendable");
    EXPECT_EQ(carrier->GetTransform().Parent(), vcam->GetTransform());
    EXPECT_FLOAT_EQ(carrier->GetTransform().LocalPosition().x, 10.0f);
    EXPECT_EQ(hub->Transposer(), body);
    host.Step(5);
    EXPECT_FLOAT_EQ(body->cameraDistance, 10.0f) << "copying the untouched carrier changes nothing";
}

TEST_F(ZoomScene, TheCameraDistanceFollowsTheCarrierAfterEachCopy) {
    host.Step();
    // The carrier is moved by hand with no tween running, so the 7.5 can reach the body only
    // through the hub's copy.
    hub->Carrier()->GetTransform().SetLocalPosition({7.5f, 0, 0});
    host.Step();
    EXPECT_FLOAT_EQ(body->cameraDistance, 7.5f);
    EXPECT_FLOAT_EQ(hub->Zoom(), 7.5f);
}

TEST_F(ZoomScene, WritingTheZoomMovesTheCameraUntilTheNextCopyFromTheCarrier) {
    host.Step();
    // SetZoom writes the body and leaves the carrier at 10, so the 3 lasts just until the next
    // copy puts 10 back. A lasting change has to go through the carrier.
    hub->SetZoom(3.0f);
    EXPECT_FLOAT_EQ(body->cameraDistance, 3.0f);
    EXPECT_FLOAT_EQ(hub->Zoom(), 3.0f);
    host.Step();
    EXPECT_FLOAT_EQ(body->cameraDistance, 10.0f) << "the carrier holds the zoom";
}

TEST_F(ZoomScene, OverlappingRelativeZoomsAddUpInsteadOfFighting) {
    hub->_updateType = AnimatedZoomHub::UpdateType::AfterFrame;
    host.Step();
    hub->AddRelativeZoom(2.0f, 0.4f);
    host.Step(10);
    // The second zoom starts 0.1 s into the first, which still has 0.3 s to run. Each must add
    // only its own part: a tween towards a fixed end value would overwrite the other, and the sum
    // of 7 would be missed.
    hub->AddRelativeZoom(-5.0f, 0.2f);
    host.StepSeconds(1.0f);
    EXPECT_NEAR(body->cameraDistance, 10.0f + 2.0f - 5.0f, 1e-4f);
}

TEST_F(ZoomScene, ZoomingBeforeTheHubStartedStillMakesTheCarrierFirst) {
    // No frame has run, so the hub has to make its carrier on demand here. Its later Start must
    // then keep that carrier, because a second one would start at the wrong place and show up as a
    // second child.
    hub->AddRelativeZoom(1.0f, 0.1f);
    ASSERT_NE(hub->Carrier(), nullptr);
    host.StepSeconds(0.5f);
    EXPECT_NEAR(body->cameraDistance, 11.0f, 1e-4f);
    EXPECT_EQ(vcam->GetTransform()->ChildCount(), 1) << "Start makes no second carrier";
}

TEST_F(ZoomScene, TheDebugEntryZoomsByItsOwnFields) {
    // `_to` is an amount to add, not an end distance: 10 - 4 gives 6.
    hub->_to = -4.0f;
    hub->_duration = 0.2f;
    host.Step();
    hub->AddRelativeZoomDebug();
    host.StepSeconds(0.5f);
    EXPECT_NEAR(body->cameraDistance, 6.0f, 1e-4f);
}

TEST_F(ZoomScene, TheEaseShapesTheZoom) {
    hub->_updateType = AnimatedZoomHub::UpdateType::AfterFrame;
    hub->_ease = Platform::Ease::InQuad;
    host.Step();
    hub->AddRelativeZoom(4.0f, 1.0f);
    // Halfway through, the ease gives 0.5 * 0.5 = 0.25, so the camera is at 10 + 4 * 0.25 = 11.
    // The copy after the frame keeps the camera level with the tween, which the tight tolerance
    // needs.
    host.StepSeconds(0.5f);
    EXPECT_NEAR(body->cameraDistance, 10.0f + 4.0f * 0.25f, 1e-3f) << "a quadratic ease-in is at a quarter halfway";
}

// When the copy happens decides whether the camera sees this frame's tween step or the last one.
struct CopyMomentCase {
    AnimatedZoomHub::UpdateType type;
    float afterOneFrame;  // distance after the first frame of a 1 unit/s zoom at 100 frames per second
};

// Takes the zoom scene as it is and adds only the parameter, so each copy moment runs against the
// same camera and hub.
class ZoomCopyMoment : public ZoomScene, public ::testing::WithParamInterface<CopyMomentCase> {};

TEST_P(ZoomCopyMoment, TheCopyRunsInTheChosenPartOfTheFrame) {
    hub->_updateType = GetParam().type;
    // An even pace makes one frame worth exactly 1 unit/s * 0.01 s = 0.01, which is the whole
    // difference between the cases.
    hub->_ease = Platform::Ease::Linear;
    host.Step();
    hub->AddRelativeZoom(1.0f, 1.0f);
    host.Step();
    EXPECT_NEAR(body->cameraDistance, GetParam().afterOneFrame, 1e-4f);
    // The moment of the copy changes only how far the camera lags; once the tween is over, every
    // case has to arrive at 11.
    host.StepSeconds(2.0f);
    EXPECT_NEAR(body->cameraDistance, 11.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    UpdateTypes, ZoomCopyMoment,
    ::testing::Values(
        // Update runs before the tweens: the camera is one frame behind the carrier.
        CopyMomentCase{AnimatedZoomHub::UpdateType::PerFrame, 10.0f},
        // After the frame's updates the tween has moved: the camera is level with it.
        CopyMomentCase{AnimatedZoomHub::UpdateType::AfterFrame, 10.01f},
        // Fixed steps of 0.02 s come before the tweens, too; the first frame has no fixed step yet
        // or one before the tween moved.
        CopyMomentCase{AnimatedZoomHub::UpdateType::PerPhysicsStep, 10.0f}));

TEST_F(ZoomScene, WithoutAFramingBodyTheHubLogsOnceAndZoomsNothing) {
    Platform::VirtualCamera* bare = MakeVcam("Bare VCam", 5);
    auto* lonely = bare->GetSceneObject()->AddComponent<AnimatedZoomHub>();
    host.Step();
    // Both the start and this call run without a body, yet the log may hold a single error for the
    // two together. No carrier is made, and Zoom answers 0 instead of reading a missing body.
    lonely->AddRelativeZoom(2.0f, 0.1f);
    host.Step(20);
    EXPECT_EQ(lonely->Carrier(), nullptr);
    EXPECT_FLOAT_EQ(lonely->Zoom(), 0.0f);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error, "AnimatedZoomHub on 'Bare VCam': no VirtualCamera with a FramingBody"), 1);
}

TEST_F(ZoomScene, RemovingTheHubRemovesItsCarrier) {
    host.Step();
    // The reference turns empty when the object is gone, so it can be tested afterwards; a plain
    // pointer could not. The hub itself is not touched again after Destroy.
    Platform::Ref<SceneObject> carrier(hub->Carrier());
    Platform::Destroy(hub);
    host.Step();
    EXPECT_FALSE(carrier);
    EXPECT_EQ(vcam->GetTransform()->ChildCount(), 0);
}

TEST_F(ZoomScene, TwoQuickPlayerShiftsZoomOutTogetherAndReturnToTheStartDistance) {
    AddGearZoom(2.0f, 0.3f, 0.3f);
    host.Step();
    // The zoom reacts to the gear switch state alone; the next test shifts without a running race
    // and zooms as well.
    machine->Push<Tessel::Core::RunningState>();
    machine->Push<GearSwitchState>(true);
    float peak = StepTrackingPeak(10);  // 0.1 s
    machine->Push<GearSwitchState>(true);
    // The first zoom goes out until 0.3 s and the second from 0.1 s to 0.4 s, so they overlap near
    // the top. The last way back ends at about 0.7 s, well inside these 1.5 s.
    peak = std::max(peak, StepTrackingPeak(150));
    EXPECT_GT(peak, 12.0f + 0.5f) << "the second zoom adds to the first";
    EXPECT_LE(peak, 14.0f + 1e-4f) << "never more than both amounts together";
    EXPECT_NEAR(body->cameraDistance, 10.0f, 1e-4f);
    // The carrier has to be home as well, since the next shift adds to its value; anything left
    // over would build up from shift to shift.
    EXPECT_NEAR(hub->Carrier()->GetTransform().LocalPosition().x, 10.0f, 1e-4f);
}

TEST_F(ZoomScene, AShiftZoomsOutForItsOutTimeThenBackForItsInTime) {
    hub->_updateType = AnimatedZoomHub::UpdateType::AfterFrame;
    AddGearZoom(2.0f, 0.2f, 0.4f);
    host.Step();
    machine->Push<GearSwitchState>(true);
    host.StepSeconds(0.2f);
    // The way back starts in the frame the wait ends, so that frame already holds one step of it.
    EXPECT_NEAR(body->cameraDistance, 12.0f - 2.0f * 0.01f / 0.4f, 1e-3f);
    // The way back has now run 0.21 s of its 0.4 s: 12 - 2 * 0.21 / 0.4 = 10.95. The tolerance of
    // 0.06 leaves room for that one extra frame.
    host.StepSeconds(0.2f);
    EXPECT_NEAR(body->cameraDistance, 11.0f, 0.06f) << "halfway back";
    host.StepSeconds(0.3f);
    EXPECT_NEAR(body->cameraDistance, 10.0f, 1e-4f);
}

TEST_F(ZoomScene, AnOpponentShiftPushesAGearSwitchStateButDoesNotZoom) {
    AddGearZoom(2.0f, 0.3f, 0.3f);
    host.Step();
    machine->Push<GearSwitchState>(false);
    // 80 frames are 0.8 s, longer than the 0.6 s a full zoom out and back would take, so a late
    // zoom would show too.
    const float peak = StepTrackingPeak(80);
    EXPECT_EQ(machine->Count<GearSwitchState>(), 1);
    EXPECT_FLOAT_EQ(peak, 10.0f);
    EXPECT_FALSE(tweens->IsTweening(hub->Carrier()));
}

TEST_F(ZoomScene, ManyShiftsInARowAllComeBackHome) {
    AddGearZoom(1.5f, 0.25f, 0.35f);
    host.Step();
    for (int i = 0; i < 6; ++i) {
        // Even turns are the player's, so three of the six shifts zoom. The gaps of 3 to 8 frames
        // are far shorter than the 25 frames of one zoom out, so all three overlap before the
        // first way back begins.
        machine->Push<GearSwitchState>(i % 2 == 0);
        host.Step(3 + i);
    }
    host.StepSeconds(1.0f);
    EXPECT_NEAR(body->cameraDistance, 10.0f, 1e-4f);
}

TEST_F(ZoomScene, AGearZoomWithoutAHubLogsAnError) {
    // The scene's other camera does have a hub. The gear zoom must look only on its own object and
    // not borrow that one.
    Platform::VirtualCamera* other = MakeVcam("No Hub", 1);
    auto* zoom = other->GetSceneObject()->AddComponent<SmoothZoomOnGearSwitch>();
    zoom->_zoomOutDependOnSpeed = 2.0f;
    host.Step();
    machine->Push<GearSwitchState>(true);
    // No frame runs between the push and this check, so the error must already be in the log when
    // Push returns.
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error, "SmoothZoomOnGearSwitch on 'No Hub': no AnimatedZoomHub on the object"), 1);
}

TEST_F(ZoomScene, AZoomDestroyedMidwayDoesNotZoomBack) {
    SmoothZoomOnGearSwitch* zoom = AddGearZoom(2.0f, 0.2f, 0.2f);
    hub->_updateType = AnimatedZoomHub::UpdateType::AfterFrame;
    host.Step();
    machine->Push<GearSwitchState>(true);
    host.Step(5);
    // This is 0.05 s into the 0.2 s way out. That tween runs on the hub's carrier and finishes at
    // 12, while the wait for the way back ends with the component.
    Platform::Destroy(zoom);
    host.StepSeconds(1.0f);
    EXPECT_NEAR(body->cameraDistance, 12.0f, 1e-4f) << "the way back belonged to the destroyed component";
}

// There is no zoom hub here on purpose of the setup: its copy would write the carrier's value over
// the distance that the animation is tweening.
class DistanceAnimationScene : public CameraScene {
protected:
    Platform::VirtualCamera* vcam = nullptr;
    Platform::FramingBody* body = nullptr;

    void SetUp() override {
        CameraScene::SetUp();
        vcam = MakeVcam("Intro VCam", 10);
        body = AddBody(vcam, 20.0f);
    }

    // `to` is an end distance, unlike the hub's relative amounts. The fields are set before the
    // next frame, so the component starts with them.
    CameraDistanceAnimation* Add(float delay, float to, float duration) {
        auto* a = vcam->GetSceneObject()->AddComponent<CameraDistanceAnimation>();
        a->_startDelay = delay;
        a->_to = to;
        a->_duration = duration;
        return a;
    }
};

TEST_F(DistanceAnimationScene, TheDistanceTweensToTheTargetAfterTheStartDelay) {
    Add(0.5f, 8.0f, 0.5f);
    host.Step();
    host.StepSeconds(0.45f);
    EXPECT_FLOAT_EQ(body->cameraDistance, 20.0f) << "still waiting";
    // About 0.75 s have passed: the 0.5 s delay and roughly half of the 0.5 s tween, so the
    // distance must lie strictly between both ends.
    host.StepSeconds(0.3f);
    EXPECT_LT(body->cameraDistance, 20.0f);
    EXPECT_GT(body->cameraDistance, 8.0f);
    host.StepSeconds(0.5f);
    EXPECT_NEAR(body->cameraDistance, 8.0f, 1e-4f);
}

TEST_F(DistanceAnimationScene, ANegativeStartDelayDoesNothing) {
    // A delay below 0 switches the animation off, while 0 starts it at once, as the next test
    // shows. The body is looked up before the delay is tested.
    CameraDistanceAnimation* a = Add(-1.0f, 8.0f, 0.2f);
    host.StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(body->cameraDistance, 20.0f);
    EXPECT_EQ(a->Transposer(), body) << "the body is still found first";
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(DistanceAnimationScene, AZeroStartDelayTweensAtOnce) {
    Add(0.0f, 30.0f, 0.1f);
    host.StepSeconds(0.2f);
    EXPECT_NEAR(body->cameraDistance, 30.0f, 1e-4f);
}

TEST_F(DistanceAnimationScene, TheTweenStartsFromTheDistanceAtTheEndOfTheDelay) {
    Add(0.2f, 0.0f, 1.0f);
    host.Step();
    // This tells the two possible starting points apart. Halfway from 10 to 0 is 5; had the tween
    // kept the 20 from before the delay, it would be near 10. The tolerance of 0.2 equals two
    // frames of travel at 0.1 each.
    body->cameraDistance = 10.0f;  // moved by something else while waiting
    host.StepSeconds(0.2f);
    host.StepSeconds(0.5f);
    EXPECT_NEAR(body->cameraDistance, 5.0f, 0.2f) << "halfway from 10 to 0";
}

TEST_F(DistanceAnimationScene, WithoutAFramingBodyItLogsAnErrorAndDoesNothing) {
    Platform::VirtualCamera* bare = MakeVcam("Bare", 1);
    auto* a = bare->GetSceneObject()->AddComponent<CameraDistanceAnimation>();
    // The delay is positive and runs out within the test, so it is the missing body and not the
    // delay that prevents the tween.
    a->_startDelay = 0.1f;
    host.StepSeconds(0.5f);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error, "CameraDistanceAnimation on 'Bare': no VirtualCamera with a FramingBody"), 1);
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(DistanceAnimationScene, AFramingBodyRemovedMidTweenEndsTheTweenQuietly) {
    Add(0.0f, 0.0f, 1.0f);
    host.StepSeconds(0.2f);
    // The body goes 0.2 s into a tween of 1 s, while its distance is still being written every
    // frame. The tween has to notice that its target is gone and end without logging any error.
    Platform::Destroy(body);
    host.StepSeconds(1.0f);
    EXPECT_EQ(tweens->ActiveCount(), 0);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

}  // namespace
}  // namespace HudCameraTests
