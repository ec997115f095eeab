/*
 * Keeps car upgrades, unlock flags and league progress in PlayerPrefs. Readers and writers build
 * their keys through the same helpers, so changing a key part cuts players off from what they have
 * already saved. A car's value comes from its CarConfig until one is saved under its key; after
 * that the saved number wins. League progress is two integers, a league index and a car index
 * within that league, and UpCurrentLeague moves both.
 */
#include "progression/CarProgression.h"

#include "cars/CarConfig.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/save/PlayerPrefs.h"
#include "progression/CarLeague.h"
#include "progression/CarUpgradePreset.h"

namespace Kavo::Source::Cars {

using Platform::PlayerPrefs;

namespace {
std::string Join(std::string_view a, std::string_view b) {
    std::string key;
    key.reserve(a.size() + b.size() + 1);
    key.append(a).append("_").append(b);
    return key;
}

// The switch has no default, so a number cast to the enum without a matching case reaches the
// throw rather than giving a wrong value.
float BaseValue(CarParameter parameter, const CarConfig& config) {
    switch (parameter) {
        case CarParameter::MaxSpeed: return config.maxSpeed;
        case CarParameter::Acceleration: return config.acceleration;
        case CarParameter::AccelerationLimit: return config.accelerationLimit;
        case CarParameter::Deceleration: return config.deceleration;
        case CarParameter::DecelerationLimit: return config.decelerationLimit;
        case CarParameter::TransmissionDelay: return config.transmissionDelay;
        case CarParameter::GearsCount: return static_cast<float>(config.gearsCount);
        case CarParameter::SlowDownTime: return config.slowDownTime;
        case CarParameter::AdditionalPerfectSpeed: return config.additionalPerfectSpeed;
    }
    throw Platform::ArgumentOutOfRangeException("CarParameter");
}

// The current value is the left operand: 8 with step 2 gives 10, 6, 16 or 4. Divide needs a
// non-zero step.
float Apply(MathEffect effect, float value, float step) {
    switch (effect) {
        case MathEffect::Add: return value + step;
        case MathEffect::Minus: return value - step;
        case MathEffect::Multiply: return value * step;
        case MathEffect::Divide: return value / step;
    }
    throw Platform::ArgumentOutOfRangeException("MathEffect");
}
}  // namespace

const std::string& CarProgression::GetParameterKey(CarParameter parameter) {
    switch (parameter) {
        case CarParameter::MaxSpeed: return MaxSpeed;
        case CarParameter::Acceleration: return Acceleration;
        case CarParameter::AccelerationLimit: return AccelerationLimit;
        case CarParameter::Deceleration: return Deceleration;
        case CarParameter::DecelerationLimit: return DecelerationLimit;
        case CarParameter::TransmissionDelay: return TransmissionDelay;
        case CarParameter::GearsCount: return GearsCount;
        case CarParameter::SlowDownTime: return SlowDownTime;
        case CarParameter::AdditionalPerfectSpeed: return AdditionalPerfectSpeed;
    }
    throw Platform::ArgumentOutOfRangeException("CarParameter");
}

std::string CarProgression::ValueKey(std::string_view tag, CarParameter parameter) {
    return Join(tag, GetParameterKey(parameter));
}
// Extends the value key, so a parameter's level and value sit side by side under the same car
// name.
std::string CarProgression::LevelKey(std::string_view tag, CarParameter parameter) {
    return Join(ValueKey(tag, parameter), Level);
}
std::string CarProgression::UnlockKey(std::string_view tag) { return Join(tag, IsUnlocked); }
std::string CarProgression::LeagueKey() { return Join(League, Level); }
std::string CarProgression::SubLeagueKey() { return Join(SubLeague, Level); }

// Once a value is saved, later edits to the same field in the config no longer reach this player.
float CarProgression::GetAffectedValue(CarParameter parameter, const CarConfig& config) {
    const float base = BaseValue(parameter, config);
    return PlayerPrefs::GetFloat(ValueKey(config.carName, parameter), base);
}

void CarProgression::SetAffectedValue(std::string_view tag, CarParameter parameter, float value) {
    PlayerPrefs::SetFloat(ValueKey(tag, parameter), value);
}

int CarProgression::GetParameterLevel(CarParameter parameter, const CarConfig& config) {
    return PlayerPrefs::GetInt(LevelKey(config.carName, parameter), 0);
}

void CarProgression::SetParameterLevel(std::string_view tag, CarParameter parameter, int value) {
    PlayerPrefs::SetInt(LevelKey(tag, parameter), value);
}

// Each step builds on the value already upgraded, not on the config: 100 with Multiply 1.5 becomes
// 150, then 225. Level and value are written together so that they stay in step.
void CarProgression::UpgradeValue(const CarUpgradePreset& preset, const CarConfig& config) {
    const int level = GetParameterLevel(preset.parameter, config);
    const float value = GetAffectedValue(preset.parameter, config);
    // Levels count from 0, so maxLevel 5 allows four upgrades and ends at level 4.
    if (level >= preset.maxLevel - 1) return;
    const float upgraded = Apply(preset.upgradeEffect, value, preset.upgradeStep);
    SetParameterLevel(config.carName, preset.parameter, level + 1);
    SetAffectedValue(config.carName, preset.parameter, upgraded);
}

// A missing key reads as 0, so a car is locked until SetCarUnlocked stores 1.
bool CarProgression::IsCarUnlocked(const CarConfig& config) {
    return PlayerPrefs::GetInt(UnlockKey(config.carName), 0) == 1;
}
void CarProgression::SetCarUnlocked(const CarConfig& config) { PlayerPrefs::SetInt(UnlockKey(config.carName), 1); }
void CarProgression::SetCarLocked(const CarConfig& config) { PlayerPrefs::SetInt(UnlockKey(config.carName), 0); }

// A missing key means the first league. Only the returned league is clamped: a stored 4 with 3
// leagues gives league 2, while 4 stays saved.
CarLeague* CarProgression::GetCurrentLeague() {
    const std::vector<CarLeague*>& all = CarLeagues::Instance()->all;
    if (all.empty()) {
        Platform::Log::Error("CarProgression: CarLeagues lists no leagues");
        return nullptr;
    }
    const int stored = PlayerPrefs::GetInt(LeagueKey(), 0);
    const int last = static_cast<int>(all.size()) - 1;
    if (stored < 0 || stored > last) {
        // A shortened list must not crash the game or lose the stored progress.
        const int used = stored < 0 ? 0 : last;
        Platform::Log::Error("CarProgression: stored {0} = {1} is outside the {2} configured leagues; using league {3}",
                             LeagueKey(), stored, all.size(), used);
        return all[static_cast<std::size_t>(used)];
    }
    return all[static_cast<std::size_t>(stored)];
}

// The league must be listed in CarLeagues; otherwise GetID throws before anything is written.
void CarProgression::SetCurrentLeague(const CarLeague& league) { PlayerPrefs::SetInt(LeagueKey(), league.GetID()); }

int CarProgression::GetCurrentSubLeague() { return PlayerPrefs::GetInt(SubLeagueKey(), 0); }

void CarProgression::SetCurrentSubLeague(int value) { PlayerPrefs::SetInt(SubLeagueKey(), value); }

void CarProgression::UpCurrentLeague() {
    CarLeague* league = GetCurrentLeague();
    if (!league) return;
    const std::vector<CarLeague*>& all = CarLeagues::Instance()->all;
    // Takes the raw index rather than the clamped one, so a stored 7 with 3 leagues counts as the
    // last league and is not overwritten.
    const int leagueIndex = PlayerPrefs::GetInt(LeagueKey(), 0);
    int sub = GetCurrentSubLeague() + 1;
    // In a league of 3 cars, a win at car 2 makes sub 3, past the last index 2, and moves on. The
    // cast to int comes before the subtraction, so an empty league gives -1 instead of wrapping
    // round.
    if (sub > static_cast<int>(league->configs.size()) - 1) {
        // On the last car of the last league the player stays there for good.
        if (leagueIndex >= static_cast<int>(all.size()) - 1) return;
        SetCurrentLeague(*all[static_cast<std::size_t>(league->GetID() + 1)]);
        sub = 0;
    }
    SetCurrentSubLeague(sub);
}

}  // namespace Kavo::Source::Cars
