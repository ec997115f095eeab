/*
 * Supplies the values and text behind the finish-screen and HUD labels. The money and multiplier
 * labels hand out a value living inside another object and keep a handle to that object, so
 * FindTrackable has to run before TrackableOwner can name it. The reward label owns its value
 * instead, and the level number is read afresh on each GetText.
 */
#include "flow/LevelLabels.h"

#include <fmt/format.h>

#include "flow/GameProgressionDatabase.h"
#include "flow/Level.h"
#include "kit/utilities/DMath.h"
#include "platform/engine/Errors.h"
#include "platform/save/SaveStore.h"
#include "runtime/Facades.h"

namespace Tessel::UI {
namespace {

Gameplay::Level& RequireLevel() {
    Gameplay::Level* level = Utilities::CommonGameplayFacade::_level();
    if (!level) throw Platform::NullReferenceException("Level");
    return *level;
}

std::string Rounded(float value) { return fmt::format("{0}", Utilities::DMath::Round(value)); }

}  // namespace

Common::TrackableValue<float>* LevelRewardLabel::FindTrackable() {
    // Reward is computed before the old snapshot is replaced, so a throw leaves it intact; success
    // destroys it, and pointers returned earlier become invalid.
    _snapshot = std::make_unique<Common::TrackableValue<float>>(RequireLevel().Reward());
    return _snapshot.get();
}

std::string LevelRewardLabel::ValueToText(float value) { return _preText + Rounded(value); }

std::string LevelRewardLabel::FloatToText(float value) { return _preText + Rounded(value); }

Common::TrackableValue<float>* MoneyLabel::FindTrackable() {
    Databases::GameProgressionDatabase* db = Utilities::CommonLazyFacade::_db();
    if (!db) throw Platform::NullReferenceException("GameProgressionDatabase");
    _db = db;
    return &db->Money;
}

Platform::Object* MoneyLabel::TrackableOwner() { return _db.Get(); }

std::string MoneyLabel::ValueToText(float value) { return Rounded(value) + (_useDollarPostfix ? "$" : ""); }

std::string LevelLabel::GetText() {
    Databases::GameProgressionDatabase* db = Utilities::CommonLazyFacade::_db();
    // With no database the counter is read straight from the save store under the same key; a
    // missing entry counts as 0 and shows level 1.
    const int passed = db ? db->PassedLevels.Value()
                          : Platform::SaveStore::Load<int>(Databases::GameProgressionDatabase::PassedLevelsKey, 0);
    return fmt::format("{0}", passed + 1);
}

}  // namespace Tessel::UI

namespace Tessel {

Common::TrackableValue<float>* LevelMultiplierLabel::FindTrackable() {
    Gameplay::Level& level = UI::RequireLevel();
    _level = &level;
    return &level.RewardMultiplier;
}

Platform::Object* LevelMultiplierLabel::TrackableOwner() { return _level.Get(); }

// Unlike the money and reward texts this one is not rounded, so 1.5 shows as "x1.5".
std::string LevelMultiplierLabel::ValueToText(float value) { return "x" + fmt::format("{0}", value); }

}  // namespace Tessel
