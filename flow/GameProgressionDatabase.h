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

    // Counters never go below 0: a hand-edited negative value reads as 0 with a warning naming the key.
    // Written only by the progress reset.
    DataContainer<int> Reloads{ReloadsKey, 0};
    // Levels won since the application started.
    DataContainer<int> CompletedLevelsPerSession{CompletedLevelsPerSessionKey, 0};
    // Levels won so far; the level the player is on is PassedLevels + 1.
    DataContainer<int> PassedLevels{PassedLevelsKey, 0};
    // Currency units; the first read loads the stored int "Money" (0 when missing; a negative stored
    // amount reads as 0 with a warning). A float counts whole units exactly only up to 2^24, so the
    // amount itself is kept exact beside it: AddMoney changes it by a delta without losing a unit, and
    // the stored int is the exact amount rounded. Writing Money directly still works (that value is
    // then taken as the amount).
    Common::TrackableValue<float> Money;
    // The exact amount behind Money.
    double ExactMoney();
    // Money += delta, exactly; saved as every change of Money is.
    void AddMoney(double delta);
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
    float LoadMoney();

    Platform::SubscriptionId _moneySubscription = 0;
    double _exactMoney = 0;
};

}  // namespace Tessel::Databases
