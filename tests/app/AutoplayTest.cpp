#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "app/Chaos.h"
#include "platform/ui/UI.h"
#include "tests/host/TestHost.h"

namespace {

TEST(Autoplay, StyleNamesParseAndOthersAreRefused) {
    EXPECT_EQ(App::ParseAutoplayStyle("perfect"), App::AutoplayStyle::Perfect);
    EXPECT_EQ(App::ParseAutoplayStyle("good"), App::AutoplayStyle::Good);
    EXPECT_EQ(App::ParseAutoplayStyle("bad"), App::AutoplayStyle::Bad);
    EXPECT_EQ(App::ParseAutoplayStyle("none"), App::AutoplayStyle::None);
    EXPECT_EQ(App::ParseAutoplayStyle("random"), App::AutoplayStyle::Random);
    EXPECT_EQ(App::ParseAutoplayStyle("chaos"), App::AutoplayStyle::Chaos);
    EXPECT_FALSE(App::ParseAutoplayStyle("Perfect").has_value());
    EXPECT_FALSE(App::ParseAutoplayStyle("").has_value());
}

TEST(Autoplay, GaragePolicyNamesParseAndOthersAreRefused) {
    EXPECT_EQ(App::ParseGaragePolicy("none"), App::GaragePolicy::None);
    EXPECT_EQ(App::ParseGaragePolicy("cheapest-upgrade"), App::GaragePolicy::CheapestUpgrade);
    EXPECT_EQ(App::ParseGaragePolicy("best-car"), App::GaragePolicy::BestCar);
    EXPECT_FALSE(App::ParseGaragePolicy("best").has_value());
}

TEST(Autoplay, AReportIsOneLineOfJsonWithEveryField) {
    App::RaceReport r;
    r.scene = "Level_2";
    r.level = 2;
    r.won = true;
    r.raceTime = 10.5f;
    r.shifts = {{2.5f, 2, 6900.25f, "perfect"}, {4.0f, 3, 5500, "good"}};
    r.turbos = 1;
    r.money = 120;
    r.passedLevels = 2;
    r.opponent = "Hornet";
    r.car = "Falcon";
    r.spent = 250;
    r.upgrades = {{"MaxSpeed", 2}, {"Acceleration", 1}};
    EXPECT_EQ(App::ReportToJson(r),
              "{\"scene\": \"Level_2\", \"level\": 2, \"result\": \"win\", \"raceTime\": 10.500, \"shifts\": "
              "[{\"time\": 2.500, \"gear\": 2, \"rpm\": 6900.250, \"grade\": \"perfect\"}, {\"time\": 4.000, "
              "\"gear\": 3, \"rpm\": 5500.000, \"grade\": \"good\"}], \"turbos\": 1, \"money\": 120.000, "
              "\"passedLevels\": 2, \"opponent\": \"Hornet\", \"saved\": true, \"car\": \"Falcon\", "
              "\"spent\": 250.000, \"upgrades\": {\"MaxSpeed\": 2, \"Acceleration\": 1}}");
}

TEST(Autoplay, ALostRaceWithoutShiftsReportsAnEmptyList) {
    App::RaceReport r;
    r.scene = "Level_1";
    r.level = 1;
    const std::string json = App::ReportToJson(r);
    EXPECT_NE(json.find("\"result\": \"lose\""), std::string::npos);
    EXPECT_NE(json.find("\"shifts\": []"), std::string::npos);
    EXPECT_EQ(json.find('\n'), std::string::npos);
}

TEST(Autoplay, QuotesAndBackslashesInASceneNameAreEscaped) {
    App::RaceReport r;
    r.scene = "a\"b\\c";
    EXPECT_EQ(App::ReportToJson(r).rfind("{\"scene\": \"a\\\"b\\\\c\"", 0), 0u);
}

}  // namespace

namespace {

// Counts what reaches it.
class Pressable : public Platform::Component, public Platform::IPointerDownHandler {
public:
    int presses = 0;
    void OnPointerDown(Platform::PointerEventData&) override { ++presses; }
};

struct ChaosScreen {
    Platform::Testing::TestHost host;
    Pressable* button = nullptr;
    explicit ChaosScreen(std::uint32_t seed) {
        Platform::Engine& e = host.GetEngine();
        e.AddSystem<Platform::UiSystem>();
        chaos = e.AddSystem<App::ChaosPlayer>(seed);
        Platform::SceneObject* canvas = host.CreateObject("Canvas");
        canvas->AddComponent<Platform::Canvas>();
        // A small button in a corner and a large picture that takes no pointer events.
        Platform::SceneObject* b = host.CreateObject("Button", &canvas->GetTransform());
        auto* rt = b->AddComponent<Platform::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = {100, 100};
        rt->sizeDelta = {80, 80};
        b->AddComponent<Platform::Image>();
        button = b->AddComponent<Pressable>();
        Platform::SceneObject* p = host.CreateObject("Picture", &canvas->GetTransform());
        auto* prt = p->AddComponent<Platform::RectTransform>();
        prt->anchorMin = {0, 0};
        prt->anchorMax = {1, 1};
        p->AddComponent<Platform::Image>()->raycastTarget = false;
    }
    App::ChaosPlayer* chaos = nullptr;
};

TEST(ChaosPlayer, PressesWhatTakesThePointerWhereverItIsAndTheSameSeedDoesTheSame) {
    ChaosScreen a(11), b(11), c(12);
    for (ChaosScreen* s : {&a, &b, &c}) s->host.Step(3000);
    // A button of a sixtieth of the screen still gets most of the aimed taps.
    EXPECT_GT(a.button->presses, a.chaos->Done().elementTaps / 2);
    EXPECT_GT(a.chaos->Done().anywhereTaps, 0);
    EXPECT_GT(a.chaos->Done().drags, 0);
    EXPECT_GT(a.chaos->Done().keys, 0);
    EXPECT_EQ(a.button->presses, b.button->presses);
    EXPECT_EQ(a.chaos->Done().keys, b.chaos->Done().keys);
    EXPECT_NE(a.button->presses, c.button->presses);
}

}  // namespace
