// Shakes: the delayed start, the linear fall-off, the shaker that reacts to the race result.
#include "hud/cameras/CameraShake.h"

#include <memory>

#include "hud/settings/PlayerSettings.h"
#include "platform/save/SaveDatabase.h"
#include "tests/hud/cameras/CameraTestSupport.h"

namespace HudCameraTests {
namespace {

using Tessel::Cameras::CameraShaker;
using Tessel::Cameras::GameplayCameraShaker;
using Tessel::Cameras::ShakeProfile;

// Profiles are engine objects (not copyable), as the data layer makes them.
std::unique_ptr<ShakeProfile> Profile(float intensity, float time, float delay = 0.0f, float frequency = 2.0f) {
    // The caller owns the profile and hands the shaker a raw pointer only, so it must keep the
    // result alive for as long as a shake may read it.
    auto p = std::make_unique<ShakeProfile>();
    p->intensity = intensity;
    p->time = time;
    p->delay = delay;
    p->frequency = frequency;
    return p;
}

class ShakeScene : public CameraScene {
protected:
    Platform::VirtualCamera* vcam = nullptr;
    Platform::CameraNoise* noise = nullptr;
    CameraShaker* shaker = nullptr;

    void SetUp() override {
        CameraScene::SetUp();
        vcam = MakeVcam("Race VCam", 10);
        // The noise has to begin at amplitude 0, because SecondsUntilTheShakeStarts takes the
        // first value above 0 as the start of a shake.
        noise = AddStillNoise(vcam);
        shaker = vcam->GetSceneObject()->AddComponent<CameraShaker>();
        // One frame before each test, so the shaker is already running when Shake is called.
        host.Step();
    }

    // Steps until the noise amplitude leaves 0; returns the game time that took, or -1 after `limit` s.
    double SecondsUntilTheShakeStarts(double limit) {
        // The result is exact to one frame, as the amplitude is checked only after a whole step.
        // The -1 for a timeout fails the callers' checks for a positive time.
        const double begin = Now();
        while (Now() - begin < limit) {
            host.Step();
            if (noise->amplitudeGain > 0.0f) return Now() - begin;
        }
        return -1.0;
    }
};

TEST_F(ShakeScene, HelloWorldAShakeOfIntensityOneAndTimeTwoIsAtHalfAfterOneSecondAndStillAfterTwo) {
    const auto profile = Profile(1.0f, 2.0f);
    shaker->Shake(profile.get());
    // Also lines up the clock: the steps below count from the first shaking frame and not from the
    // call to Shake.
    ASSERT_GT(SecondsUntilTheShakeStarts(0.1), 0.0);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 1.0f) << "the shake starts at full intensity";
    EXPECT_FLOAT_EQ(noise->frequencyGain, 2.0f);
    host.StepSeconds(1.0f);
    // The amplitude is the intensity times the share of time left: 1 * (1 - 1 / 2) = 0.5.
    EXPECT_NEAR(noise->amplitudeGain, 0.5f, 1e-4f);
    host.StepSeconds(1.0f);
    EXPECT_NEAR(noise->amplitudeGain, 0.0f, 1e-4f);
    EXPECT_LE(shaker->ShakeTimer(), 1e-5f);
    host.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f) << "and stays still";
    EXPECT_FLOAT_EQ(noise->frequencyGain, 2.0f) << "the frequency keeps the last profile's value";
}

TEST_F(ShakeScene, WithThePlayersCameraShakeOffAShakeRunsItsTimeWithTheCameraStill) {
    Platform::ScopedSaveDatabase save;
    Kavo::Source::Cars::PlayerSettings::Set(Kavo::Source::Cars::PlayerSetting::CameraShake, false);
    const auto profile = Profile(1.0f, 1.0f);
    shaker->Shake(profile.get());
    // Half of the one-second shake has passed, so the timer must still be above 0 while the
    // amplitude is held at 0.
    host.StepSeconds(0.5f);
    EXPECT_GT(shaker->ShakeTimer(), 0.0f) << "the shake runs";
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f) << "but moves nothing";
    Kavo::Source::Cars::PlayerSettings::Set(Kavo::Source::Cars::PlayerSetting::CameraShake, true);
    shaker->Shake(profile.get());
    ASSERT_GT(SecondsUntilTheShakeStarts(0.1), 0.0) << "switched on again, the next shake shakes";
}

TEST_F(ShakeScene, TheAmplitudeFallsLinearlyOverTheProfileTime) {
    const auto profile = Profile(0.8f, 1.0f);
    shaker->Shake(profile.get());
    ASSERT_GT(SecondsUntilTheShakeStarts(0.1), 0.0);
    // Each quarter of a second takes a quarter of the intensity, 0.8 * 0.25 = 0.2, until nothing
    // is left after the full second.
    for (float expected : {0.6f, 0.4f, 0.2f, 0.0f}) {
        host.StepSeconds(0.25f);
        EXPECT_NEAR(noise->amplitudeGain, expected, 1e-4f);
    }
}

TEST_F(ShakeScene, AShakeWithADelayStartsThatLongAfterTheCall) {
    const auto profile = Profile(1.0f, 1.0f, 0.3f);
    shaker->Shake(profile.get());
    const double started = SecondsUntilTheShakeStarts(1.0);
    // The start can only be seen at a frame boundary, so the tolerance is one frame plus a little
    // for rounding.
    EXPECT_NEAR(started, 0.3, 0.0101) << "within one 0.01 s frame of the delay";
}

TEST_F(ShakeScene, TheDelayCountsScaledGameTime) {
    const auto profile = Profile(1.0f, 1.0f, 0.3f);
    Platform::Time::SetTimeScale(0.5f);
    shaker->Shake(profile.get());
    host.Step(50);  // 0.5 s of real frames, 0.25 s of game time
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
    // 65 frames at half speed make 0.325 s of game time, just past the 0.3 s delay. Counted in
    // unscaled time the shake would have begun during the first 50 frames.
    host.Step(15);
    EXPECT_GT(noise->amplitudeGain, 0.0f);
}

TEST_F(ShakeScene, AnEmptyProfileDoesNothing) {
    // A null profile is allowed: nothing is scheduled or kept, so Profile() stays null.
    shaker->Shake(nullptr);
    host.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
    EXPECT_EQ(shaker->Profile(), nullptr);
    EXPECT_EQ(shaker->Noise(), noise) << "the noise was looked up all the same";
}

TEST_F(ShakeScene, WithoutANoiseComponentTheShakeDoesNothing) {
    // This camera gets no noise component, so there is nothing to shake. The timer stays at 0 and
    // the case passes without an error in the log.
    Platform::VirtualCamera* bare = MakeVcam("Bare", 1);
    auto* quiet = bare->GetSceneObject()->AddComponent<CameraShaker>();
    const auto profile = Profile(1.0f, 1.0f);
    host.Step();
    quiet->Shake(profile.get());
    host.StepSeconds(0.2f);
    EXPECT_EQ(quiet->Noise(), nullptr);
    EXPECT_FLOAT_EQ(quiet->ShakeTimer(), 0.0f);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

// Each call schedules its own start, and a start uses whatever profile was set last. Counted from
// the first call, the starts come at 0.2 s and at 0.1 + 0.5 = 0.6 s, both with the second profile.
TEST_F(ShakeScene, ASecondShakeDuringTheDelayStartsTwiceWithTheLatestProfile) {
    const auto first = Profile(1.0f, 1.0f, 0.2f, 1.0f);
    const auto second = Profile(0.5f, 2.0f, 0.5f, 3.0f);
    shaker->Shake(first.get());
    host.StepSeconds(0.1f);
    shaker->Shake(second.get());
    EXPECT_NEAR(SecondsUntilTheShakeStarts(1.0), 0.1, 0.0101) << "the first start still comes at its time";
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.5f) << "but with the latest profile";
    EXPECT_FLOAT_EQ(noise->frequencyGain, 3.0f);
    // About 0.55 s after the first call, the shake begun at 0.2 s has run 0.35 s of its 2 s, which
    // leaves 0.5 * 0.825 = 0.4125.
    host.StepSeconds(0.35f);  // just before the second start, 0.5 s after the second call
    EXPECT_NEAR(noise->amplitudeGain, 0.5f * (1.0f - 0.35f / 2.0f), 0.01f);
    host.StepSeconds(0.1f);  // just after it: the fall-off began again
    // Some 0.05 s after the second start the timer is near 1.95. Without a restart it would have
    // run 0.45 s and stand near 1.55.
    EXPECT_GT(shaker->ShakeTimer(), 1.9f);
    EXPECT_NEAR(noise->amplitudeGain, 0.5f * (1.0f - 0.05f / 2.0f), 0.01f);
}

TEST_F(ShakeScene, ANewShakeWhileOneRunsRestartsTheFallOff) {
    const auto profile = Profile(1.0f, 1.0f);
    shaker->Shake(profile.get());
    ASSERT_GT(SecondsUntilTheShakeStarts(0.1), 0.0);
    host.StepSeconds(0.7f);
    EXPECT_NEAR(noise->amplitudeGain, 0.3f, 1e-3f);
    // The running shake is down to 0.3 here. A restart goes back to the full intensity and does
    // not add to what is left.
    shaker->Shake(profile.get());
    host.Step(2);
    EXPECT_GT(noise->amplitudeGain, 0.95f);
}

TEST_F(ShakeScene, AShakeOfNoLengthLeavesTheCameraStill) {
    // With a time of 0 there is no fall-off to run. The shaker still has to write the amplitude,
    // or the 0.4 set below would stay, and it still takes over the profile's frequency.
    const auto profile = Profile(1.0f, 0.0f);
    noise->amplitudeGain = 0.4f;  // whatever was there before
    shaker->Shake(profile.get());
    host.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
    EXPECT_FLOAT_EQ(noise->frequencyGain, 2.0f);
}

TEST_F(ShakeScene, AShakeLastsItsDelayPlusItsTime) {
    const auto profile = Profile(1.0f, 0.5f, 0.25f);
    shaker->Shake(profile.get());
    // The end is due at 0.25 + 0.5 = 0.75 s. At 0.74 s a small rest of the amplitude is left, and
    // at 0.79 s it is 0.
    host.StepSeconds(0.74f);
    EXPECT_GT(noise->amplitudeGain, 0.0f);
    host.StepSeconds(0.05f);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
}

TEST_F(ShakeScene, ADestroyedShakerNeverStartsItsShake) {
    const auto profile = Profile(1.0f, 1.0f, 0.2f);
    shaker->Shake(profile.get());
    // Destroyed while the 0.2 s delay is still pending. The 0.5 s that follow go well past the
    // planned start.
    Platform::Destroy(shaker);
    host.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
}

// Fixture for the shaker that starts by itself when the race ends. The two profiles differ in
// intensity and frequency, so a test can tell from the noise which one was played.
class GameplayShakeScene : public CameraScene {
protected:
    Platform::CameraNoise* noise = nullptr;
    GameplayCameraShaker* shaker = nullptr;
    std::unique_ptr<ShakeProfile> win = Profile(1.0f, 1.0f, 0.0f, 4.0f);
    std::unique_ptr<ShakeProfile> lose = Profile(0.6f, 1.0f, 0.0f, 1.5f);

    void SetUp() override {
        CameraScene::SetUp();
        Platform::VirtualCamera* vcam = MakeVcam("Race VCam", 10);
        noise = AddStillNoise(vcam);
        shaker = vcam->GetSceneObject()->AddComponent<GameplayCameraShaker>();
        shaker->_winShake = win.get();
        shaker->_loseShake = lose.get();
        // The profiles are assigned before this first frame, and the race is put into RunningState
        // only after it, so each test begins in the middle of a race.
        host.Step();
        machine->Push<Tessel::Core::RunningState>();
    }
};

TEST_F(GameplayShakeScene, AWinShakesWithTheWinProfile) {
    machine->Push<Tessel::Core::WinState>();
    host.Step(2);
    EXPECT_FLOAT_EQ(noise->frequencyGain, 4.0f);
    // Two frames of 0.01 s take at most 0.02 off a one-second shake of intensity 1, hence the
    // tolerance.
    EXPECT_NEAR(noise->amplitudeGain, 1.0f, 0.02f);
}

TEST_F(GameplayShakeScene, ALossShakesWithTheLoseProfile) {
    machine->Push<Tessel::Core::LoseState>();
    host.Step(2);
    EXPECT_FLOAT_EQ(noise->frequencyGain, 1.5f);
    EXPECT_NEAR(noise->amplitudeGain, 0.6f, 0.02f);
}

TEST_F(GameplayShakeScene, OtherStatesDoNotShake) {
    // Neither state ends the race, so the noise has to stay at 0 all through the wait.
    machine->Push<Tessel::Core::GearSwitchState>(true);
    machine->Push<Tessel::Core::SceneLoading>();
    host.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
}

TEST_F(GameplayShakeScene, EachEnableSubscribesAgainWithoutUnsubscribing) {
    const std::size_t before = machine->SubscriberCount(typeid(Tessel::Core::WinState));
    shaker->SetEnabled(false);
    shaker->SetEnabled(true);
    EXPECT_EQ(machine->SubscriberCount(typeid(Tessel::Core::WinState)), before + 1);
}

TEST_F(GameplayShakeScene, ADisabledShakerDoesNotShakeAtTheFinish) {
    // Switched off after SetUp has already run a frame with the shaker enabled, so a win must be
    // ignored even by a shaker that was active before.
    shaker->SetEnabled(false);
    machine->Push<Tessel::Core::WinState>();
    host.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
}

TEST_F(GameplayShakeScene, ADestroyedShakerIsNotCalledByTheMachine) {
    // The whole camera object goes, and the frame after it completes the removal before the loss
    // is pushed. A call into the dead shaker must neither happen nor log an error.
    Platform::Destroy(shaker->GetSceneObject());
    host.Step();
    machine->Push<Tessel::Core::LoseState>();
    host.Step();
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST(GameplayCameraShaker, WithoutAStateMachineItWarnsAndStaysQuiet) {
    // A plain host without the CameraScene fixture, so no state machine exists. The shaker has to
    // cope with that and give one warning that names its object.
    Platform::Testing::TestHost host;
    Platform::SceneObject* o = host.CreateObject("Lonely VCam");
    o->AddComponent<Platform::VirtualCamera>();
    o->AddComponent<GameplayCameraShaker>();
    host.Step();
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Warning, "GameplayCameraShaker on 'Lonely VCam': no GameStateMachine"),
              1);
}

}  // namespace
}  // namespace HudCameraTests
