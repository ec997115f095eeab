/*
 * Checks the autoplay options, the race reports and the random player. The first tests feed option
 * texts to the parsers and compare RaceReport values with their exact text and JSON forms. The
 * last one builds a small UI screen in a test host, lets a seeded ChaosPlayer act on it for 3000
 * steps, and compares the presses a button received with the player's own tally. Each ChaosScreen
 * has a host of its own, so runs with equal and different seeds can be compared side by side.
 */
#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "app/Chaos.h"
#include "platform/ui/UI.h"
#include "tests/host/TestHost.h"

namespace {

// The parser returns an optional, and an empty one equals no style, so the EXPECT_EQ lines also
// prove that parsing succeeded. Matching is case-sensitive: "Perfect" is refused.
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

// "best" is the start of "best-car", so this refusal shows that a name must match in full.
TEST(Autoplay, GaragePolicyNamesParseAndOthersAreRefused) {
    EXPECT_EQ(App::ParseGaragePolicy("none"), App::GaragePolicy::None);
    EXPECT_EQ(App::ParseGaragePolicy("cheapest-upgrade"), App::GaragePolicy::CheapestUpgrade);
    EXPECT_EQ(App::ParseGaragePolicy("best-car"), App::GaragePolicy::BestCar);
    EXPECT_FALSE(App::ParseGaragePolicy("best").has_value());
}

TEST(Autoplay, SkillTakesAChanceFromZeroToOneAndPlainNamesHaveFullSkill) {
    struct Case {
        const char* text;
        bool valid;
        App::AutoplayStyle style;
        float skill;
    };
    // The refused rows each aim at a different slip: just past the upper limit, below zero,
    // trailing text after a valid number, no number, and no colon. "nan" is the subtle one, since
    // it compares false with both limits and passes a check that only asks for v < 0 or v > 1.
    const Case cases[] = {{"skill:0.75", true, App::AutoplayStyle::Skill, 0.75f},
                          {"skill:0", true, App::AutoplayStyle::Skill, 0},
                          {"skill:1", true, App::AutoplayStyle::Skill, 1},
                          {"good", true, App::AutoplayStyle::Good, 1},
                          {"skill:1.01", false, {}, 0},
                          {"skill:-1", false, {}, 0},
                          {"skill:0.5x", false, {}, 0},
                          {"skill:", false, {}, 0},
                          {"skill:nan", false, {}, 0},
                          {"skill", false, {}, 0}};
    for (const Case& c : cases) {
        const auto parsed = App::ParseAutoplay(c.text);
        // Has to be an ASSERT: the lines below dereference the optional, which is undefined when
        // it is empty.
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(parsed->style, c.style) << c.text;
        EXPECT_FLOAT_EQ(parsed->skill, c.skill) << c.text;
    }
}

// The margin of -0.73 is printed without its sign, as the word LOST carries it. The speed 241.4 is
// rounded to 241, gear 2 becomes "2nd", and a single turbo stays in the singular. Split and shift
// times are set here but do not appear in the text.
TEST(Autoplay, ATextReportSaysTheResultTheTimesTheShiftsAndWhatCostTheRace) {
    App::RaceReport r;
    r.scene = "Level_1";
    r.won = false;
    r.opponent = "Hornet";
    r.playerTime = 11.25f;
    r.opponentTime = 10.52f;
    r.margin = -0.73f;
    r.topSpeed = 241.4f;
    r.turbos = 1;
    r.splits = {{0.25f, 3, 3}};
    r.shifts = {{2.5f, 2, 6900, "perfect"}, {4.0f, 3, 5600, "good"}};
    r.costLine = "1 early shift cost about 0.6 s";
    EXPECT_EQ(App::ReportToText(r),
              "Level_1: LOST by 0.73 s against the Hornet\n"
              "  you 11.25 s, Hornet 10.52 s, top speed 241 km/h, 1 turbo\n"
              "  shifts: 2nd at 6900 rpm perfect, 3rd at 5600 rpm good\n"
              "  1 early shift cost about 0.6 s\n");
}

// The whole string is compared, so field order, spacing and number format are all fixed: a new or
// moved field needs a change here. Floating values carry three decimals (10.5 becomes 10.500),
// counts carry none. `saved` is not set by the test, so true is what an untouched report gives.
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
    r.playerTime = 10.48f;
    r.opponentTime = 10.9f;
    r.margin = 0.42f;
    r.topSpeed = 247.5f;
    // The opponent's -1 stands for no time at that split and must come out as null, not as a
    // number.
    r.splits = {{0.25f, 4.1f, 4.2f}, {1.0f, 10.48f, -1}};
    r.costLine = "1 early shift cost about 0.3 s";
    r.car = "Falcon";
    r.spent = 250;
    r.upgrades = {{"MaxSpeed", 2}, {"Acceleration", 1}};
    EXPECT_EQ(App::ReportToJson(r),
              "{\"scene\": \"Level_2\", \"level\": 2, \"result\": \"win\", \"raceTime\": 10.500, \"shifts\": "
              "[{\"time\": 2.500, \"gear\": 2, \"rpm\": 6900.250, \"grade\": \"perfect\"}, {\"time\": 4.000, "
              "\"gear\": 3, \"rpm\": 5500.000, \"grade\": \"good\"}], \"turbos\": 1, \"money\": 120.000, "
              "\"passedLevels\": 2, \"opponent\": \"Hornet\", \"saved\": true, \"playerTime\": 10.480, \"opponentTime\": 10.900, "
              "\"margin\": 0.420, \"topSpeed\": 247.500, \"splits\": [{\"at\": 0.250, \"player\": 4.100, "
              "\"opponent\": 4.200}, {\"at\": 1.000, \"player\": 10.480, \"opponent\": null}], "
              "\"costLine\": \"1 early shift cost about 0.3 s\", \"car\": \"Falcon\", \"spent\": 250.000, "
              "\"upgrades\": {\"MaxSpeed\": 2, \"Acceleration\": 1}}");
}

// `won` is left at its default, which has to read as "lose". The missing line break matters to
// readers that take one report per line.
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
    // rfind with position 0 can only match at the start, so a result of 0 means "begins with". The
    // name a"b\c must appear as a\"b\\c.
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

// A canvas with one target that counts presses. The host's engine holds the objects and systems,
// so `button` and `chaos` are plain pointers, good only as long as `host` lives.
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
        // Both anchors on one corner make the position an offset from it and sizeDelta the
        // button's full size, 80 by 80.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = {100, 100};
        rt->sizeDelta = {80, 80};
        b->AddComponent<Platform::Image>();
        button = b->AddComponent<Pressable>();
        Platform::SceneObject* p = host.CreateObject("Picture", &canvas->GetTransform());
        auto* prt = p->AddComponent<Platform::RectTransform>();
        // Anchors from 0 to 1 stretch the picture over the whole canvas, the button's area
        // included.
        prt->anchorMin = {0, 0};
        prt->anchorMax = {1, 1};
        p->AddComponent<Platform::Image>()->raycastTarget = false;
    }
    // Although declared below the constructor, this is set to null before the constructor's body
    // runs, so the pointer assigned there stays.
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
    // The two screens with seed 11 are separate hosts in one process, so random state shared
    // between them would show up as a difference here.
    EXPECT_EQ(a.button->presses, b.button->presses);
    EXPECT_EQ(a.chaos->Done().keys, b.chaos->Done().keys);
    EXPECT_NE(a.button->presses, c.button->presses);
}

}  // namespace
