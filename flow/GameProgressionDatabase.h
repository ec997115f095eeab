#pragma once
// The player's money and level progress. Level counters live in the save store (read and written
// through at every access), money in the stored preferences (read once per scene, written at every
// change and at quit).
#include "flow/DataContainer.h"
#include "flow/GameStateMachineUser.h"
#include "flow/TrackableValue.h"
#include "platform/engine/Event.h"

namespace Tessel::Databases {

class GameProgressionDatabase : public Core::GameStateMachineUser {
public:
    // Save-store keys (int values) and the preference key of the money.
    static constexpr const char* ReloadsKey = "ReloadsCount";
    static constexpr const char* CompletedLevelsPerSessionKey = "CompletedLevelsPerSession";
    static constexpr const char* PassedLevelsKey = "PassedLevels";
    static constexpr const char* LastSceneNumberKey = "LastSceneNumber";
    static constexpr const char* MoneyKey = "Money";
    // Money after a progress reset.
    static constexpr int ClearedMoney = 5000;

    // Written only by the progress reset.
    DataContainer<int> Reloads{ReloadsKey, 0};
    // Levels won since the application started.
    DataContainer<int> CompletedLevelsPerSession{CompletedLevelsPerSessionKey, 0};
    // Levels won so far; the level the player is on is PassedLevels + 1.
    DataContainer<int> PassedLevels{PassedLevelsKey, 0};
    // Currency units; the first read loads the stored int "Money" (0 when missing).
    Common::TrackableValue<float> Money;
    // Scene number of the level scene started last (default 1).
    DataContainer<int> LastSceneNumber{LastSceneNumberKey, 1};

    GameProgressionDatabase();

    // Stores Money.Value() rounded half to even as the int "Money"; `val` is not used. A value that is
    // not a number is refused with an error log, keeping the stored money.
    void SaveMoney(float val);

    // Finds (or creates) the scene's database and sets CompletedLevelsPerSession to 0. Once per launch.
    static void ResetLevelsPerSession();
    // Development progress reset: level counters to their start, money to 5000. Objects already in
    // memory are not touched.
    static void Clear();

    // Money changes are saved while the database is enabled.
    void OnEnable() override;
    void OnDisable() override;
    // In a level scene, remembers its scene number as LastSceneNumber.
    void Start() override;
    void OnApplicationQuit() override;
    // A won level: CompletedLevelsPerSession += 1, then PassedLevels += 1, each written through.
    void OnGameWin() override;

private:
    Platform::SubscriptionId _moneySubscription = 0;
};

}  // namespace Tessel::Databases
