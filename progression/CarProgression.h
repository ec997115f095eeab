#pragma once
// Persistent car progress on the engine's stored preferences: per car model (by carName) the value
// and upgrade level of each parameter and the unlock flag; for the player the league and sub-league.
// Nothing is cached: every query reads the store and every change writes it at once.
#include <string>
#include <string_view>

#include "cars/CarParameter.h"

namespace Kavo::Source::Cars {

class CarConfig;
class CarLeague;
class CarUpgradePreset;

class CarProgression {
public:
    CarProgression() = delete;

    // Key words, each equal to its own name; keys are joined with "_".
    static inline const std::string Level = "Level";
    static inline const std::string MaxSpeed = "MaxSpeed";
    static inline const std::string AdditionalPerfectSpeed = "AdditionalPerfectSpeed";
    static inline const std::string Acceleration = "Acceleration";
    static inline const std::string AccelerationLimit = "AccelerationLimit";
    static inline const std::string Deceleration = "Deceleration";
    static inline const std::string DecelerationLimit = "DecelerationLimit";
    static inline const std::string TransmissionDelay = "TransmissionDelay";
    static inline const std::string SlowDownTime = "SlowDownTime";
    static inline const std::string GearsCount = "GearsCount";
    static inline const std::string IsUnlocked = "IsUnlocked";
    static inline const std::string League = "League";
    static inline const std::string SubLeague = "SubLeague";

    // The stored value of the parameter for config's car ("<carName>_<K>"), else its base value.
    // Throws ArgumentOutOfRangeException("CarParameter") outside 0..8.
    static float GetAffectedValue(CarParameter parameter, const CarConfig& config);
    // Stores the value under "<tag>_<K>" (tag is a car name).
    static void SetAffectedValue(std::string_view tag, CarParameter parameter, float value);
    // The key word K of the parameter. Throws ArgumentOutOfRangeException("CarParameter") outside 0..8.
    static const std::string& GetParameterKey(CarParameter parameter);
    // Upgrades bought ("<carName>_<K>_Level"), 0 when missing.
    static int GetParameterLevel(CarParameter parameter, const CarConfig& config);
    static void SetParameterLevel(std::string_view tag, CarParameter parameter, int value);
    // Buys one level of preset.parameter for the car: applies the effect once and stores value and
    // level; nothing once maxLevel - 1 levels are bought. Money is the caller's business.
    static void UpgradeValue(const CarUpgradePreset& preset, const CarConfig& config);

    // "<carName>_IsUnlocked" holds exactly 1.
    static bool IsCarUnlocked(const CarConfig& config);
    static bool IsCarLocked(const CarConfig& config) { return !IsCarUnlocked(config); }
    static void SetCarUnlocked(const CarConfig& config);
    static void SetCarLocked(const CarConfig& config);

    // The league at the stored League_Level in the scene's CarLeagues. An index outside the list
    // logs an error and gives the nearest league; null when there are no leagues.
    static CarLeague* GetCurrentLeague();
    // Stores league.GetID() as League_Level.
    static void SetCurrentLeague(const CarLeague& league);
    // The stored SubLeague_Level (0 when missing).
    static int GetCurrentSubLeague();
    static void SetCurrentSubLeague(int value);
    // After a won race: the next opponent of the league, else the first of the next league; on the
    // last car of the last league nothing changes.
    static void UpCurrentLeague();

    // Stored keys, for tools and tests.
    static std::string ValueKey(std::string_view tag, CarParameter parameter);
    static std::string LevelKey(std::string_view tag, CarParameter parameter);
    static std::string UnlockKey(std::string_view tag);
    static std::string LeagueKey();
    static std::string SubLeagueKey();
};

}  // namespace Kavo::Source::Cars
