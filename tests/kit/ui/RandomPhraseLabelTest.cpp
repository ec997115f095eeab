// A label showing a random phrase from its list when it starts.
#include "kit/ui/RandomPhraseLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/engine/Random.h"
#include "platform/render/WorldText.h"
#include "platform/ui/UI.h"
#include "tests/host/TestHost.h"

namespace UiKitTests {
namespace {
using Platform::Testing::TestHost;
using Tessel::UI::RandomPhraseLabel;

// Runs a phrase label in a freshly built host for each start, with the engine's random generator
// seeded once before a loop so that the draws go on from start to start and repeat between runs.
// The phrases are assigned between adding the component and the first step, because the text is
// chosen in that step. The cases cover a UI text, a world text, both at once, neither, and an
// empty phrase list.
TEST(RandomPhraseLabel, HelloWorldStartShowsOneOfThePhrases) {
    const std::set<std::string> phrases{"Nice!", "Great!", "Wow!"};
    std::set<std::string> shown;
    Platform::Random::InitState(20240611);
    for (int i = 0; i < 40; ++i) {
        TestHost host;
        Platform::SceneObject* o = host.CreateObject("Cheer");
        auto* text = o->AddComponent<Platform::Text>();
        o->AddComponent<RandomPhraseLabel>()->_phrases = {"Nice!", "Great!", "Wow!"};
        host.Step();
        EXPECT_TRUE(phrases.count(text->text)) << text->text;
        shown.insert(text->text);
    }
    // With three equally likely phrases, the chance that 40 starts miss one is about 3 * (2/3)^40,
    // under one in a million, and the fixed seed makes the result repeat.
    EXPECT_EQ(shown, phrases);  // every phrase comes up sooner or later
}

TEST(RandomPhraseLabel, SetsBothKindsOfLabelEachWithItsOwnDraw) {
    std::set<std::pair<std::string, std::string>> pairs;
    Platform::Random::InitState(7);
    for (int i = 0; i < 40; ++i) {
        TestHost host;
        Platform::SceneObject* o = host.CreateObject("Cheer");
        auto* ui = o->AddComponent<Platform::Text>();
        auto* world = o->AddComponent<Platform::WorldText>();
        o->AddComponent<RandomPhraseLabel>()->_phrases = {"Nice!", "Great!", "Wow!"};
        host.Step();
        ASSERT_FALSE(ui->text.empty());
        ASSERT_FALSE(world->text.empty());
        // If one draw served both labels, only the three equal pairs could ever be collected.
        pairs.insert({ui->text, world->text});
    }
    // Two draws: the two labels do not always agree.
    EXPECT_TRUE(std::any_of(pairs.begin(), pairs.end(), [](const auto& p) { return p.first != p.second; }));
    // A world-space label alone is enough.
    TestHost host;
    Platform::SceneObject* o = host.CreateObject("Plate");
    auto* world = o->AddComponent<Platform::WorldText>();
    o->AddComponent<RandomPhraseLabel>()->_phrases = {"Hi"};
    host.Step();
    EXPECT_EQ(world->text, "Hi");
    // A missing UI text is no error as long as the world text is there.
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST(RandomPhraseLabel, WithoutATextLabelItFailsAskingForAFont) {
    TestHost host;
    host.CreateObject("Bare")->AddComponent<RandomPhraseLabel>()->_phrases = {"Hi"};
    host.Step();
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error, "text wanted to have default font"), 1);
}

TEST(RandomPhraseLabel, AnEmptyListFailsWithTheRandomDrawsMessageAndLeavesTheText) {
    TestHost host;
    Platform::SceneObject* o = host.CreateObject("Empty");
    auto* text = o->AddComponent<Platform::Text>();
    // A known text beforehand shows that the failed start neither clears nor replaces it.
    text->text = "before";
    o->AddComponent<RandomPhraseLabel>();
    host.Step();
    EXPECT_TRUE(host.Logs().Contains("You trying to get random element from null or empty list!"));
    EXPECT_EQ(text->text, "before");
}

}  // namespace
}  // namespace UiKitTests
