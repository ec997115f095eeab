#include "flow/GameProgressionDatabase.h"

#include <cmath>

#include "flow/Level.h"
#include "kit/utilities/DMath.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveStore.h"
#include "runtime/LazySugar.h"

namespace Tessel::Databases {

GameProgressionDatabase::GameProgressionDatabase()
    : Money(0.0f, [] { return static_cast<float>(Platform::PlayerPrefs::GetInt(MoneyKey)); }) {}

void GameProgressionDatabase::SaveMoney(float /*val*/) {
    const float money = Money.Value();
    if (!std::isfinite(money)) {
        // Rounding would store 0 or a saturated value in place of the player's real money.
        Platform::Log::Error("Money {0} is not a finite number; the stored \"{1}\" is kept", money, MoneyKey);
        return;
    }
    Platform::PlayerPrefs::SetInt(MoneyKey, Utilities::DMath::Round(money));
}

void GameProgressionDatabase::ResetLevelsPerSession() {
    if (auto* db = Utilities::LazySugar::FindLazy<GameProgressionDatabase>()) {
        db->CompletedLevelsPerSession.SetValue(0);
        return;
    }
    // No database in the scene and none may be created: the store is the truth, reset it there.
    Platform::SaveStore::Save<int>(CompletedLevelsPerSessionKey, 0);
}

void GameProgressionDatabase::Clear() {
    Platform::SaveStore::Save<int>(ReloadsKey, 0);
    Platform::SaveStore::Save<int>(CompletedLevelsPerSessionKey, 0);
    Platform::SaveStore::Save<int>(PassedLevelsKey, 0);
    Platform::SaveStore::Save<int>(LastSceneNumberKey, 1);
    Platform::PlayerPrefs::SetInt(MoneyKey, ClearedMoney);
}

void GameProgressionDatabase::OnEnable() {
    if (_moneySubscription == 0) _moneySubscription = Money.Changed.Subscribe([this](float v) { SaveMoney(v); });
}

void GameProgressionDatabase::OnDisable() {
    Money.Changed.Unsubscribe(_moneySubscription);
    _moneySubscription = 0;
}

void GameProgressionDatabase::Start() {
    if (auto* level = Platform::FindObjectOfType<Gameplay::Level>()) LastSceneNumber.SetValue(level->SceneNumber());
}

void GameProgressionDatabase::OnApplicationQuit() { SaveMoney(Money.Value()); }

void GameProgressionDatabase::OnGameWin() {
    CompletedLevelsPerSession.SetValue(CompletedLevelsPerSession.Value() + 1);
    PassedLevels.SetValue(PassedLevels.Value() + 1);
}

}  // namespace Tessel::Databases
