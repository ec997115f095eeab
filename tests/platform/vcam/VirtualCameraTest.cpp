// Virtual cameras and the brain: who leads, how switches blend, framing, aim and noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/host/TestHost.h"

using namespace Platform;

namespace {

// Checks each axis on its own, so a failure shows which component is off. The tolerance is per
// axis, not on the length of the difference, and a tolerance of 0 demands exact equality.
void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// 100 frames per second, so 0.01 s steps make blend times exact frame counts.
class VirtualCameraTest : public ::testing::Test {
protected:
    // The host is a member, so it is constructed before SetUp creates the first objects, and each
    // test gets a fresh one.
    Testing::TestHost host{EngineConfig{.targetFrameRate = 100}};
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;

    // Builds the real camera and its brain but no virtual camera. The brain's blend time is left
    // at its default, so tests that need instant switches set defaultBlend to 0 themselves.
    void SetUp() override {
        SceneObject* o = SceneObject::Create("Main Camera");
        o->tag = Camera::kMainCameraTag;
        camera = o->AddComponent<Camera>();
        brain = o->AddComponent<CameraBrain>();
    }

    // The component is already on its object when priority and field of view are set; they count
    // from the next host step. Call order matters when priorities are equal, because the camera
    // activated last leads.
    VirtualCamera* MakeVcam(const char* name, int priority, Vector3 position, float fov = 60.0f) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform().SetPosition(position);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = fov;
        return v;
    }

    Vector3 CameraPosition() const { return camera->GetTransform()->Position(); }
};

}  // namespace

TEST_F(VirtualCameraTest, HelloWorldTheOnlyVirtualCameraDrivesTheRealCamera) {
    VirtualCamera* shot = MakeVcam("Shot", 10, {1, 2, 3}, 45.0f);
    shot->GetTransform()->SetEulerAngles({10, 20, 0});
    // One step lands exactly on the shot although the blend time was not set to zero, because
    // there is no earlier shot to blend from.
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), shot);
    ExpectNear(CameraPosition(), {1, 2, 3}, 1e-5f);
    // The rotations are compared by the angle between them rather than component by component, so
    // only the actual difference in orientation counts.
    EXPECT_LT(Quat::Angle(camera->GetTransform()->Rotation(), Quat::Euler(10, 20, 0)), 0.01f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45.0f);
}

TEST_F(VirtualCameraTest, TheSystemIsCreatedOnFirstUse) {
    // This lookup has to come before the call to Of below; otherwise it would not show that the
    // brain from SetUp had already brought the system into being.
    EXPECT_NE(host.GetEngine().GetSystem<VirtualCameraSystem>(), nullptr) << "the brain created it";
    VirtualCameraSystem& system = VirtualCameraSystem::Of(host.GetEngine());
    EXPECT_EQ(&system, host.GetEngine().GetSystem<VirtualCameraSystem>()) << "and only one";
}

TEST_F(VirtualCameraTest, TheHighestPriorityActiveCameraLeads) {
    brain->defaultBlend = 0.0f;
    VirtualCamera* low = MakeVcam("Low", 10, {1, 0, 0});
    VirtualCamera* high = MakeVcam("High", 20, {2, 0, 0});
    VirtualCamera* mid = MakeVcam("Mid", 15, {3, 0, 0});
    VirtualCamera* hidden = MakeVcam("Hidden", 99, {4, 0, 0});
    // Priorities 99 and 98 both beat the expected winner's 20, so the test would fail if either
    // kind of inactivity, object off or component disabled, were ignored.
    hidden->GetSceneObject()->SetActive(false);
    VirtualCamera* off = MakeVcam("Off", 98, {5, 0, 0});
    off->SetEnabled(false);
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    ExpectNear(CameraPosition(), {2, 0, 0}, 1e-5f);

    // Each change from here removes or adds the top candidate: without High the order is Mid 15
    // over Low 10, then Low alone, then Hidden with 99 once its object is on.
    high->SetEnabled(false);
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), mid);
    mid->GetSceneObject()->SetActive(false);
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);
    hidden->GetSceneObject()->SetActive(true);
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), hidden);
    ExpectNear(CameraPosition(), {4, 0, 0}, 1e-5f);
}

TEST_F(VirtualCameraTest, TheMostRecentlyActivatedWinsTies) {
    brain->defaultBlend = 0.0f;
    VirtualCamera* a = MakeVcam("A", 10, {1, 0, 0});
    VirtualCamera* b = MakeVcam("B", 10, {2, 0, 0});
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    // Off and on again with no step between, so no brain update sees A missing. The reactivation
    // alone makes A the most recent of the two.
    a->GetSceneObject()->SetActive(false);
    a->GetSceneObject()->SetActive(true);
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    // Puts B ahead of its equal without toggling it or changing its priority number.
    b->Prioritize();
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
}

TEST_F(VirtualCameraTest, APriorityChangeTakesEffectAtTheNextBrainUpdate) {
    brain->defaultBlend = 0.0f;
    VirtualCamera* a = MakeVcam("A", 10, {1, 0, 0});
    VirtualCamera* b = MakeVcam("B", 5, {2, 0, 0});
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    // 11 beats A's 10, but the field is only compared when the brain updates, so the getter and
    // the camera position keep the old answer until the next step.
    b->priority = 11;
    EXPECT_EQ(brain->ActiveVirtualCamera(), a) << "nothing changes between brain updates";
    ExpectNear(CameraPosition(), {1, 0, 0}, 1e-5f);
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    ExpectNear(CameraPosition(), {2, 0, 0}, 1e-5f);
}

TEST_F(VirtualCameraTest, ASwitchBlendsWithEaseInOutOverTheDefaultBlend) {
    VirtualCamera* race = MakeVcam("Race", 10, {0, 0, 0}, 40.0f);
    VirtualCamera* finish = MakeVcam("Finish", 10, {10, 0, 0}, 80.0f);
    // Finish has the same priority and was made last, so it would win the tie and lead from the
    // first step if it stayed active.
    finish->GetSceneObject()->SetActive(false);
    host.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), race);

    // The finish-line switch: blend time, then one camera off and the other on.
    brain->defaultBlend = 0.7f;
    race->GetSceneObject()->SetActive(false);
    finish->GetSceneObject()->SetActive(true);
    // The new camera already counts as active while its blend weight is still 0. Blend time
    // therefore runs from this frame, and the step counts below exclude it.
    host.Step();  // the switch frame still shows the old shot
    EXPECT_EQ(brain->ActiveVirtualCamera(), finish);
    EXPECT_TRUE(brain->IsBlending());
    ExpectNear(CameraPosition(), {0, 0, 0}, 1e-4f);

    host.Step(17);  // 0.17 s: a quarter of the way in time, less in distance
    float w = 0.17f / 0.7f;
    // Smoothstep of the time fraction: w = 0.17 / 0.7 is about 0.243, which eases to about 0.148.
    // The camera is near x = 1.48, where a linear blend would be near 2.43.
    float eased = w * w * (3 - 2 * w);
    EXPECT_NEAR(CameraPosition().x, 10.0f * eased, 1e-2f);
    EXPECT_LT(CameraPosition().x, 10.0f * w - 0.5f) << "eased in, slower than linear at the start";

    // 17 + 18 = 35 frames of 70, so w is 0.5 and smoothstep gives exactly 0.5. Position is midway
    // between 0 and 10, field of view midway between 40 and 80.
    host.Step(18);  // 0.35 s: halfway
    ExpectNear(CameraPosition(), {5, 0, 0}, 1e-2f);
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 0.05f);
    EXPECT_TRUE(brain->IsBlending());

    // Frame 70 completes the blend: the values are those of the new shot and the brain no longer
    // reports blending.
    host.Step(35);  // 0.7 s: there
    ExpectNear(CameraPosition(), {10, 0, 0}, 1e-4f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80.0f);
    EXPECT_FALSE(brain->IsBlending());
}

TEST_F(VirtualCameraTest, ABlendTimeOfZeroCuts) {
    VirtualCamera* start = MakeVcam("Start", 10, {0, 0, 0});
    VirtualCamera* garage = MakeVcam("Garage", 10, {0, 5, -5}, 30.0f);
    garage->GetSceneObject()->SetActive(false);
    host.Step();
    brain->defaultBlend = 0.0f;
    start->GetSceneObject()->SetActive(false);
    garage->GetSceneObject()->SetActive(true);
    // With no blend time the switch frame itself shows the new shot, unlike a timed blend, whose
    // switch frame still shows the old one.
    host.Step();
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(CameraPosition(), {0, 5, -5}, 1e-5f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 30.0f);
    // And back, as the garage closes.
    garage->GetSceneObject()->SetActive(false);
    start->GetSceneObject()->SetActive(true);
    host.Step();
    ExpectNear(CameraPosition(), {0, 0, 0}, 1e-5f);
}

TEST_F(VirtualCameraTest, TheFirstCameraEverIsCutToEvenWithABlendTime) {
    brain->defaultBlend = 2.0f;
    // Parks the real camera far from the shot, so a blend starting from its own position would be
    // plain to see in the check below.
    camera->GetTransform()->SetPosition({50, 50, 50});
    MakeVcam("Shot", 10, {1, 0, 0});
    host.Step();
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(CameraPosition(), {1, 0, 0}, 1e-5f);
}

TEST_F(VirtualCameraTest, BlendsFollowTheTimeScaleUnlessTheBrainIgnoresIt) {
    // Both passes run the same switch with scaled time stopped; only the clock the brain follows
    // differs.
    for (bool ignore : {false, true}) {
        brain->ignoreTimeScale = ignore;
        // A zero blend makes the second pass cut to its new A rather than blend from where the
        // first pass left the camera.
        brain->defaultBlend = 0.0f;
        VirtualCamera* a = MakeVcam("A", 50, {0, 0, 0});
        VirtualCamera* b = MakeVcam("B", 40, {10, 0, 0});
        host.Step();
        brain->defaultBlend = 0.5f;
        b->priority = 60;
        Time::SetTimeScale(0.0f);
        // 25 frames after the switch frame are 0.25 s of a 0.5 s blend. On real time that is
        // halfway, x = 5; on scaled time no blend time passes and x stays 0, though the switch
        // itself has happened.
        host.Step(26);  // the switch frame, then 0.25 s of real time
        // The time scale is static state, so it is restored before the next pass, which needs
        // normal time.
        Time::SetTimeScale(1.0f);
        if (ignore)
            ExpectNear(CameraPosition(), {5, 0, 0}, 1e-2f);
        else
            ExpectNear(CameraPosition(), {0, 0, 0}, 1e-5f);
        // Removed at once, since no step runs before the next pass creates its pair. A leftover B
        // with priority 60 would outrank the new A with 50.
        DestroyImmediate(a->GetSceneObject());
        DestroyImmediate(b->GetSceneObject());
    }
}

TEST_F(VirtualCameraTest, ABlendFromAStillActiveCameraFollowsItAsItMoves) {
    brain->defaultBlend = 0.0f;
    VirtualCamera* a = MakeVcam("A", 10, {0, 0, 0});
    VirtualCamera* b = MakeVcam("B", 5, {10, 0, 0});
    host.Step();
    brain->defaultBlend = 1.0f;
    b->priority = 20;
    host.Step();
    // During a blend both the outgoing and the incoming camera are live; the outgoing one stops
    // being live when the blend is over.
    EXPECT_TRUE(brain->IsLive(a));
    EXPECT_TRUE(brain->IsLive(b));
    // Moves the source in mid-blend. Halfway between (0, 4, 0) and (10, 0, 0) is (5, 2, 0); a
    // start pose frozen at the switch would give y = 0.
    a->GetTransform()->SetPosition({0, 4, 0});
    host.Step(50);  // halfway
    ExpectNear(CameraPosition(), {5, 2, 0}, 1e-2f);
    host.Step(50);
    EXPECT_FALSE(brain->IsLive(a));
}

TEST_F(VirtualCameraTest, AnInterruptedBlendContinuesFromWhereTheCameraIs) {
    brain->defaultBlend = 0.0f;
    VirtualCamera* a = MakeVcam("A", 10, {0, 0, 0});
    VirtualCamera* b = MakeVcam("B", 5, {10, 0, 0});
    host.Step();
    brain->defaultBlend = 1.0f;
    b->priority = 20;
    // The switch frame plus 50 frames of a 1 s blend, so the camera is halfway, near x = 5.
    host.Step(51);
    Vector3 midway = CameraPosition();
    EXPECT_NEAR(midway.x, 5.0f, 0.05f);
    // 0 is below A's 10, so A takes over again while the first blend is still running.
    b->priority = 0;  // back to A before the blend ends
    // The new blend also begins at weight 0, and its start is the blended pose on show, not B's
    // own pose. Starting from B would make the camera jump to x = 10.
    host.Step();
    ExpectNear(CameraPosition(), midway, 1e-4f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    host.Step(100);
    ExpectNear(CameraPosition(), {0, 0, 0}, 1e-4f);
}

TEST_F(VirtualCameraTest, WithNoActiveCameraTheCameraStaysAndBlendsBackWhenOneReturns) {
    brain->defaultBlend = 0.0f;
    VirtualCamera* a = MakeVcam("A", 10, {3, 0, 0});
    host.Step();
    a->GetSceneObject()->SetActive(false);
    // With nobody leading, the brain reports null and leaves the camera where the last shot put
    // it.
    host.Step(5);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    ExpectNear(CameraPosition(), {3, 0, 0}, 1e-5f);
    brain->defaultBlend = 1.0f;
    VirtualCamera* b = MakeVcam("B", 10, {13, 0, 0});
    // A camera that returns after a gap is not treated as the first one ever, so the blend time
    // applies. Halfway from the held x = 3 to 13 is 8.
    host.Step(51);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_NEAR(CameraPosition().x, 8.0f, 0.05f);
}

TEST_F(VirtualCameraTest, DestroyingTheLeadingCameraHandsOverWithoutAJump) {
    brain->defaultBlend = 0.0f;
    VirtualCamera* a = MakeVcam("A", 20, {0, 0, 0});
    MakeVcam("B", 10, {10, 0, 0});
    host.Step();
    brain->defaultBlend = 1.0f;
    // A must not be used after this. The blend to B still has to start from A's last pose even
    // though its source is gone.
    Destroy(a->GetSceneObject());
    host.Step(2);
    EXPECT_NE(brain->ActiveVirtualCamera(), nullptr);
    // By the second step the blend is at most one frame past its switch frame: w = 0.01 eases to
    // about 0.0003, or x near 0.003. A cut would show 10.
    EXPECT_LT(CameraPosition().x, 0.1f);
    host.Step(100);
    ExpectNear(CameraPosition(), {10, 0, 0}, 1e-4f);
}

TEST_F(VirtualCameraTest, ActivationIsAnnouncedWithIncomingAndOutgoing) {
    brain->defaultBlend = 0.0f;
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> seen;
    brain->onCameraActivated.Subscribe([&](VirtualCamera* in, VirtualCamera* out) { seen.emplace_back(in, out); });
    VirtualCamera* a = MakeVcam("A", 10, {0, 0, 0});
    host.Step();
    VirtualCamera* b = MakeVcam("B", 11, {0, 0, 0});
    // Three steps but only one more entry is expected, because the event fires on a change of
    // leader and not on each update.
    host.Step(3);
    // An ASSERT rather than an EXPECT, because the lines below index into the vector and must not
    // run if entries are missing.
    ASSERT_EQ(seen.size(), 2u);
    // The first activation has no outgoing camera, so subscribers must accept null as the second
    // argument.
    EXPECT_EQ(seen[0], std::make_pair(a, static_cast<VirtualCamera*>(nullptr)));
    EXPECT_EQ(seen[1], std::make_pair(b, a));
}

TEST_F(VirtualCameraTest, AFramingBodyKeepsTheTargetAtTheCameraDistance) {
    SceneObject* car = SceneObject::Create("Car");
    VirtualCamera* chase = MakeVcam("Chase", 10, {0, 0, 0});
    chase->GetTransform()->SetEulerAngles({20, 30, 0});
    auto* body = chase->GetSceneObject()->AddComponent<FramingBody>();
    body->cameraDistance = 8.0f;
    // Without damping the body reaches its goal in the same frame, which is what allows the tight
    // per-frame tolerances in the loop.
    body->damping = {0, 0, 0};
    chase->SetFollow(&car->GetTransform());
    for (int frame = 0; frame < 60; ++frame) {
        // The car moves before the step, so the brain update in that step has to use its new
        // position; half a unit per frame would exceed the tolerance if it lagged by one.
        car->GetTransform().SetPosition({0, 0, frame * 0.5f});
        host.Step();
        Vector3 toCar = car->GetTransform().Position() - CameraPosition();
        EXPECT_NEAR(glm::length(toCar), 8.0f, 1e-3f);
        // On a 1000 by 1000 screen the centre is (500, 500), and z is the depth in front of the
        // camera, which here equals the camera distance.
        Vector3 screen = camera->WorldToScreenPoint(car->GetTransform().Position(), {1000, 1000});
        EXPECT_NEAR(screen.x, 500.0f, 0.1f);
        EXPECT_NEAR(screen.y, 500.0f, 0.1f);
        EXPECT_NEAR(screen.z, 8.0f, 1e-3f);
    }
}

TEST_F(VirtualCameraTest, ADampedFramingBodyLagsAMovingTargetAndSettlesAtTheDistance) {
    SceneObject* car = SceneObject::Create("Car");
    VirtualCamera* chase = MakeVcam("Chase", 10, {0, 0, 0});
    auto* body = chase->GetSceneObject()->AddComponent<FramingBody>();
    body->cameraDistance = 6.0f;
    // Only the depth axis is damped. The shot is not rotated, so depth is world Z and the gaps
    // below can be read from z alone.
    body->damping = {0, 0, 1.0f};
    chase->SetFollow(&car->GetTransform());
    host.Step();
    ExpectNear(CameraPosition(), {0, 0, -6}, 1e-4f);  // the first update snaps
    for (int frame = 1; frame <= 50; ++frame) {
        car->GetTransform().SetPosition({0, 0, frame * 0.2f});  // 20 units per second
        host.Step();
    }
    // The car has covered 10 units in half a second. The gap is the camera distance of 6 plus the
    // lag that damping causes.
    float gap = car->GetTransform().Position().z - CameraPosition().z;
    EXPECT_GT(gap, 6.5f) << "lags while the car pulls away";
    // The car now stands still, which gives the damped camera time to close the lag.
    host.StepSeconds(1.5f);
    EXPECT_NEAR(car->GetTransform().Position().z - CameraPosition().z, 6.0f, 0.05f);
}

TEST_F(VirtualCameraTest, TheCameraDistanceMayChangeFrameByFrameForAZoom) {
    SceneObject* car = SceneObject::Create("Car");
    VirtualCamera* chase = MakeVcam("Chase", 10, {0, 0, 0});
    auto* body = chase->GetSceneObject()->AddComponent<FramingBody>();
    body->damping = {0, 0, 0};
    chase->SetFollow(&car->GetTransform());
    for (float distance : {5.0f, 9.0f, 7.5f}) {
        // Written through the virtual camera's own accessor, which must return the body added
        // above. The distances go up and then down, so both zoom directions are covered.
        chase->GetFramingBody()->cameraDistance = distance;
        host.Step();
        EXPECT_NEAR(glm::length(CameraPosition() - car->GetTransform().Position()), distance, 1e-4f);
    }
}

TEST_F(VirtualCameraTest, TheFollowOffsetIsInTheTargetsAxes) {
    SceneObject* car = SceneObject::Create("Car");
    car->GetTransform().SetEulerAngles({0, 90, 0});  // the car's forward is world +X
    VirtualCamera* chase = MakeVcam("Chase", 10, {0, 0, 0});
    auto* body = chase->GetSceneObject()->AddComponent<FramingBody>();
    body->cameraDistance = 4.0f;
    // One up and two ahead of the car. Turned by 90 degrees, ahead is world +X, so the framed
    // point is (2, 1, 0) and not (0, 1, 2).
    body->followOffset = {0, 1, 2};
    chase->SetFollow(&car->GetTransform());
    host.Step();
    ExpectNear(body->FramedPoint(car->GetTransform()), {2, 1, 0}, 1e-5f);
    // The camera keeps the shot's own unrotated view, so it sits 4 units back along world Z from
    // the framed point; the car's heading moves the point but does not turn the view.
    ExpectNear(CameraPosition(), {2, 1, -4}, 1e-4f);
}

TEST_F(VirtualCameraTest, ALookAtTargetAimsTheCamera) {
    SceneObject* finish = SceneObject::Create("Finish");
    finish->GetTransform().SetPosition({10, 0, 10});
    VirtualCamera* cam = MakeVcam("FinishCam", 10, {0, 5, 0});
    cam->SetLookAt(&finish->GetTransform());
    host.Step();
    // From (0, 5, 0) to (10, 0, 10) is (10, -5, 10), of length 15, so the expected forward is
    // about (0.67, -0.33, 0.67).
    Vector3 expected = Vec::Normalized(Vector3{10, -5, 10});
    ExpectNear(camera->GetTransform()->Forward(), expected, 1e-4f);
    Destroy(finish);
    // The steps let the destruction take effect and the brain update without a target. The aim
    // must hold its last direction instead of falling back to the original rotation.
    host.Step(2);
    EXPECT_EQ(cam->LookAt(), nullptr) << "a destroyed target reads absent";
    ExpectNear(camera->GetTransform()->Forward(), expected, 1e-4f);  // and the aim stays
}

TEST_F(VirtualCameraTest, NoiseWithAmplitudeZeroLeavesTheCameraStill) {
    VirtualCamera* shot = MakeVcam("Shot", 10, {1, 2, 3});
    auto* noise = shot->GetSceneObject()->AddComponent<CameraNoise>();
    // Profile and frequency are all non-zero here, so only the amplitude gain of 0 can keep the
    // camera still.
    noise->profile.positionAmplitude = {1, 1, 1};
    noise->profile.rotationAmplitude = {5, 5, 5};
    noise->frequencyGain = 3.0f;
    noise->amplitudeGain = 0.0f;
    host.Step();
    Vector3 p = CameraPosition();
    Quaternion q = camera->GetTransform()->Rotation();
    for (int i = 0; i < 100; ++i) {
        host.Step();
        // Exact equality on purpose: a gain of 0 must add nothing at all, not merely something
        // small.
        EXPECT_EQ(CameraPosition(), p);
        EXPECT_EQ(camera->GetTransform()->Rotation(), q);
    }
}

TEST_F(VirtualCameraTest, NoiseWithAmplitudeOneMovesTheCameraWithinTheProfile) {
    VirtualCamera* shot = MakeVcam("Shot", 10, {0, 0, 0});
    auto* noise = shot->GetSceneObject()->AddComponent<CameraNoise>();
    noise->profile.positionAmplitude = {0.5f, 0.3f, 0.0f};
    noise->profile.positionFrequency = {2, 3, 1};
    // Only roll has an amplitude, so the angle to the identity rotation measured in the loop is
    // the size of the roll.
    noise->profile.rotationAmplitude = {0, 0, 4.0f};
    noise->profile.rotationFrequency = {1, 1, 2.5f};
    noise->amplitudeGain = 1.0f;
    Vector3 maxOffset{0, 0, 0};
    float maxRoll = 0;
    // 300 frames are three seconds of noise, so the maxima collected can show real movement as
    // well as respect for the limits.
    for (int i = 0; i < 300; ++i) {
        host.Step();
        Vector3 p = CameraPosition();
        EXPECT_LE(std::fabs(p.x), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(p.y), 0.3f + 1e-5f);
        // The z axis has a frequency but no amplitude, so it must stay at exactly zero.
        EXPECT_EQ(p.z, 0.0f);
        float roll = Quat::Angle(camera->GetTransform()->Rotation(), Quat::Identity());
        EXPECT_LE(roll, 4.0f + 1e-3f);
        maxOffset = glm::max(maxOffset, glm::abs(p));
        maxRoll = std::max(maxRoll, roll);
    }
    EXPECT_GT(maxOffset.x, 0.1f) << "it does shake";
    EXPECT_GT(maxOffset.y, 0.05f);
    EXPECT_GT(maxRoll, 0.5f);
    // Noise goes into the output the brain applies, not into the shot's transform; otherwise
    // offsets would build up from frame to frame.
    ExpectNear(shot->GetTransform()->Position(), {0, 0, 0}, 0);  // noise never moves the shot itself
}

TEST_F(VirtualCameraTest, NoiseAmplitudeGainScalesTheShakeAndFrequencyGainItsPace) {
    VirtualCamera* shot = MakeVcam("Shot", 10, {0, 0, 0});
    auto* noise = shot->GetSceneObject()->AddComponent<CameraNoise>();
    noise->profile.positionAmplitude = {1, 0, 0};
    noise->frequencyGain = 3.0f;
    host.Step(100);
    // 100 steps of 0.01 s at a frequency gain of 3 advance the noise clock by 3.
    EXPECT_NEAR(noise->NoiseTime(), 3.0f, 1e-3f);
    Vector3 full = noise->PositionOffset();
    noise->amplitudeGain = 0.25f;
    // No step lies between the two readings, so the noise time is the same and only the gain
    // differs. The gain is applied when the offset is read, not when time advances.
    EXPECT_NEAR(noise->PositionOffset().x, full.x * 0.25f, 1e-6f);
}

TEST_F(VirtualCameraTest, ABrainWithoutACameraComponentStillMovesItsObject) {
    SceneObject* rig = SceneObject::Create("Rig");
    // A second brain beside the fixture's own. With no Camera on the object there is no lens to
    // set, but its position and Output must still follow the shot.
    auto* bare = rig->AddComponent<CameraBrain>();
    MakeVcam("Shot", 10, {7, 0, 0});
    host.Step();
    ExpectNear(rig->GetTransform().Position(), {7, 0, 0}, 1e-5f);
    ExpectNear(bare->Output().position, {7, 0, 0}, 1e-5f);
}

TEST(VirtualCameraTypes, RegistrationDescribesTheComponentsByName) {
    Testing::TestHost host;
    TypeRegistry reg;
    RegisterCameraTypes(reg);
    RegisterVirtualCameraTypes(reg);
    // The lookups after this loop dereference what FindType returns, so a missing name has to end
    // the test here.
    for (const char* name : {"VirtualCamera", "FramingBody", "CameraNoise", "CameraBrain", "Camera"})
        ASSERT_NE(reg.FindType(name), nullptr) << name;
    EXPECT_TRUE(reg.FindType("VirtualCamera")->FindField("priority"));
    EXPECT_TRUE(reg.FindType("VirtualCamera")->FindField("follow"));
    EXPECT_TRUE(reg.FindType("FramingBody")->FindField("cameraDistance"));
    EXPECT_TRUE(reg.FindType("CameraNoise")->FindField("amplitudeGain"));
    EXPECT_TRUE(reg.FindType("CameraBrain")->FindField("defaultBlend"));
    EXPECT_NE(reg.FindEnum("CameraBlendStyle"), nullptr);
    EXPECT_TRUE(reg.Check().empty());

    // A brain added through the registry behaves like one added in code.
    SceneObject* o = SceneObject::Create("Cam");
    // The registry adds the component from its name alone and returns it as the base type, so its
    // real type and its default blend of 2 seconds are checked afterwards.
    Component* c = reg.FindType("CameraBrain")->AddTo(*o);
    EXPECT_NE(dynamic_cast<CameraBrain*>(c), nullptr);
    EXPECT_FLOAT_EQ(static_cast<CameraBrain*>(c)->defaultBlend, 2.0f);
}

TEST_F(VirtualCameraTest, NoiseStartsAtRestAndAZeroFrequencyAxisNeverMoves) {
    VirtualCamera* shot = MakeVcam("Shot", 10, {0, 0, 0});
    auto* noise = shot->GetSceneObject()->AddComponent<CameraNoise>();
    noise->profile.positionAmplitude = {1, 1, 1};
    noise->profile.positionFrequency = {0, 2, 0};
    // Read before any step, with full amplitude set: the noise begins at exactly zero, so enabling
    // it causes no jump.
    ExpectNear(noise->PositionOffset(), {0, 0, 0}, 0);
    float maxY = 0;
    for (int i = 0; i < 100; ++i) {
        host.Step();
        // A frequency of 0 keeps an axis at its starting value, which is zero, even though its
        // amplitude is 1.
        EXPECT_EQ(noise->PositionOffset().x, 0.0f);
        EXPECT_EQ(noise->PositionOffset().z, 0.0f);
        maxY = std::max(maxY, std::fabs(noise->PositionOffset().y));
    }
    EXPECT_GT(maxY, 0.05f);
}

TEST_F(VirtualCameraTest, DifferentSeedsShakeDifferently) {
    // Each call builds a new noise component, so each run starts from noise time zero and only the
    // seed can make the results differ.
    auto offsetsOf = [&](int seed) {
        VirtualCamera* shot = MakeVcam("Shot", 10, {0, 0, 0});
        auto* noise = shot->GetSceneObject()->AddComponent<CameraNoise>();
        noise->profile.positionAmplitude = {1, 0, 0};
        noise->seed = seed;
        std::vector<float> xs;
        for (int i = 1; i <= 50; ++i) {
            // Time is advanced by hand, 50 times 0.05 or 2.5 s, with no host step, so neither the
            // brain nor the shots left by earlier calls affect the samples.
            noise->Advance(0.05f);
            xs.push_back(noise->PositionOffset().x);
        }
        return xs;
    };
    EXPECT_EQ(offsetsOf(1), offsetsOf(1)) << "the same seed repeats exactly";
    EXPECT_NE(offsetsOf(1), offsetsOf(2));
}

// A shot in front of a car looking back at it hands over to one behind it looking ahead: the blend
// aims at the point between the two look points all the way, so the car stays in the middle of the
// picture instead of the view swinging round through the scenery beside the road.
TEST_F(VirtualCameraTest, ABlendBetweenShotsOfOneTargetKeepsTheTargetInView) {
    SceneObject* car = SceneObject::Create("Car");
    car->GetTransform().SetPosition({0, 0, 50});
    // Front stands 30 units beyond the car and Behind 70 units before it, so the two views face
    // nearly opposite ways along Z.
    VirtualCamera* front = MakeVcam("Front", 10, {8, 6, 80});
    VirtualCamera* behind = MakeVcam("Behind", 5, {3, 17, -20});
    for (VirtualCamera* shot : {front, behind}) shot->SetLookAt(&car->GetTransform());
    host.Step();
    ASSERT_EQ(brain->ActiveVirtualCamera(), front);

    brain->defaultBlend = 1.0f;
    behind->priority = 20;
    float worst = 0;
    for (int frame = 0; frame <= 100; ++frame) {  // the switch frame, then the second the blend takes
        host.Step();
        const Transform& cam = *camera->GetTransform();
        const Vector3 toCar = Vec::Normalized(car->GetTransform().Position() - cam.Position());
        // The angle between the view direction and the direction to the car, in degrees. Rounding
        // can push the dot product of two unit vectors just past 1, where acos gives NaN; std::max
        // would then keep the old value and silently drop that frame, hence the clamp.
        worst = std::max(worst, std::acos(std::clamp(Vec::Dot(cam.Forward(), toCar), -1.0f, 1.0f)) * Mathf::Rad2Deg);
    }
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_LT(worst, 1.0f) << "degrees between the view and the car at the worst moment of the blend";
    // State holds the shot's computed pose, including its aim at the car, so the blend must end on
    // exactly that rotation.
    EXPECT_LT(Quat::Angle(camera->GetTransform()->Rotation(), behind->State().rotation), 0.01f) << "ends on the shot";
}
