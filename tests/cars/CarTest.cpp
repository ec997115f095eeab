// The car entity on a level built from data: its configuration record, its modules, the parameter
// values in force, the refresh at race start, and bad configuration data.
#include "cars/Car.h"

#include <gtest/gtest.h>

#include "runtime/Facades.h"

#include <string>
#include <vector>

#include "cars/CarAutoRun.h"
#include "cars/CarConfig.h"
#include "cars/CarSplineMovement.h"
#include "platform/data/Data.h"
#include "platform/data/Resources.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/spline/Spline.h"
#include "progression/CarLeague.h"
#include "progression/CarProgression.h"
#include "tests/cars/CarTestSupport.h"

namespace CarTests {
namespace {
using namespace Kavo::Source::Cars;

// The race is never started or stepped here, so every value checked below must already be in place
// once the level has loaded.
TEST(Car, ALevelFromDataHasBothCarsReadyOnTheirLanesBeforeTheRace) {
    Race race;
    PlayerCar* player = race.Player();
    EnemyCar* enemy = race.Enemy();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(enemy, nullptr);
    // The null checks are fatal because the lines after them dereference these pointers.
    ASSERT_NE(player->Config(), nullptr);
    EXPECT_EQ(player->Config()->carName, "Starter");
    EXPECT_EQ(enemy->Config()->carName, "Rival");
    // This compares pointers: the league referenced by the record and the one loaded by path must
    // be a single shared object, not two equal copies.
    EXPECT_EQ(player->Config()->league, Platform::Resources::Load<CarLeague>("Leagues/Rookie"));

    // Modules read their parameters at installation, so the car is usable before the race.
    EXPECT_EQ(race.Engine().MaxRevolutions, 9000);
    EXPECT_EQ(race.Engine().Acceleration, 3000.0f);
    EXPECT_EQ(race.Engine().AccelerationLimit, 50.0f);
    EXPECT_EQ(race.Transmission().MaxGearCount, 6);
    EXPECT_FLOAT_EQ(race.Transmission().Delay(), 0.3f);
    EXPECT_EQ(race.Movement().MaxSpeed, 120.0f);
    EXPECT_EQ(race.Transmission().CurrentGear(), 1);

    // Each follower got its own lane.
    auto* playerLane = race.Host().GetEngine().FindObject("PlayerLane")->GetComponent<Platform::SplinePath>();
    auto* enemyLane = race.Host().GetEngine().FindObject("EnemyLane")->GetComponent<Platform::SplinePath>();
    // Checking both followers against lanes found by name would also catch the two installers
    // handing out each other's lane.
    EXPECT_EQ(player->GetComponent<Platform::SplineFollower>()->Spline(), playerLane);
    EXPECT_EQ(enemy->GetComponent<Platform::SplineFollower>()->Spline(), enemyLane);
    EXPECT_EQ(race.Logs().Count(Platform::LogLevel::Error), 0);
}

// The first ten frames run without a race, so revolutions above zero later can be put down to the
// start. The player's distance is measured from its own start, while the enemy's bound is an
// absolute z and so depends on where the enemy lane begins.
TEST(Car, ARaceStartsBothEnginesAndCarsMoveAlongTheirLanes) {
    Race race;
    race.Step(10);
    EXPECT_EQ(race.Engine().CurrentRevolutions(), 0.0f) << "idle before the race";
    const Platform::Vector3 start = race.Player()->GetTransform()->Position();

    race.StartRace();
    race.StepSeconds(2.0f);
    EXPECT_GT(race.Engine().CurrentRevolutions(), 0.0f);
    EXPECT_GT(race.Enemy()->Engine()->CurrentRevolutions(), 0.0f);
    EXPECT_GT(race.Player()->CurrentSpeed(), 0.0f);
    EXPECT_GT(race.Player()->GetTransform()->Position().z, start.z + 1.0f);
    EXPECT_GT(race.Enemy()->GetTransform()->Position().z, 1.0f);
    EXPECT_EQ(race.Logs().Count(Platform::LogLevel::Error), 0);
}

// With nothing stored for the car, GetParameter falls back to the configuration record. It returns
// a float for every parameter, so the gear count of 6 comes back as 6.0.
TEST(Car, GetParameterWithoutAnUpgradeReturnsTheBaseValue) {
    Race race;
    Car* car = race.Player();
    EXPECT_EQ(car->GetParameter(CarParameter::MaxSpeed), 120.0f);
    EXPECT_EQ(car->GetParameter(CarParameter::GearsCount), 6.0f);
    EXPECT_EQ(car->GetParameter(CarParameter::SlowDownTime), 0.5f);
    EXPECT_EQ(car->GetParameter(CarParameter::AdditionalPerfectSpeed), 0.0f);
}

// The storage key is the record's carName, an underscore and the parameter name, so an upgrade
// belongs to the model and not to one car object. Storing doesn't clamp either: 128 is kept and
// read back although the module's top speed is 120.
TEST(Car, SetParameterStoresForTheCarModelAndLeavesTheModulesAlone) {
    Race race;
    Car* car = race.Player();
    car->SetParameter(CarParameter::MaxSpeed, 128.0f);
    // The default of -1 tells a key that was never written apart from a stored value.
    EXPECT_EQ(Platform::PlayerPrefs::GetFloat("Starter_MaxSpeed", -1.0f), 128.0f);
    EXPECT_EQ(car->GetParameter(CarParameter::MaxSpeed), 128.0f);
    EXPECT_EQ(race.Movement().MaxSpeed, 120.0f) << "only the refresh pushes values into the modules";
}

TEST(Car, WritingConfigRaisesOnConfigChangedOnceAlsoWithTheSameRecord) {
    Race race;
    Car* car = race.Player();
    std::vector<CarConfig*> seen;
    car->OnConfigChanged.Subscribe([&](CarConfig* c) { seen.push_back(c); });
    CarConfig* same = car->Config();
    // The setter doesn't compare old and new, so listeners must expect a callback even when the
    // record is unchanged.
    car->SetConfig(same);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], same);

    CarConfig* other = Platform::Resources::Load<CarConfig>("Cars/Brute");
    ASSERT_NE(other, nullptr);
    car->SetConfig(other);
    EXPECT_EQ(seen, (std::vector<CarConfig*>{same, other}));
    EXPECT_EQ(car->Config(), other);
    EXPECT_EQ(race.Engine().Acceleration, 3000.0f) << "assigning a configuration refreshes nothing";
}

// The refresh reads each stored value and fits it to its module: 5.9 gears become 5, a
// deceleration of 3.6 is cut to 2, and a delay of 0.01 is raised to 0.05. An acceleration of 3500
// is within its limit of 9000 and passes unchanged. The new values are in the modules by the time
// StartRace returns.
TEST(Car, TheRaceStartCopiesUpgradesBoughtBeforeItIntoTheModules) {
    Race race;
    Car* car = race.Player();
    car->SetParameter(CarParameter::GearsCount, 5.9f);
    car->SetParameter(CarParameter::Deceleration, 3.6f);
    car->SetParameter(CarParameter::Acceleration, 3500.0f);
    car->SetParameter(CarParameter::TransmissionDelay, 0.01f);
    race.StartRace();
    EXPECT_EQ(race.Transmission().MaxGearCount, 5) << "truncated toward zero";
    EXPECT_EQ(race.Engine().Deceleration(), 2.0f) << "clamped to maxDeceleration";
    EXPECT_EQ(race.Engine().Acceleration, 3500.0f);
    EXPECT_FLOAT_EQ(race.Transmission().Delay(), 0.05f) << "clamped to minTransmissionDelay";
    EXPECT_EQ(car->CurrentGear(), 1.0f);
}

TEST(Car, AStoredDecelerationBelowTheMinimumYieldsTheMinimum) {
    Race race;
    race.Player()->SetParameter(CarParameter::Deceleration, 0.004f);
    // Storing alone would leave the engine as it was. UpdateParameter pushes this one value
    // without a race start, and the lower clamp turns 0.004 into 0.04.
    race.Player()->UpdateParameter(CarParameter::Deceleration);
    EXPECT_FLOAT_EQ(race.Engine().Deceleration(), 0.04f);
}

TEST(Car, UpdateParameterOutsideTheEnumerationNamesCarParameter) {
    Race race;
    try {
        // A parameter added to the enumeration needs its own case in UpdateParameter, since a
        // value it doesn't know is an error and not silently ignored.
        race.Player()->UpdateParameter(static_cast<CarParameter>(9));
        FAIL() << "expected an error";
    } catch (const Platform::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "CarParameter");
    }
}

TEST(Car, CurrentGearAndEngineSpeedReadTheModules) {
    Race race;
    // The values are written straight to the modules and read back through the car, which shows
    // that the car keeps no stale copy. The gear is an int there and a float here.
    race.Transmission().SetCurrentGear(3);
    race.Engine().SetCurrentRevolutions(4200.0f);
    EXPECT_EQ(race.Player()->CurrentGear(), 3.0f);
    EXPECT_EQ(race.Player()->CurrentEngineSpeed(), 4200.0f);
}

TEST(Car, ACarWithoutConfigurationTakesTheDefaultSourceAndKeepsIt) {
    CarConfig fallback;
    fallback.carName = "Fallback";
    fallback.maxSpeed = 120;
    // The source is shared by all cars and the lambda refers to a local record. The race therefore
    // lives in an inner scope, so that it is gone before fallback is, and the source is cleared at
    // the end so that later tests don't call into a dead local.
    Car::DefaultConfigSource() = [&] { return &fallback; };
    {
        Race race(R"({"objects": [)" + SceneServices() + R"(,
            {"template": "PlayerCar", "overrides": {".": {"PlayerCar": {"carConfig": null}}}}]})");
        EXPECT_EQ(race.Player()->Config(), &fallback);
        // The record is written into the carConfig field as well, so the car holds on to it
        // instead of only passing it through.
        EXPECT_EQ(race.Player()->carConfig, &fallback);
        EXPECT_EQ(race.Movement().MaxSpeed, 120.0f);
    }
    Car::DefaultConfigSource() = nullptr;
}

// This relies on no default source being set, which is why the previous test has to clear it. The
// level still loads: the gap is logged during setup, and only asking for a parameter throws.
TEST(Car, ACarWithNoConfigurationAtAllReportsItWhenItsModulesSetUp) {
    Race race(R"({"objects": [)" + SceneServices() + R"(,
        {"template": "PlayerCar", "overrides": {".": {"PlayerCar": {"carConfig": null}}}}]})");
    // At least one, not exactly one, because more than one module may report the same gap.
    EXPECT_GE(race.Logs().Count(Platform::LogLevel::Error, "has no CarConfig"), 1);
    EXPECT_THROW(race.Player()->GetParameter(CarParameter::MaxSpeed), Platform::NullReferenceException);
}

TEST(Car, PlayerCarInstanceFindsTheSceneCarAndItsSuccessor) {
    Race race;
    EXPECT_EQ(PlayerCar::Instance(), race.Player());
    // The immediate form removes the car before the next line. Instance() must then find the new
    // car and not return a remembered pointer to the destroyed one.
    Platform::DestroyImmediate(race.Player()->GetSceneObject());
    RegisterTypes();
    Platform::SceneObject* again = Platform::Instantiate("PlayerCar");
    EXPECT_EQ(PlayerCar::Instance(), again->GetComponent<PlayerCar>());
}

// Bad configuration files, each reported with the record and field.
struct BadConfig {
    // Must match the single key in json, as it is compared with the field the error reports.
    const char* field;
    const char* json;
};

TEST(Car, ConfigurationValuesOutsideTheirEditorRangeAreDataErrorsNamingTheField) {
    RegisterTypes();
    // Each record breaks one field only, so the reported name is unambiguous. These ranges are
    // separate from the clamps applied to modules: a base deceleration of 0.85 is refused in data,
    // while a stored upgrade may take the engine up to 2.
    const BadConfig cases[] = {
        {"maxSpeed", R"({"type": "CarConfig", "fields": {"maxSpeed": 120.5}})"},
        {"gearsCount", R"({"type": "CarConfig", "fields": {"gearsCount": 0}})"},
        {"gearsCount", R"({"type": "CarConfig", "fields": {"gearsCount": 11}})"},
        {"slowDownTime", R"({"type": "CarConfig", "fields": {"slowDownTime": 0.05}})"},
        {"acceleration", R"({"type": "CarConfig", "fields": {"acceleration": 10001}})"},
        {"accelerationLimit", R"({"type": "CarConfig", "fields": {"accelerationLimit": 10}})"},
        {"deceleration", R"({"type": "CarConfig", "fields": {"deceleration": 0.85}})"},
        {"decelerationLimit", R"({"type": "CarConfig", "fields": {"decelerationLimit": 0}})"},
        {"turboMultiplier", R"({"type": "CarConfig", "fields": {"turboMultiplier": 6}})"},
        {"turboJerk", R"({"type": "CarConfig", "fields": {"turboJerk": 0}})"},
        {"rpmToAutoSwitchUp", R"({"type": "CarConfig", "fields": {"rpmToAutoSwitchUp": 9001}})"},
        {"additionalPerfectSpeed", R"({"type": "CarConfig", "fields": {"additionalPerfectSpeed": 40.5}})"},
    };
    for (const BadConfig& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            // The text is parsed from memory; the path serves as the label that the error gives
            // back through File().
            Platform::Resources::Parse(c.json, "resources/Cars/Bad.json");
            // Unlike FAIL, this doesn't return from the test, so the remaining records are still
            // tried.
            ADD_FAILURE() << "expected a data error";
        } catch (const Platform::DataLoadError& e) {
            EXPECT_EQ(e.File(), "resources/Cars/Bad.json");
            EXPECT_EQ(e.Component(), "CarConfig");
            EXPECT_EQ(e.Field(), c.field);
            // The word separates a range error from other data errors about the same field, such
            // as a wrong type.
            EXPECT_NE(std::string(e.what()).find("outside"), std::string::npos) << e.what();
        }
    }
}

TEST(Car, ANewConfigurationRecordHasItsDefaults) {
    RegisterTypes();
    auto record = Platform::Resources::Parse(R"({"type": "CarConfig", "fields": {"carName": "Plain"}})", "Plain.json");
    // The cast only borrows the pointer; record owns the object and has to outlive config.
    auto* config = dynamic_cast<CarConfig*>(record.get());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->maxSpeed, 0.0f);
    // A gear count of 0 is refused when a file states it, yet it is the default here without an
    // error. The range check thus covers values present in the data, not fields left out.
    EXPECT_EQ(config->gearsCount, 0);
    EXPECT_EQ(config->slowDownTime, 0.5f);
    EXPECT_EQ(config->deceleration, 0.4f);
    EXPECT_EQ(config->turboMultiplier, 2.0f);
    EXPECT_EQ(config->turboJerk, 10.0f);
    EXPECT_EQ(config->rpmToAutoSwitchUp, 6500);
    EXPECT_TRUE(config->useRandomRpmReact);
    EXPECT_EQ(config->minRpmToReact, 6000);
    EXPECT_EQ(config->maxRpmToReact, 9000);
    EXPECT_EQ(config->league, nullptr);
}

TEST(Car, TheGameplaySettingsRecordLoadsFromDataWithTheDefaultBands) {
    RegisterTypes();
    // Dropping the current instance forces Current() to load again. The log capture has to exist
    // before that call, or an error during loading would be missed.
    Tessel::Gameplay::GameplaySettings::SetInstance(nullptr);
    Platform::LogCapture logs;
    const Tessel::Gameplay::GameplaySettings& s = Tessel::Gameplay::GameplaySettings::Current();
    EXPECT_EQ(logs.Count(Platform::LogLevel::Error), 0) << "the data file is there";
    EXPECT_EQ(s.carEngineBase.maxRevolutions, 9000);
    EXPECT_EQ(s.carEngineBase.minBestRpmForSwitchUp, 6500);
    EXPECT_EQ(s.carEngineBase.maxBestRpmForSwitchUp, 7500);
    EXPECT_EQ(s.carTransmissionBase.minRpmToSwitchUp, 1000);
    EXPECT_FLOAT_EQ(s.carTransmissionBase.minSwitchUpMultiplier, 0.1f);
    EXPECT_FLOAT_EQ(s.carMaxValues.minTransmissionDelay, 0.05f);
    EXPECT_EQ(s.carSpeedometerColors.bestFitColor, Platform::Color::Green());
    EXPECT_FLOAT_EQ(s.carTurboValues.minChargeToExecute, 0.3f);
    // An address comparison: two records with equal values would not pass, since code using the
    // facade must see the same object as code using Current().
    EXPECT_EQ(Tessel::Utilities::SettingsFacade::_gameData(), &s) << "the settings facade reaches the same record";
}

// Built without any data file, so these are the values in force when the record can't be loaded.
TEST(Car, ANewGameplaySettingsRecordHasEveryDefault) {
    Tessel::Gameplay::GameplaySettings s;
    EXPECT_EQ(s.carEngineBase.minRevolutions, 0);
    // The good band, 4500 to 8000, encloses the best band, 6500 to 7500. Changing one edge alone
    // can break that nesting.
    EXPECT_EQ(s.carEngineBase.minGoodRpmToSwitchUp, 4500);
    EXPECT_EQ(s.carEngineBase.maxGoodRpmForSwitchUp, 8000);
    EXPECT_FLOAT_EQ(s.carTransmissionBase.driftSlowDownTime, 0.4f);
    EXPECT_EQ(s.carSpeedometerColors.nonFitColor, Platform::Color::White());
    EXPECT_EQ(s.carSpeedometerColors.goodFitColor, Platform::Color::Yellow());
    EXPECT_EQ(s.carSpeedometerColors.badFitColor, Platform::Color::Red());
    EXPECT_EQ(s.carMaxValues.maxAcceleration, 9000.0f);
    EXPECT_EQ(s.carMaxValues.maxAccelerationLimit, 1000.0f);
    EXPECT_EQ(s.carMaxValues.maxSpeed, 120.0f);
    EXPECT_EQ(s.carMaxValues.maxGear, 6.0f);
    EXPECT_EQ(s.carMaxValues.maxTransmissionDelay, 5.0f);
    // These two are the limits behind the deceleration tests above: 3.6 ends at 2 and 0.004 at
    // 0.04.
    EXPECT_EQ(s.carMaxValues.maxDeceleration, 2.0f);
    EXPECT_FLOAT_EQ(s.carMaxValues.minDeceleration, 0.04f);
    EXPECT_EQ(s.carMaxValues.minDriftSpeed, 8.0f);
    EXPECT_EQ(s.carTurboValues.maxDuration, 1.0f);
    EXPECT_EQ(s.carTurboValues.perfectChargePercent, 0.5f);
    EXPECT_EQ(s.carTurboValues.goodChargePercent, 0.25f);
    EXPECT_FLOAT_EQ(s.carTurboValues.badChargePercent, 0.1f);
}

// The first call fails to load, logs once and keeps a default record as the instance. The second
// call returns that same object, so there is no new load attempt and no second error.
TEST(Car, AMissingGameplaySettingsRecordFallsBackToDefaultsWithOneError) {
    RegisterTypes();
    Tessel::Gameplay::GameplaySettings::SetInstance(nullptr);
    // The data directory is global, so it is put back at the end. The checks in between are EXPECT
    // and not ASSERT, so a failed one still lets the restoring lines run.
    const std::string saved = Platform::Data::Directory();
    Platform::Data::SetDirectory("/nonexistent-car-test-data");
    {
        Platform::LogCapture logs;
        Tessel::Gameplay::GameplaySettings& first = Tessel::Gameplay::GameplaySettings::Current();
        Tessel::Gameplay::GameplaySettings& second = Tessel::Gameplay::GameplaySettings::Current();
        EXPECT_EQ(&first, &second);
        EXPECT_EQ(first.carEngineBase.maxRevolutions, 9000);
        EXPECT_EQ(logs.Count(Platform::LogLevel::Error, "GameplaySettings"), 1);
    }
    Platform::Data::SetDirectory(saved);
    // Without this the fallback would stay the instance, and later tests would read defaults
    // instead of the data file.
    Tessel::Gameplay::GameplaySettings::SetInstance(nullptr);
}

}  // namespace
}  // namespace CarTests

namespace CarTests {
namespace {

TEST(CarTypes, RegistrationLeavesNoMistakesAndNamesEveryCarType) {
    RegisterTypes();
    const Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
    // Each problem is reported as its own failure, so one run lists them all.
    for (const std::string& problem : reg.Check()) ADD_FAILURE() << problem;
    // Level and resource files refer to types by these strings, so renaming a registered type
    // breaks existing data even though the code still compiles.
    for (const char* name : {"Car", "PlayerCar", "EnemyCar", "CarAdditionalParameters", "CarEngine", "CarTransmission",
                             "CarTurbo", "CarAutoRun", "CarTransmissionMessages", "CarMovement", "CarSplineMovement",
                             "CarPhysicsBodyMovement", "UiMessage", "UiMessagesRoot", "CarSplineCase",
                             "PlayerCarSplineComputer", "EnemyCarSplineComputer", "PlayerSplineInstaller",
                             "EnemySplineInstaller", "CarConfig", "GameplaySettings", "CarEngineBase",
                             "CarTransmissionBase", "CarSpeedometerColors", "CarMaxValues", "CarTurboValues",
                             "FakeSuspension", "CarUpgradePreset", "CarLeague", "CarLeagues", "CarLeagueLevelUp"})
        EXPECT_NE(reg.FindType(name), nullptr) << name;
    EXPECT_NE(reg.FindEnum("CarParameter"), nullptr);
    EXPECT_NE(reg.FindEnum("MovementType"), nullptr);
    EXPECT_NE(reg.FindEnum("MathEffect"), nullptr);
    EXPECT_TRUE(reg.FindType("CarConfig")->FindField("transmissionDelay").field->hidden);
    // With no range on the field, a cost in a data file is not subject to the range errors tested
    // above.
    EXPECT_FALSE(reg.FindType("CarConfig")->FindField("carCost").field->hasRange);
}

}  // namespace
}  // namespace CarTests
