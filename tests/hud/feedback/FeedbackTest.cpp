// Feedback of the race: vibrations from the settings record, the gear-switch feedback of the player's
// car only, the wind around the speed threshold, win and lose effects, and confetti.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "cars/Car.h"
#include "cars/CarConfig.h"
#include "cars/CarMovement.h"
#include "flow/GameState.h"
#include "flow/GameStateMachine.h"
#include "hud/feedback/EnableWindOnHighRevolutions.h"
#include "hud/feedback/Haptic.h"
#include "hud/feedback/LevelFeedback.h"
#include "kit/pools/ScenePools.h"
#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Particles.h"
#include "platform/save/SaveDatabase.h"
#include "runtime/CoreSettings.h"
#include "tests/host/TestHost.h"

namespace FeedbackTests {
namespace {

using Platform::HapticPulse;
using Platform::Haptics;
using Platform::LogLevel;
using Platform::SceneObject;
using Tessel::DHaptic;
using Tessel::Utilities::HapticSettings;

// Installs its own settings records as the global instances, so a test changes a field of haptic_
// and the next pulse picks it up. Pulses are read back from the static list in Haptics, and
// components run in the host. Confetti extends this fixture with a data directory and a pool type.
class Feedback : public ::testing::Test {
protected:
    Feedback() {
        core_.lazyRuntimeCreationEnabled = true;
        Tessel::Utils::CoreSettings::SetInstance(&core_);
        // The light pulse most tests expect: 30 ms reads back as 0.03 s and amplitude 100 as
        // 100/255.
        haptic_.lightAmplitude = 100;
        haptic_.lightDuration = 30;
        HapticSettings::SetInstance(&haptic_);
        // The pulse list is static and tests read it by index, so pulses left by an earlier test
        // would shift the positions.
        Haptics::Clear();
    }
    // The global instances point at members of this fixture, so they are taken back before those
    // members are destroyed.
    ~Feedback() override {
        HapticSettings::SetInstance(nullptr);
        Tessel::Utils::CoreSettings::SetInstance(nullptr);
        Haptics::Clear();
    }
    Tessel::Core::GameStateMachine* Machine() {
        // Created on the first call and reused afterwards. Some tests call Machine() as a bare
        // statement just to have it exist before the components under test start.
        if (!machine_) machine_ = host.CreateObject("Machine")->AddComponent<Tessel::Core::GameStateMachine>();
        return machine_.Get();
    }
    static std::size_t Pulses() { return Haptics::RecentPulses().size(); }

    Tessel::Utils::CoreSettings core_;
    HapticSettings haptic_;
    // Members are destroyed in reverse order, so the host goes down while the save database and
    // the settings records above it still exist.
    Platform::ScopedSaveDatabase save_;
    Platform::Testing::TestHost host;
    Platform::Ref<Tessel::Core::GameStateMachine> machine_;
};

// The four numbers differ, so a mix-up would show: 45 ms gives 0.045 s and 51/255 gives 0.2, while
// a swapped light pulse would last 0.1 s.
TEST_F(Feedback, TheThreeStrengthsPairDurationWithDurationAndAmplitudeWithAmplitude) {
    haptic_.mediumDuration = 45;
    haptic_.mediumAmplitude = 51;
    DHaptic::HapticLight();
    DHaptic::HapticMedium();
    const HapticPulse& light = Haptics::RecentPulses()[0];
    EXPECT_FLOAT_EQ(light.duration, 0.03f);
    EXPECT_FLOAT_EQ(light.amplitude, 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(Haptics::RecentPulses()[1].duration, 0.045f);
    EXPECT_FLOAT_EQ(Haptics::RecentPulses()[1].amplitude, 0.2f);
}

// The value is clamped to the nearest end of its range: 300 plays as 255/255, 0 as 1/255, and a
// duration of -5 ms as 0 s. The record itself keeps the wrong value, and the error names the field
// and the range.
TEST_F(Feedback, AnAmplitudeOutsideItsRangeIsAClearErrorAndThePulseStillPlaysClamped) {
    struct Case {
        const char* what;
        int lightAmplitude, lightDuration;
        std::string error;
        float amplitude, duration;
    };
    const std::vector<Case> cases = {
        {"too strong", 300, 30, "field 'lightAmplitude': 300 is outside [1, 255]", 1.0f, 0.03f},
        {"zero", 0, 30, "field 'lightAmplitude': 0 is outside [1, 255]", 1.0f / 255.0f, 0.03f},
        {"negative duration", 100, -5, "field 'lightDuration': -5 is outside [0, 5000]", 100.0f / 255.0f, 0.0f},
    };
    // Freeing a record would let the next one get the same address, and the two could then pass
    // for one record in a once-per-record check.
    std::vector<std::unique_ptr<HapticSettings>> records;  // each its own record, alive to the end
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HapticSettings& record = *records.emplace_back(std::make_unique<HapticSettings>());
        // The path is part of the expected message, which starts with
        // resources/HapticSettings.json.
        record.SetResourcePath("HapticSettings");
        record.lightAmplitude = c.lightAmplitude;
        record.lightDuration = c.lightDuration;
        HapticSettings::SetInstance(&record);
        Platform::LogCapture logs;
        // Two pulses from the same record, yet the error below is counted exactly once.
        DHaptic::HapticLight();
        DHaptic::HapticLight();
        EXPECT_EQ(logs.Count(LogLevel::Error, "resources/HapticSettings.json: component 'HapticSettings', " + c.error), 1)
            << "once per record";
        EXPECT_FLOAT_EQ(Haptics::RecentPulses().back().amplitude, c.amplitude);
        EXPECT_FLOAT_EQ(Haptics::RecentPulses().back().duration, c.duration);
        // Back to the fixture's record, so the global instance does not point at one from the
        // local list when the test ends.
        HapticSettings::SetInstance(&haptic_);
    }
    Platform::LogCapture logs;
    // Passes the values directly instead of reading a record, so the error names the method rather
    // than a field, and 999 still plays as 1.0.
    DHaptic::Haptic(20, 999);
    EXPECT_EQ(logs.Count(LogLevel::Error, "DHaptic.Haptic: amplitude 999 is outside [1, 255]"), 1);
    EXPECT_FLOAT_EQ(Haptics::RecentPulses().back().amplitude, 1.0f);
}

// Pushing the gear-switch state with false must leave both the pulse list and the play count at
// zero. With true, the sequence's single entry gives pulse 0 and the light vibration gives pulse
// 1, recognised by its source "shift" and the 0.03 s of the fixture's record.
TEST_F(Feedback, APlayerGearSwitchPlaysTheSequenceAndOneLightPulseAndAnOpponentSwitchNothing) {
    SceneObject* object = host.CreateObject("GearFeedback");
    auto* sequence = object->AddComponent<Platform::HapticFeedbackPlayer>();
    sequence->feedbacks = {{0, 0.02f, 0.6f}};
    Machine();
    object->AddComponent<Tessel::GearSwitchFeedback>();
    host.Step();
    Machine()->Push<Tessel::Core::RunningState>();
    Machine()->Push<Tessel::Core::GearSwitchState>(false);
    EXPECT_EQ(Pulses(), 0u);
    EXPECT_EQ(sequence->PlayCount(), 0);
    Machine()->Push<Tessel::Core::GearSwitchState>(true);
    EXPECT_EQ(sequence->PlayCount(), 1);
    ASSERT_EQ(Pulses(), 2u) << "the sequence's pulse and the light one";
    EXPECT_EQ(Haptics::RecentPulses()[1].source, "shift");
    EXPECT_FLOAT_EQ(Haptics::RecentPulses()[1].duration, 0.03f);
}

// A movement that reports the speed it is given.
class TestMovement : public Kavo::Source::Cars::CarMovement {
public:
    // Stores the speed before raising the event, so a listener that reads the current speed gets
    // the new one. Listeners run inside this call, which is why the test can check the wind
    // without stepping the host.
    void SetSpeed(float speed) override {
        SetCurrentSpeed(speed);
        OnSpeedChanged.Invoke(speed);
    }
    // Empty, so that the speed changes through SetSpeed alone.
    void SpeedUp(const Platform::Vector3&, float) override {}
    void SpeedDown(const Platform::Vector3&, float) override {}
};

// The threshold is inclusive: 39 leaves the wind off and 40 turns it on. The switch acts once, so
// a later drop to 20 and climb to 60 does not turn the wind on again.
TEST_F(Feedback, TheWindComesOnAtTheSpeedThresholdAndStaysOnWhenTheCarSlowsDown) {
    SceneObject* carObject = host.CreateObject("Car");
    auto* car = carObject->AddComponent<Kavo::Source::Cars::Car>();
    Kavo::Source::Cars::CarConfig config;
    car->carConfig = &config;
    auto* movement = carObject->AddComponent<TestMovement>();
    SceneObject* windObject = host.CreateObject("Wind", &carObject->GetTransform());
    auto* wind = windObject->AddComponent<Platform::ParticleSystem>();
    windObject->SetActive(false);
    SceneObject* switcher = host.CreateObject("WindSwitch");
    // Kept inactive while its fields are filled in, so the component finds the car, the wind and
    // the threshold when it is enabled.
    switcher->SetActive(false);
    auto* enable = switcher->AddComponent<Kavo::Source::Cars::EnableWindOnHighRevolutions>();
    enable->car = car;
    enable->wind = wind;
    enable->speedToEnable = 40;
    switcher->SetActive(true);
    host.Step();
    movement->SetSpeed(39);
    EXPECT_FALSE(windObject->ActiveSelf());
    movement->SetSpeed(40);
    EXPECT_TRUE(windObject->ActiveSelf());
    // Turned off by hand, because a second activation could not be seen while the wind is still
    // on.
    windObject->SetActive(false);
    movement->SetSpeed(20);
    movement->SetSpeed(60);
    EXPECT_FALSE(windObject->ActiveSelf()) << "switched on once per level";
    // Destroyed before one more speed event: a listener still registered would be called on an
    // object that is gone.
    Platform::DestroyImmediate(switcher);
    movement->SetSpeed(80);  // no listener left behind
}

TEST_F(Feedback, TheWindEffectLeavesAndTheLevelEffectsComeOnWhenTheRaceIsDecided) {
    Machine();
    SceneObject* wind = host.CreateObject("Wind");
    wind->AddComponent<Kavo::Source::Cars::SpeedWindEffect>();
    SceneObject* win = host.CreateObject("Win");
    SceneObject* lose = host.CreateObject("Lose");
    // Both effects start inactive, so an active one at the end was switched on by LevelEffects.
    win->SetActive(false);
    lose->SetActive(false);
    auto* effects = host.CreateObject("Effects")->AddComponent<LevelEffects>();
    effects->_winEffect = win;
    effects->_loseEffect = lose;
    // The raw pointer would dangle once the object is destroyed; the Ref reads as false instead
    // and can be tested.
    Platform::Ref<SceneObject> windRef(wind);
    Machine()->Push<Tessel::Core::RunningState>();
    Machine()->Push<Tessel::Core::LoseState>();
    host.Step();
    EXPECT_FALSE(windRef) << "destroyed when the game finishes";
    EXPECT_TRUE(lose->ActiveSelf());
    EXPECT_FALSE(win->ActiveSelf());
}

// Points the data directory at a temporary folder holding a single template, so the pool builds
// its members from known content. The destructor restores the old directory before deleting the
// folder, and runs ahead of the base fixture's.
class Confetti : public Feedback {
protected:
    Confetti() {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() / ("dr-confetti-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "templates");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything loads it.
        std::ofstream(dir_ / "templates" / "Burst.json") << R"({"name": "Burst", "components": [{"type": "PoolMember"}]})";
        saved_ = Platform::Data::Directory();
        Platform::Data::SetDirectory(dir_.string());
        Platform::TypeRegistry::Global().Component<Tessel::PoolMember>("PoolMember");
        type_.poolName = "Bursts";
        type_.template_ = "Burst";
        type_.size = 4;
        type_.lifetime = 1;
    }
    ~Confetti() override {
        Platform::Data::SetDirectory(saved_);
        std::filesystem::remove_all(dir_);
    }
    // Returns the maker on an inactive object. Spawning begins on activation, so the delay, range
    // and duration have to be set first; a negative duration means no time limit.
    Tessel::FastConfettiMaker* Maker(float delay, float duration) {
        SceneObject* o = host.CreateObject("Confetti");
        o->SetActive(false);
        auto* maker = o->AddComponent<Tessel::FastConfettiMaker>();
        maker->vfx = &type_;
        maker->_spawnDelay = delay;
        maker->_spawnRange = 2;
        maker->_duration = duration;
        o->GetTransform().SetPosition({0, 10, 0});
        return maker;
    }
    std::filesystem::path dir_;
    std::string saved_;
    Tessel::PoolType type_;
};

// One spawn at once and one every 0.5 s for 2 s makes five, with a sixth allowed for frame timing.
// The host runs for 4 s, twice the duration, to show that the spawning stops.
TEST_F(Confetti, WithADurationItSpawnsFiveOrSixTimesAndWithoutOneUntilDisabled) {
    Tessel::FastConfettiMaker* timed = Maker(0.5f, 2.0f);
    timed->GetSceneObject()->SetActive(true);
    host.StepSeconds(4.0f);
    EXPECT_GE(timed->SpawnCount(), 5);
    EXPECT_LE(timed->SpawnCount(), 6);
    EXPECT_FALSE(timed->_canUpdate);

    Tessel::FastConfettiMaker* endless = Maker(0.5f, -1.0f);
    endless->GetSceneObject()->SetActive(true);
    EXPECT_EQ(endless->SpawnCount(), 1) << "one spawn at once";
    host.StepSeconds(3.0f);
    const int running = endless->SpawnCount();
    // 3 s at one spawn per 0.5 s plus the immediate one is nominally seven; six leaves room for
    // frame timing.
    EXPECT_GE(running, 6);
    endless->SetEnabled(false);
    // Long enough for about four more spawns if disabling did not stop them.
    host.StepSeconds(2.0f);
    EXPECT_EQ(endless->SpawnCount(), running);

    auto* hub = Platform::FindObjectOfType<Tessel::PoolHub>();
    ASSERT_NE(hub, nullptr) << "found or created on first use";
    for (Platform::Transform* member : hub->PoolOf(&type_)->GetTransform()->Children()) {
        // Both makers stand at (0, 10, 0) with a range of 2, so the same bounds hold for members
        // placed by either.
        const Platform::Vector3 p = member->Position();
        EXPECT_LE(std::abs(p.x), 2.0f);
        EXPECT_LE(std::abs(p.y - 10.0f), 2.0f);
    }
}

}  // namespace
}  // namespace FeedbackTests
