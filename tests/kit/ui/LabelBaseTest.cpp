// Self-redrawing labels: the three update rates, the prefix, and the frame-rate label's rounding.
#include "kit/ui/LabelBase.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/host/TestHost.h"

namespace UiKitTests {
namespace {
using Platform::Testing::TestHost;
using Tessel::UI::FPSLabel;
using Tessel::UI::LabelBase;

// Counts its draws and shows the count.
class CountingLabel : public LabelBase {
public:
    float rate = -1;
    float startRate = 0;
    int draws = 0;
    float UpdateRate() const override { return rate; }
    float StartRate() const override { return startRate; }
    std::string GetText() override { return std::to_string(++draws); }
};

struct LabelScene {
    TestHost host;
    Platform::SceneObject* object = host.CreateObject("Label");
    Platform::Text* text = object->AddComponent<Platform::Text>();

    template <class L>
    L* Add() {
        auto* label = object->AddComponent<L>();
        label->_label = text;
        return label;
    }
};

TEST(LabelBase, HelloWorldARateBelowZeroRedrawsEveryFrameWithThePrefix) {
    LabelScene s;
    auto* label = s.Add<CountingLabel>();
    label->_preText = "Draws: ";
    s.host.Step();  // Start draws, then the frame's update draws again
    EXPECT_EQ(label->draws, 2);
    s.host.Step(5);
    EXPECT_EQ(label->draws, 7);
    EXPECT_EQ(s.text->text, "Draws: 7");
}

TEST(LabelBase, ARateOfZeroDrawsOnceAtStart) {
    LabelScene s;
    auto* label = s.Add<CountingLabel>();
    label->rate = 0;
    s.host.Step();
    EXPECT_EQ(label->draws, 1);
    EXPECT_EQ(s.text->text, "1");
    s.host.StepSeconds(2);
    EXPECT_EQ(label->draws, 1);
}

TEST(LabelBase, APositiveRateRedrawsPeriodicallyAfterTheStartDelay) {
    LabelScene s;
    auto* label = s.Add<CountingLabel>();
    label->rate = 0.25f;
    label->startRate = 0.5f;
    s.host.Step();
    EXPECT_EQ(label->draws, 1);  // at start
    s.host.StepSeconds(0.45f);
    EXPECT_EQ(label->draws, 1);
    s.host.StepSeconds(0.1f);  // 0.5 s passed
    EXPECT_EQ(label->draws, 2);
    s.host.StepSeconds(0.25f);
    EXPECT_EQ(label->draws, 3);
    s.host.StepSeconds(0.25f);
    EXPECT_EQ(label->draws, 4);
    // Due times stay on the 0.25 s grid instead of drifting a frame each period.
    s.host.StepSeconds(2.0f);
    EXPECT_EQ(label->draws, 12);
}

TEST(LabelBase, PeriodicRedrawsGoOnWhileSwitchedOffAndStopWithTheComponent) {
    LabelScene s;
    auto* label = s.Add<CountingLabel>();
    label->rate = 0.25f;
    s.host.Step();
    s.host.StepSeconds(0.3f);
    const int before = label->draws;
    s.object->SetActive(false);
    s.host.StepSeconds(1.0f);
    EXPECT_EQ(label->draws, before + 4) << "plain repetition, every 0.25 s";
    Platform::Destroy(label);
    s.host.StepSeconds(1.0f);
    EXPECT_EQ(s.host.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST(LabelBase, AMissingLabelIsSkipped) {
    TestHost host;
    auto* label = host.CreateObject("NoText")->AddComponent<CountingLabel>();
    host.Step(3);
    EXPECT_EQ(label->draws, 0);  // nothing to write into, so the text is not even asked for
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST(FPSLabel, RoundsTheFrameRateHalfToEven) {
    struct Case {
        float fps;
        const char* text;
    };
    const Case cases[] = {{60, "60"}, {59.5f, "60"}, {58.5f, "58"}, {60.5f, "60"}, {61.5f, "62"}, {74.6f, "75"}};
    for (const Case& c : cases) EXPECT_EQ(FPSLabel::FramesPerSecondText(c.fps), c.text) << c.fps;
}

TEST(FPSLabel, ShowsTheFramesOfTheWallClockNotTheFixedGameFrame) {
    LabelScene s;
    // A machine that manages 60 frames a second of a game asking for 75: each game frame still lasts
    // 1/75 s of game time, but 1/60 s passes on the wall clock.
    double wall = 0;
    s.host.GetEngine().SetRealClock([&wall] { return wall; });
    auto* label = s.Add<FPSLabel>();
    label->_preText = "FPS ";
    EXPECT_FLOAT_EQ(label->UpdateRate(), 0.25f);
    auto frames = [&](int n, double seconds) {
        for (int i = 0; i < n; ++i) {
            wall += seconds;
            s.host.Step();
        }
    };
    frames(1, 1.0 / 60);
    EXPECT_EQ(s.text->text, "FPS 75") << "the first frame has no wall-clock time before it";
    frames(40, 1.0 / 60);
    EXPECT_EQ(s.text->text, "FPS 60");
    EXPECT_FLOAT_EQ(s.host.GetEngine().GetTime().deltaTime, 1.0f / 75.0f) << "game frames keep their length";
    // Frozen game time still shows how fast frames go by.
    Platform::Time::SetTimeScale(0);
    label->GetText();  // the rate is measured from one draw to the next
    frames(40, 1.0 / 30);
    EXPECT_EQ(label->GetText(), "30");
    EXPECT_NEAR(Platform::Time::RealtimeSinceStartup(), 41.0f / 60 + 40.0f / 30, 1e-4f);
}

}  // namespace
}  // namespace UiKitTests
