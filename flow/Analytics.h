#pragma once
// The game's single point of contact with the outside analytics services: it starts the social service
// (boot scene only) and the attribution service (every scene), and reports the start and the end of
// every level to the level-event service. Boot and level scenes are told apart by a Level component.
#include <map>
#include <string>

#include "flow/DataContainer.h"
#include "flow/GameStateMachineUser.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Component.h"

namespace Tessel {

using LevelFinishedResult = Platform::LevelFinishedResult;

class Analytics : public Core::GameStateMachineUser, public Platform::AttributionListener {
public:
    static constexpr const char* CompletedLevelsCountKey = "CompletedLevelsCount";
    // Passed beside the developer key to the attribution service.
    static constexpr const char* AppId = "appID";
    // The game type every level event carries.
    static constexpr const char* GameType = "action";

    Databases::DataContainer<int> CompletedLevelsCount{CompletedLevelsCountKey, 0};
    // Game time (seconds since the application started) at which this component started.
    float _timeSinceStart = 0.0f;
    // The level id of this scene's start event; the finish event repeats it.
    std::string _levelId;

    // The scene's Level number; -1 without a Level.
    int SceneNumber() const;
    // The level number the player sees: PassedLevels + 1.
    int LevelNumber() const;
    bool IsLevelScene() const;
    bool IsBootScene() const { return !IsLevelScene(); }

    // Binds the state hooks; in the boot scene also initialises the social service (or reports an app
    // activation when it is initialised already).
    void Awake() override;
    // Starts the attribution service; in the boot scene resets CompletedLevelsCount, in a level scene
    // sends the level start event.
    void Start() override;
    // A win or a loss: sends the level finished event with the start event's level id (a win may already
    // have been counted by then) and the rounded play time.
    void OnGameFinish() override;
    void OnDestroy() override;

    // The social service finished initialising: report an activation, or log that it failed.
    static void InitCallback();
    // The social service's screens cover (false) or uncover (true) the game: pause or resume it.
    static void OnGameShown(bool isGameShown);
    // "level_7" for level 7.
    static std::string LevelId(int levelNumber);
    // Seconds between `start` and `now` rounded half to even (12.5 -> 12, 13.5 -> 14).
    static int PlayTime(float now, float start);

    void OnConversionDataSuccess(const std::map<std::string, std::string>& conversionData) override;
    void OnConversionDataFail(const std::string& error) override;
};

// Remembers when the application loaded: in the boot scene (a scene without a Level) it stores the game
// time at its creation; in a level scene it does nothing.
class PlayTimeCounter : public Platform::Component {
public:
    static inline float TimeSinceAppLoad = 0.0f;

    void Awake() override;
};

}  // namespace Tessel
