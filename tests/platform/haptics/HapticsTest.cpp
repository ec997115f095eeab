// Haptic pulses are clamped, recorded with their time and sent to the device.
#include <gtest/gtest.h>

#include <vector>

#include "platform/haptics/Haptics.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;

class HapticsFixture : public ::testing::Test {
protected:
    void SetUp() override { Haptics::Clear(); }
    void TearDown() override {
        Haptics::SetDevice({});
        Haptics::Clear();
    }
    Testing::TestHost host;
};

TEST_F(HapticsFixture, PulsesAreClampedRecordedAndSentToTheDevice) {
    std::vector<std::pair<float, float>> sent;
    Haptics::SetDevice([&](float d, float a) { sent.push_back({d, a}); });
    host.Step(75);
    Haptics::Vibrate(0.1f, 0.5f, "gear switch");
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
    for (int i = 0; i < 100; ++i) Haptics::Vibrate(0.01f * static_cast<float>(i % 10), 1.0f);
    EXPECT_EQ(Haptics::RecentPulses().size(), Haptics::kRecent);
}

}  // namespace
