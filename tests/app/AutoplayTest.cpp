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
              "\"passedLevels\": 2, \"opponent\": \"Hornet\", \"car\": \"Falcon\", \"spent\": 250.000, "
              "\"upgrades\": {\"MaxSpeed\": 2, \"Acceleration\": 1}}");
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
