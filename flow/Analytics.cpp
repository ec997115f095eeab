/*
 * Reports the game's progress to the social, attribution and level event services. Outside level
 * scenes Awake brings up the social service; Start then notes the time, starts attribution and
 * announces the level, and OnGameFinish closes that level with its result and play time. The level
 * id and start time saved in Start link the two events. A small counter at the end notes when the
 * app was loaded.
 */
#include "flow/Analytics.h"

#include <fmt/format.h>

#include "flow/GameProgressionDatabase.h"
#include "flow/Level.h"
#include "kit/utilities/DMath.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/save/SaveStore.h"
#include "runtime/Facades.h"

namespace Tessel {
namespace {

Gameplay::Level* SceneLevel() { return Utilities::CommonGameplayFacade::_level(); }

// The live database wins over the save, which is read only when there is no database; with
// neither, the count is 0.
int PassedLevelsNow() {
    if (auto* db = Utilities::CommonLazyFacade::_db()) return db->PassedLevels.Value();
    return Platform::SaveStore::Load<int>(Databases::GameProgressionDatabase::PassedLevelsKey, 0);
}

}  // namespace

int Analytics::SceneNumber() const {
    Gameplay::Level* level = SceneLevel();
    return level ? level->SceneNumber() : -1;
}

// The level being played is the one after those passed: 4 passed means level 5. The number moves
// on once a win is counted.
int Analytics::LevelNumber() const { return PassedLevelsNow() + 1; }

bool Analytics::IsLevelScene() const { return SceneLevel() != nullptr; }

void Analytics::Awake() {
    // Has to stay ahead of the early return, so the base class is set up in level scenes too.
    GameStateMachineUser::Awake();
    if (IsLevelScene()) return;
    Platform::SocialService& social = Platform::AnalyticsServices::Social();
    if (social.IsInitialized()) social.ActivateApp();
    else social.Init(&Analytics::InitCallback, &Analytics::OnGameShown);
}

void Analytics::Start() {
    _timeSinceStart = Platform::Time::TimeSeconds();
    Platform::AttributionService& attribution = Platform::AnalyticsServices::Attribution();
    // The key goes to the service and nowhere else.
    attribution.InitSdk(Platform::AttributionSettings::DeveloperKey().value_or(std::string()), AppId, this);
    attribution.StartSdk();
    // The boot scene sends no start event and resets the completed count.
    if (IsBootScene()) {
        CompletedLevelsCount.SetValue(0);
        return;
    }
    _levelId = LevelId(LevelNumber());
    Platform::AnalyticsServices::LevelEvents().RaiseLevelStartEvent(_levelId, true, "", GameType);
}

void Analytics::OnGameFinish() {
    Core::GameStateMachine* machine = StateMachine();
    // Anything but a recorded win is sent as a loss, including a missing state machine.
    const bool won = machine && machine->Was<Core::WinState>();
    const int playTime = PlayTime(Platform::Time::TimeSeconds(), _timeSinceStart);
    // Whether the database counted the win before this hook ran depends on binding order; the start
    // event's id names the level that was played either way.
    const std::string levelId = _levelId.empty() ? LevelId(LevelNumber()) : _levelId;
    Platform::AnalyticsServices::LevelEvents().RaiseLevelFinishedEvent(
        levelId, won ? LevelFinishedResult::win : LevelFinishedResult::lose, playTime, "", "", GameType);
}

// Start gave the service this object as its listener, so it must be withdrawn before the pointer
// goes stale.
void Analytics::OnDestroy() { Platform::AnalyticsServices::Attribution().ForgetListener(this); }

void Analytics::InitCallback() {
    Platform::SocialService& social = Platform::AnalyticsServices::Social();
    if (social.IsInitialized()) social.ActivateApp();
    else Platform::Log::Info("Failed to Initialize the social SDK");
}

// Hiding the game freezes time. Showing it again sets the scale to 1, whatever it was before.
void Analytics::OnGameShown(bool isGameShown) { Platform::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

std::string Analytics::LevelId(int levelNumber) { return fmt::format("level_{0}", levelNumber); }

int Analytics::PlayTime(float now, float start) { return Utilities::DMath::Round(now - start); }

void Analytics::OnConversionDataSuccess(const std::map<std::string, std::string>& conversionData) {
    const auto status = conversionData.find("af_status");
    Platform::Log::Info("Attribution data received ({0} values, status {1})", conversionData.size(),
                        status == conversionData.end() ? std::string("unknown") : status->second);
}

void Analytics::OnConversionDataFail(const std::string& error) {
    Platform::Log::Info("Attribution data unavailable: {0}", error);
}

void PlayTimeCounter::Awake() {
    // Set only where there is no level, so entering a level keeps the earlier reading.
    if (!Utilities::CommonGameplayFacade::_level()) TimeSinceAppLoad = Platform::Time::TimeSeconds();
}

}  // namespace Tessel
