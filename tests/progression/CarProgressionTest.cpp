// Car progress on the stored preferences: keys, upgrades, unlocks, and the league advance after wins.
#include "progression/CarProgression.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cars/CarConfig.h"
#include "cars/CarTypes.h"
#include "flow/FlowTypes.h"
#include "flow/GameStateMachine.h"
#include "platform/data/Resources.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveDatabase.h"
#include "progression/CarLeague.h"
#include "progression/CarLeagueLevelUp.h"
#include "progression/CarUpgradePreset.h"
#include "progression/ProgressionTypes.h"
#include "runtime/Refs.h"
#include "runtime/RuntimeTypes.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Kavo::Source::Cars;
using Platform::PlayerPrefs;

// The config is returned by owning pointer, so its address stays fixed while leagues and tests
// refer to it by raw pointer. Later tests lean on these numbers: a top speed of 80 is what an
// upgrade that never applies must leave, and 5 gears plus one step of 1 must give 6.
std::unique_ptr<CarConfig> MakeConfig(std::string name) {
    auto owned = std::make_unique<CarConfig>();
    CarConfig& c = *owned;
    c.carName = std::move(name);
    c.maxSpeed = 80;
    c.acceleration = 3000;
    c.accelerationLimit = 40;
    c.deceleration = 0.6f;
    c.decelerationLimit = 0.5f;
    c.transmissionDelay = 0.3f;
    c.gearsCount = 5;
    c.slowDownTime = 0.6f;
    c.additionalPerfectSpeed = 7;
    return owned;
}

// Members are built in declaration order and destroyed in reverse, so the save database exists
// before the host and outlives it. The leagues hold raw pointers into cars_, which is declared
// before them and therefore goes after them.
class Progression : public ::testing::Test {
protected:
    // This runs before every test, after the members are built, and registers into one global
    // registry, so the register calls must tolerate being repeated within a process. Refs is also
    // reached through static calls and would otherwise carry references over from an earlier test.
    void SetUp() override {
        Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
        Kavo::Global::RegisterRuntimeTypes(reg);
        Tessel::Core::RegisterFlowTypes(reg);
        RegisterCarTypes(reg);
        RegisterProgressionTypes(reg);
        ::Source::Code::References::Refs::Reset();
    }
    // TearDown runs before the fixture's members are destroyed, so Refs is reset while the host
    // and the leagues still exist.
    void TearDown() override { ::Source::Code::References::Refs::Reset(); }

    // Two leagues of 3 and 2 cars on the scene's CarLeagues.
    CarLeagues& MakeLeagues() {
        // The vector may reallocate while it grows, but only the owning pointers move. The raw
        // pointers taken below stay valid for as long as cars_ keeps its elements.
        for (int i = 0; i < 5; ++i) cars_.push_back(MakeConfig("Car" + std::to_string(i)));
        first_.configs = {cars_[0].get(), cars_[1].get(), cars_[2].get()};
        second_.configs = {cars_[3].get(), cars_[4].get()};
        CarLeagues* leagues = host_.CreateObject("Leagues")->AddComponent<CarLeagues>();
        // The order matters: a league's ID is its position in this list, so first_ is 0 and
        // second_ is 1. CarProgression is never handed this component, so tests about leagues must
        // call MakeLeagues before asking for the current one.
        leagues->all = {&first_, &second_};
        return *leagues;
    }
    // Reads the raw preferences rather than going through CarProgression, so a test sees what was
    // really stored and not a corrected index. The default of -1 tells a key that was never
    // written from a stored 0.
    std::pair<int, int> Stored() const { return {PlayerPrefs::GetInt("League_Level", -1), PlayerPrefs::GetInt("SubLeague_Level", -1)}; }

    Platform::ScopedSaveDatabase save_;
    Platform::Testing::TestHost host_;
    std::vector<std::unique_ptr<CarConfig>> cars_;
    CarLeague first_;
    CarLeague second_;
};

// Progress is saved under these strings, so changing one would make existing saves read as if
// nothing had been stored. The literals are spelled out here so that such a change fails a test.
TEST_F(Progression, KeyWordsEqualTheirNames) {
    EXPECT_EQ(CarProgression::Level, "Level");
    EXPECT_EQ(CarProgression::IsUnlocked, "IsUnlocked");
    EXPECT_EQ(CarProgression::League, "League");
    EXPECT_EQ(CarProgression::SubLeague, "SubLeague");
    const std::pair<CarParameter, const char*> keys[] = {
        {CarParameter::MaxSpeed, "MaxSpeed"},
        {CarParameter::Acceleration, "Acceleration"},
        {CarParameter::AccelerationLimit, "AccelerationLimit"},
        {CarParameter::Deceleration, "Deceleration"},
        {CarParameter::DecelerationLimit, "DecelerationLimit"},
        {CarParameter::TransmissionDelay, "TransmissionDelay"},
        {CarParameter::GearsCount, "GearsCount"},
        {CarParameter::SlowDownTime, "SlowDownTime"},
        {CarParameter::AdditionalPerfectSpeed, "AdditionalPerfectSpeed"},
    };
    for (const auto& [parameter, key] : keys) EXPECT_EQ(CarProgression::GetParameterKey(parameter), key);
    // The car name is the prefix of each per-car key, so renaming a car detaches it from its saved
    // upgrades and unlock. The two league keys have no prefix because the league position is
    // shared by the whole game.
    EXPECT_EQ(CarProgression::ValueKey("Mustang", CarParameter::MaxSpeed), "Mustang_MaxSpeed");
    EXPECT_EQ(CarProgression::LevelKey("Mustang", CarParameter::GearsCount), "Mustang_GearsCount_Level");
    EXPECT_EQ(CarProgression::UnlockKey("Mustang"), "Mustang_IsUnlocked");
    EXPECT_EQ(CarProgression::LeagueKey(), "League_Level");
    EXPECT_EQ(CarProgression::SubLeagueKey(), "SubLeague_Level");
}

// With nothing stored, each value falls back to the config's own field, including the whole-number
// ones, which come back as floats. No arithmetic is involved, so exact comparison holds even for
// 0.6f and 0.3f.
TEST_F(Progression, AFreshInstallReadsBaseValuesLevelZeroLockedAndTheFirstOpponent) {
    CarLeagues& leagues = MakeLeagues();
    const CarConfig& car = *cars_[0];
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::MaxSpeed, car), 80.0f);
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::Acceleration, car), 3000.0f);
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::AccelerationLimit, car), 40.0f);
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::Deceleration, car), 0.6f);
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::DecelerationLimit, car), 0.5f);
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::TransmissionDelay, car), 0.3f);
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::GearsCount, car), 5.0f);
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::SlowDownTime, car), 0.6f);
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::AdditionalPerfectSpeed, car), 7.0f);
    // The nine parameters are numbered 0 to 8 without gaps, so casting the counter reaches each of
    // them. A tenth parameter would need this bound raised, along with the 9 used as an invalid
    // value in the next test.
    for (int p = 0; p <= 8; ++p) EXPECT_EQ(CarProgression::GetParameterLevel(static_cast<CarParameter>(p), car), 0);
    EXPECT_TRUE(CarProgression::IsCarLocked(car));
    EXPECT_FALSE(CarProgression::IsCarUnlocked(car));
    EXPECT_EQ(CarProgression::GetCurrentLeague(), leagues.all[0]);
    EXPECT_EQ(CarProgression::GetCurrentSubLeague(), 0);
    EXPECT_EQ(CarProgression::GetCurrentLeague()->GetConfigBySubLeagueLevel(), cars_[0].get());
}

TEST_F(Progression, ParametersOutsideTheEnumerationNameCarParameter) {
    auto carOwned = MakeConfig("Car");
    const CarConfig& car = *carOwned;
    const auto bad = static_cast<CarParameter>(9);
    // The exception is caught by hand because its parameter name has to be checked as well as its
    // type. FAIL() returns from the test, so if this call does not throw, the second half is not
    // run.
    try {
        CarProgression::GetAffectedValue(bad, car);
        FAIL() << "expected an error";
    } catch (const Platform::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "CarParameter");
    }
    try {
        CarProgression::GetParameterKey(static_cast<CarParameter>(-1));
        FAIL() << "expected an error";
    } catch (const Platform::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "CarParameter");
    }
}

TEST_F(Progression, UpgradesBelongToTheCarNameAndAreStoredAtOnce) {
    auto aOwned = MakeConfig("Shared");
    CarConfig& a = *aOwned;
    auto sameNameOwned = MakeConfig("Shared");
    CarConfig& sameName = *sameNameOwned;
    // The second config gets a different base speed, 60 against 80, so reading 100 for both shows
    // that the stored value replaces the base and is not combined with it.
    sameName.maxSpeed = 60;
    CarProgression::SetAffectedValue("Shared", CarParameter::MaxSpeed, 100.0f);
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::MaxSpeed, a), 100.0f);
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::MaxSpeed, sameName), 100.0f)
        << "an opponent with the same car name drives with the upgraded value";
    // The preference is read straight after the setter with no save call in between, so the setter
    // itself must write it.
    EXPECT_EQ(PlayerPrefs::GetFloat("Shared_MaxSpeed"), 100.0f);
    CarProgression::SetParameterLevel("Shared", CarParameter::MaxSpeed, 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Shared_MaxSpeed_Level"), 3);
    EXPECT_EQ(CarProgression::GetParameterLevel(CarParameter::MaxSpeed, a), 3);
}

// Levels count from 0 and an upgrade applies only while the next level stays below maxLevel. With
// maxLevel 5 the reachable levels are 0 to 4: four calls take 10 to 12, 14, 16 and 18, and the
// fifth is refused at level 4, leaving both value and level alone.
TEST_F(Progression, FourAddUpgradesOfTwoOnTenGiveTwelveToEighteenAndAFifthChangesNothing) {
    auto carOwned = MakeConfig("Adder");
    CarConfig& car = *carOwned;
    car.accelerationLimit = 10;
    CarUpgradePreset preset;
    preset.parameter = CarParameter::AccelerationLimit;
    preset.upgradeEffect = MathEffect::Add;
    preset.maxLevel = 5;
    preset.upgradeStep = 2;
    const float expected[] = {12, 14, 16, 18};
    for (int i = 0; i < 4; ++i) {
        CarProgression::UpgradeValue(preset, car);
        EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::AccelerationLimit, car), expected[i]);
        EXPECT_EQ(CarProgression::GetParameterLevel(CarParameter::AccelerationLimit, car), i + 1);
    }
    CarProgression::UpgradeValue(preset, car);
    EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::AccelerationLimit, car), 18.0f);
    EXPECT_EQ(CarProgression::GetParameterLevel(CarParameter::AccelerationLimit, car), 4);
}

TEST_F(Progression, EachEffectAppliesOncePerLevelInSinglePrecision) {
    struct Case {
        MathEffect effect;
        float step;
        float afterTwo;
    };
    const Case cases[] = {
        {MathEffect::Add, 1.5f, 13.0f},
        {MathEffect::Minus, 1.5f, 7.0f},
        {MathEffect::Multiply, 1.1f, 10.0f * 1.1f * 1.1f},
        {MathEffect::Divide, 2.0f, 2.5f},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Preferences persist between the cases of one test, so each case needs its own car name.
        // Under a shared name the second case would start from the stored 13 instead of 10.
        auto carOwned = MakeConfig("Effect" + std::to_string(n++));
    CarConfig& car = *carOwned;
        car.maxSpeed = 10;
        CarUpgradePreset preset;
        preset.parameter = CarParameter::MaxSpeed;
        preset.upgradeEffect = c.effect;
        preset.maxLevel = 10;
        preset.upgradeStep = c.step;
        CarProgression::UpgradeValue(preset, car);
        CarProgression::UpgradeValue(preset, car);
        EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::MaxSpeed, car), c.afterTwo) << static_cast<int>(c.effect);
    }
}

// The highest level is maxLevel - 1, so a maxLevel of 1 already means that level 0 is the end.
// Zero and negative limits must behave the same way and not be taken as unlimited.
TEST_F(Progression, WithOneLevelOrLessNoUpgradeIsEverApplied) {
    for (int maxLevel : {1, 0, -3}) {
        auto carOwned = MakeConfig("Capped" + std::to_string(maxLevel));
    CarConfig& car = *carOwned;
        CarUpgradePreset preset;
        preset.parameter = CarParameter::MaxSpeed;
        preset.maxLevel = maxLevel;
        preset.upgradeStep = 5;
        CarProgression::UpgradeValue(preset, car);
        EXPECT_EQ(CarProgression::GetAffectedValue(CarParameter::MaxSpeed, car), 80.0f);
        EXPECT_EQ(CarProgression::GetParameterLevel(CarParameter::MaxSpeed, car), 0);
        // Reading the value alone could not tell a skipped upgrade from one that wrote 80 again.
        // The missing key proves that nothing was written.
        EXPECT_FALSE(PlayerPrefs::HasKey("Capped" + std::to_string(maxLevel) + "_MaxSpeed"));
    }
}

// The preset leaves upgradeEffect at its default, and the result of 5 + 1 = 6 relies on that
// default being Add. The fallback of -1 would show up if the count were not stored as a float
// under this key.
TEST_F(Progression, GearsCountIsStoredAsAFloat) {
    auto carOwned = MakeConfig("Gears");
    CarConfig& car = *carOwned;
    CarUpgradePreset preset;
    preset.parameter = CarParameter::GearsCount;
    preset.maxLevel = 3;
    preset.upgradeStep = 1;
    CarProgression::UpgradeValue(preset, car);
    EXPECT_EQ(PlayerPrefs::GetFloat("Gears_GearsCount", -1.0f), 6.0f);
}

TEST_F(Progression, OnlyAStoredOneMeansUnlocked) {
    auto carOwned = MakeConfig("Locker");
    CarConfig& car = *carOwned;
    CarProgression::SetCarUnlocked(car);
    EXPECT_EQ(PlayerPrefs::GetInt("Locker_IsUnlocked"), 1);
    EXPECT_TRUE(CarProgression::IsCarUnlocked(car));
    // Written directly because SetCarUnlocked stores only 1. The check compares with exactly 1, so
    // a nonzero test in its place would wrongly unlock this car.
    PlayerPrefs::SetInt("Locker_IsUnlocked", 2);
    EXPECT_TRUE(CarProgression::IsCarLocked(car));
    // Unlocking again first means the lock has a 1 to overwrite. The -1 default below then shows
    // that locking stores a 0 and does not delete the key.
    CarProgression::SetCarUnlocked(car);
    CarProgression::SetCarLocked(car);
    EXPECT_EQ(PlayerPrefs::GetInt("Locker_IsUnlocked", -1), 0);
    EXPECT_TRUE(CarProgression::IsCarLocked(car));
}

TEST_F(Progression, WinsWalkLeaguesOfThreeAndTwoCarsAndStopOnTheLastCar) {
    MakeLeagues();
    std::vector<std::pair<int, int>> seen{{CarProgression::GetCurrentLeague()->GetID(), CarProgression::GetCurrentSubLeague()}};
    for (int win = 0; win < 5; ++win) {
        CarProgression::UpCurrentLeague();
        seen.push_back({CarProgression::GetCurrentLeague()->GetID(), CarProgression::GetCurrentSubLeague()});
    }
    // Each pair is league ID and car index, the first one taken before any win. The index rises to
    // the league's last car, the next win moves to the following league at index 0, and the fifth
    // win finds no further car and stays on {1, 1}.
    const std::vector<std::pair<int, int>> expected{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 1}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Stored(), (std::pair<int, int>{1, 1}));
    EXPECT_EQ(CarProgression::GetCurrentLeague()->GetConfigBySubLeagueLevel(), cars_[4].get());
}

// The machine and the hook are both in place before the first push, so the hook can observe each
// state. The test never calls UpCurrentLeague, so the step from 0 to 1 has to come from the pushed
// win state.
TEST_F(Progression, AWinStateAdvancesTheLeagueThroughTheLevelUpHook) {
    MakeLeagues();
    auto* machine = host_.CreateObject("Machine")->AddComponent<Tessel::Core::GameStateMachine>();
    host_.CreateObject("LevelUp")->AddComponent<CarLeagueLevelUp>();
    machine->Push<Tessel::Core::RunningState>();
    machine->Push<Tessel::Core::LoseState>();
    EXPECT_EQ(CarProgression::GetCurrentSubLeague(), 0) << "a lost race changes nothing";
    machine->Push<Tessel::Core::RunningState>();
    machine->Push<Tessel::Core::WinState>();
    EXPECT_EQ(CarProgression::GetCurrentSubLeague(), 1);
}

// GetID looks the league up in the scene's list, so it works only for leagues placed there. One
// that is absent throws and does not yield -1 or another index that a caller might go on to use.
TEST_F(Progression, GetIdOfALeagueOutsideTheListIsANullReference) {
    MakeLeagues();
    CarLeague stranger;
    EXPECT_THROW(stranger.GetID(), Platform::NullReferenceException);
    EXPECT_EQ(second_.GetID(), 1);
}

// Out-of-range indices are clamped on reading but left as they are in storage. League 7 of two
// reads as index 1, which is second_, and car 9 of its two reads as index 1, which is cars_[4].
TEST_F(Progression, StoredIndicesPastShortenedListsAreLoggedAndKept) {
    MakeLeagues();
    PlayerPrefs::SetInt("League_Level", 7);
    PlayerPrefs::SetInt("SubLeague_Level", 9);
    Platform::LogCapture logs;
    EXPECT_EQ(CarProgression::GetCurrentLeague(), &second_);
    EXPECT_EQ(second_.GetConfigBySubLeagueLevel(), cars_[4].get());
    // The counts are taken before UpCurrentLeague, so they cover just the two reads above, each of
    // which reports its own key once.
    EXPECT_EQ(logs.Count(Platform::LogLevel::Error, "League_Level = 7"), 1);
    EXPECT_EQ(logs.Count(Platform::LogLevel::Error, "SubLeague_Level = 9"), 1);
    CarProgression::UpCurrentLeague();
    EXPECT_EQ(Stored(), (std::pair<int, int>{7, 9})) << "nothing advances past the last league, nothing is lost";
}

TEST_F(Progression, RandomConfigsComeFromTheLeague) {
    MakeLeagues();
    // The draw is random, so the loop repeats it to make a pick from outside the league likely to
    // show. It checks membership only and says nothing about how evenly the cars come up.
    for (int i = 0; i < 50; ++i) {
        CarConfig* c = second_.GetRandomConfig();
        EXPECT_TRUE(c == cars_[3].get() || c == cars_[4].get());
    }
    // This league is in no list either, yet both getters return null instead of throwing as GetID
    // does. Callers have to handle a null config.
    CarLeague empty;
    EXPECT_EQ(empty.GetRandomConfig(), nullptr);
    EXPECT_EQ(empty.GetConfigBySubLeagueLevel(), nullptr);
}

TEST_F(Progression, LeaguesAndPresetsLoadFromData) {
    for (const char* path : {"Leagues/Rookie", "Leagues/Pro"}) {
        SCOPED_TRACE(path);
        auto* league = Platform::Resources::Load<CarLeague>(path);
        // These are fatal assertions because the lines after them dereference the pointer. A
        // failure ends the whole test, and the trace above tells which league path it happened on.
        ASSERT_NE(league, nullptr);
        ASSERT_FALSE(league->configs.empty());
        for (const CarConfig* config : league->configs) {
            ASSERT_NE(config, nullptr);
            EXPECT_FALSE(config->carName.empty());
        }
    }
    auto* preset = Platform::Resources::Load<CarUpgradePreset>("Upgrades/MaxSpeed");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->parameter, CarParameter::MaxSpeed);
    // Two is the smallest maxLevel that permits any upgrade, since the highest level is one less.
    // A preset with 1 would load but never have an effect.
    EXPECT_GE(preset->maxLevel, 2);
}

}  // namespace
