// The win reward rule of the core settings; it reads the progression database, so it lives here.
#include <algorithm>
#include <numeric>
#include <vector>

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
    // The chunk that applies at level i is the last one in array order whose fromLevelNumber <= i; walking
    // the chunks by threshold keeps that one at hand, so each level costs one addition.
    std::vector<std::size_t> byThreshold(_chunks.size());
    std::iota(byThreshold.begin(), byThreshold.end(), std::size_t{0});
    std::stable_sort(byThreshold.begin(), byThreshold.end(), [this](std::size_t a, std::size_t b) {
        return _chunks[a].fromLevelNumber < _chunks[b].fromLevelNumber;
    });
    std::size_t next = 0;
    bool any = false;
    std::size_t winner = 0;
    for (int i = 1; i <= level; ++i) {
        while (next < byThreshold.size() && _chunks[byThreshold[next]].fromLevelNumber <= i) {
            if (!any || byThreshold[next] > winner) winner = byThreshold[next];
            any = true;
            ++next;
        }
        // Added one level at a time, in float, as the rule is defined.
        reward += static_cast<float>(any ? _chunks[winner].rewardIncrease : 0);
    }
    return reward;
}

}  // namespace Tessel::Utils
