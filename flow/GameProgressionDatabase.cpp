#include "flow/GameProgressionDatabase.h"

#include <cmath>
#include <limits>

#include "flow/Level.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveStore.h"
#include "runtime/LazySugar.h"

namespace Tessel::Databases {

GameProgressionDatabase::GameProgressionDatabase() : Money(0.0f, [this] { return LoadMoney(); }) {
    Reloads.AtLeast(0);
    CompletedLevelsPerSession.AtLeast(0);
    PassedLevels.AtLeast(0);
}

float GameProgressionDatabase::LoadMoney() {
    const int stored = Platform::PlayerPrefs::GetInt(MoneyKey);
    if (stored < 0)
        Platform::Log::Warning("Saved \"{0}\" is {1}, below 0, which the game never stores; it reads as 0", MoneyKey, stored);
    _exactMoney = stored < 0 ? 0.0 : static_cast<double>(stored);
    return static_cast<float>(_exactMoney);
}

double GameProgressionDatabase::ExactMoney() {
    // The float is what game code wrote last; the exact amount stands behind it while they agree.
    const float money = Money.Value();
    if (static_cast<float>(_exactMoney) != money) _exactMoney = static_cast<double>(money);
    return _exactMoney;
}

void GameProgressionDatabase::AddMoney(double delta) {
    const double amount = ExactMoney() + delta;
    const float before = Money.Value();
    _exactMoney = amount;
    Money.SetValue(static_cast<float>(amount));
    // Past 2^24 a small change may leave the float as it was: no Changed, but the exact amount moved.
    if (static_cast<float>(amount) == before && _moneySubscription != 0) SaveMoney(before);
}

void GameProgressionDatabase::SaveMoney(float /*val*/) {
    const float money = Money.Value();
    if (!std::isfinite(money)) {
        // Rounding would store 0 or a saturated value in place of the player's real money.
        Platform::Log::Error("Money {0} is not a finite number; the stored \"{1}\" is kept", money, MoneyKey);
        return;
    }
    double exact = std::nearbyint(ExactMoney());  // half to even, as DMath::Round
    constexpr double kMost = std::numeric_limits<int>::max();
    if (exact < 0 || exact > kMost) {
        // Below 0 no rule of the game goes; above, the stored int cannot hold it.
        Platform::Log::Warning("Money {0} is outside what a save holds (0 to {1}); storing {2}", exact, kMost,
                               exact < 0 ? 0.0 : kMost);
        exact = exact < 0 ? 0.0 : kMost;
    }
    Platform::PlayerPrefs::SetInt(MoneyKey, static_cast<int>(exact));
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
