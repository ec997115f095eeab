// Haptic pulses are clamped, recorded with their time and sent to the device unless the vibration
// setting is off; feedback sequences play their steps on time and clamp bad ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/haptics/Haptics.h"
#include "platform/save/SaveDatabase.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;

// Exercises the process-wide haptics state: pulses go in through Vibrate or a
// HapticFeedbackPlayer, come out in RecentPulses, and reach a device callback when they are
// audible and the setting is on. The fixture gives each test a clean pulse record, a temporary
// save database that holds the setting, and a host that advances time. Because the device and the
// record are static, both are reset after each test.
class HapticsFixture : public ::testing::Test {
protected:
    void SetUp() override { Haptics::Clear(); }
    void TearDown() override {
        // The tests install lambdas that capture local vectors by reference. Left in place, such a
        // callback would write to a dead vector in the next test.
        Haptics::SetDevice({});
        Haptics::Clear();
    }
    // Declared first, so it goes last: the save file is closed by then.
    struct Dir {
        // The process id keeps test processes that run side by side out of each other's save
        // files.
        std::filesystem::path path = std::filesystem::temp_directory_path() / ("dr-haptics-" + std::to_string(::getpid()));
        // Clears what a crashed run with the same process id may have left behind.
        Dir() { std::filesystem::remove_all(path); }
        ~Dir() { std::filesystem::remove_all(path); }
    } dir;
    ScopedSaveDatabase save{dir.path};
    Testing::TestHost host;
};

TEST_F(HapticsFixture, PulsesAreClampedRecordedAndSentToTheDevice) {
    std::vector<std::pair<float, float>> sent;
    Haptics::SetDevice([&](float d, float a) { sent.push_back({d, a}); });
    // The host runs 75 steps per second, so the pulses below carry the time 1.0.
    host.Step(75);
    Haptics::Vibrate(0.1f, 0.5f, "gear switch");
    // Both values are too large: the duration is cut from 9 to 5 seconds and the amplitude from 2
    // to 1.
    Haptics::Vibrate(9.0f, 2.0f);
    Haptics::Vibrate(0.2f, 0.0f);  // silent: recorded, not sent
    const auto& pulses = Haptics::RecentPulses();
    ASSERT_EQ(pulses.size(), 3u);
    EXPECT_NEAR(pulses[0].time, 1.0, 1e-6);
    EXPECT_EQ(pulses[0].source, "gear switch");
    EXPECT_EQ(pulses[1].duration, 5.0f);
    EXPECT_EQ(pulses[1].amplitude, 1.0f);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::pair<float, float>{0.1f, 0.5f}));
}

TEST_F(HapticsFixture, NotANumberCountsAsZeroAndTheRecordKeepsOnlyTheRecentPulses) {
    Haptics::Vibrate(std::nanf(""), std::nanf(""));
    EXPECT_EQ(Haptics::RecentPulses().back().duration, 0.0f);
    EXPECT_EQ(Haptics::RecentPulses().back().amplitude, 0.0f);
    // With the first pulse this makes 101, more than the record keeps; the newest one is at the
    // back.
    for (int i = 0; i < 100; ++i) Haptics::Vibrate(0.01f * static_cast<float>(i % 10), 1.0f);
    EXPECT_EQ(Haptics::RecentPulses().size(), Haptics::kRecent);
}

TEST_F(HapticsFixture, TheVibrationSettingSilencesTheDeviceSurvivesARelaunchAndStillRecordsEveryPulse) {
    std::vector<std::pair<float, float>> sent;
    Haptics::SetDevice([&](float d, float a) { sent.push_back({d, a}); });
    EXPECT_TRUE(Haptics::Enabled()) << "on until the player switches it off";
    Haptics::SetEnabled(false);
    // Reopening the database shows that the setting comes from the saved file and not from memory.
    save.Reopen();
    EXPECT_FALSE(Haptics::Enabled());
    Haptics::Vibrate(0.1f, 0.5f, "gear switch");
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(Haptics::RecentPulses().size(), 1u);
    // A muted pulse is still recorded and carries a flag, so the record shows what would have been
    // felt.
    EXPECT_TRUE(Haptics::RecentPulses().back().muted);
    Haptics::SetEnabled(true);
    Haptics::Vibrate(0.1f, 0.5f, "gear switch");
    // Only the new pulse arrives; the muted one is not sent later.
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(Haptics::RecentPulses().back().muted);
}

TEST_F(HapticsFixture, ASequencePlaysEachStepAfterItsDelayInRealTimeAndStopsWithItsObject) {
    auto* player = host.CreateObject("ShiftFeedback")->AddComponent<HapticFeedbackPlayer>();
    // Each step is delay, duration and amplitude.
    player->feedbacks = {{0.0f, 0.03f, 0.8f}, {0.1f, 0.02f, 0.4f}, {0.2f, 0.05f, 1.0f}};
    player->intensity = 0.5f;
    Time::SetTimeScale(0);  // a frozen game still feels the whole sequence
    player->PlayFeedbacks();
    ASSERT_EQ(Haptics::RecentPulses().size(), 1u) << "a step due at once plays inside the call";
    // The player's intensity scales the step: 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(Haptics::RecentPulses()[0].amplitude, 0.4f);
    // No label is set here, so the object's name serves as the source.
    EXPECT_EQ(Haptics::RecentPulses()[0].source, "ShiftFeedback");
    host.Step(7);  // 0.093 s
    EXPECT_EQ(Haptics::RecentPulses().size(), 1u);
    host.Step(1);  // 0.107 s
    EXPECT_EQ(Haptics::RecentPulses().size(), 2u);
    // 31 steps in all, which is past even the sum of the delays, 0.3 s.
    host.Step(23);  // 0.413 s
    EXPECT_EQ(Haptics::RecentPulses().size(), 3u);
    EXPECT_FALSE(player->IsPlaying());
    // The time scale is global and would otherwise stay at zero for the code that follows.
    Time::SetTimeScale(1);

    player->PlayFeedbacks();
    player->GetSceneObject()->SetActive(false);
    // 40 steps are 0.53 s, long enough for the whole sequence had it gone on. Only its immediate
    // first step adds to the three earlier pulses.
    host.Step(40);
    EXPECT_EQ(Haptics::RecentPulses().size(), 4u) << "switched off: the rest of the sequence is dropped";
}

TEST_F(HapticsFixture, ASequenceStepOutOfItsRangeIsLoggedOnceByObjectAndFieldAndClamped) {
    auto* player = host.CreateObject("Bad")->AddComponent<HapticFeedbackPlayer>();
    player->feedbacks = {{0.0f, 9.0f, 1.5f}};
    player->PlayFeedbacks();
    player->PlayFeedbacks();
    // The sequence was played twice, but each bad field is logged once. The message names the
    // object, the component and the index of the step.
    EXPECT_EQ(host.Logs().Count(LogLevel::Error, "'Bad': component 'HapticFeedbackPlayer', field 'feedbacks[0].amplitude': 1.5 is outside [0, 1]"), 1);
    EXPECT_EQ(host.Logs().Count(LogLevel::Error, "field 'feedbacks[0].duration': 9 is outside [0, 5]"), 1);
    EXPECT_EQ(Haptics::RecentPulses().back().amplitude, 1.0f);
    EXPECT_EQ(Haptics::RecentPulses().back().duration, 5.0f);
}

TEST_F(HapticsFixture, ASequenceIsReadFromData) {
    // The text below refers to the component and its fields by name, so the type is registered
    // before it is read.
    RegisterHapticsTypes(TypeRegistry::Global());
    SceneObject* o = InstantiateFromText(
        R"({"name": "Seq", "components": [{"type": "HapticFeedbackPlayer", "fields": {"label": "shift",
            "feedbacks": [{"delay": 0, "duration": 0.04, "amplitude": 0.7}, {"delay": 0.06, "duration": 0.03, "amplitude": 0.3}]}}]})",
        "sequence");
    auto* player = o->GetComponent<HapticFeedbackPlayer>();
    ASSERT_EQ(player->feedbacks.size(), 2u);
    EXPECT_FLOAT_EQ(player->feedbacks[1].delay, 0.06f);
    player->PlayFeedbacks();
    // The first step has no delay and plays inside the call. The label from the data wins over the
    // object name "Seq".
    EXPECT_EQ(Haptics::RecentPulses().back().source, "shift");
}

}  // namespace
