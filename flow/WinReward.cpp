// The win reward rule of the core settings; it reads the progression database, so it lives here.
#include "flow/GameProgressionDatabase.h"
#include "runtime/CoreSettings.h"
#include "runtime/Facades.h"

namespace Tessel::Utils {

float CoreSettings::WinReward::GetRewardForCurrentLevel(int level) const {
    if (level == -1) {
        auto* db = Utilities::CommonLazyFacade::_db();
        // Without a database (run-time creation switched off) the store is still the truth.
        level = db ? db->PassedLevels.Value()
                   : Platform::SaveStore::Load<int>(Databases::GameProgressionDatabase::PassedLevelsKey, 0);
    }
    float reward = _startOffset;
    if (level <= 0) return reward;
    for (int i = 1; i <= level; ++i) {
        // The last matching chunk in array order wins, not the largest one.
        int increase = 0;
        for (const RewardChunk& chunk : _chunks)
            if (i >= chunk.fromLevelNumber) increase = chunk.rewardIncrease;
        reward += static_cast<float>(increase);
    }
    return reward;
}

}  // namespace Tessel::Utils
