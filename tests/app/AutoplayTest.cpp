#include <gtest/gtest.h>

#include "app/Autoplay.h"

namespace {

TEST(Autoplay, StyleNamesParseAndOthersAreRefused) {
    EXPECT_EQ(App::ParseAutoplayStyle("perfect"), App::AutoplayStyle::Perfect);
    EXPECT_EQ(App::ParseAutoplayStyle("good"), App::AutoplayStyle::Good);
    EXPECT_EQ(App::ParseAutoplayStyle("bad"), App::AutoplayStyle::Bad);
    EXPECT_EQ(App::ParseAutoplayStyle("none"), App::AutoplayStyle::None);
    EXPECT_EQ(App::ParseAutoplayStyle("random"), App::AutoplayStyle::Random);
    EXPECT_FALSE(App::ParseAutoplayStyle("Perfect").has_value());
    EXPECT_FALSE(App::ParseAutoplayStyle("").has_value());
}

TEST(Autoplay, SkillTakesAChanceFromZeroToOneAndPlainNamesHaveFullSkill) {
    struct Case {
        const char* text;
        bool valid;
        App::AutoplayStyle style;
        float skill;
    };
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
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(parsed->style, c.style) << c.text;
        EXPECT_FLOAT_EQ(parsed->skill, c.skill) << c.text;
    }
}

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
    r.splits = {{0.25f, 4.1f, 4.2f}, {1.0f, 10.48f, -1}};
    r.costLine = "1 early shift cost about 0.3 s";
    EXPECT_EQ(App::ReportToJson(r),
              "{\"scene\": \"Level_2\", \"level\": 2, \"result\": \"win\", \"raceTime\": 10.500, \"shifts\": "
              "[{\"time\": 2.500, \"gear\": 2, \"rpm\": 6900.250, \"grade\": \"perfect\"}, {\"time\": 4.000, "
              "\"gear\": 3, \"rpm\": 5500.000, \"grade\": \"good\"}], \"turbos\": 1, \"money\": 120.000, "
              "\"passedLevels\": 2, \"opponent\": \"Hornet\", \"playerTime\": 10.480, \"opponentTime\": 10.900, "
              "\"margin\": 0.420, \"topSpeed\": 247.500, \"splits\": [{\"at\": 0.250, \"player\": 4.100, "
              "\"opponent\": 4.200}, {\"at\": 1.000, \"player\": 10.480, \"opponent\": null}], "
              "\"costLine\": \"1 early shift cost about 0.3 s\"}");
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
