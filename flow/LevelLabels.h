#pragma once
// Labels of the finish screens and the level HUD: the level reward, its multiplier, the money and the
// level number the player sees.
#include <memory>
#include <string>

#include "kit/ui/LabelBase.h"
#include "kit/ui/TrackableValueUI.h"

namespace Tessel::UI {

// The level's reward at the moment the label is switched on ("_preText" + the rounded reward); it does
// not follow later changes.
class LevelRewardLabel : public TrackableValueUI<float> {
public:
    std::string _preText;

    // A new value holding the scene level's Reward now. Throws NullReferenceException "Level" outside a
    // level scene.
    Common::TrackableValue<float>* FindTrackable() override;
    // _preText + the value rounded half to even.
    std::string ValueToText(float value) override;
    std::string FloatToText(float value) override;

private:
    std::unique_ptr<Common::TrackableValue<float>> _snapshot;
};

// The player's money, rounded half to even, with "$" after it unless switched off (1234.5 -> "1234$").
class MoneyLabel : public TrackableValueUI<float> {
public:
    bool _useDollarPostfix = true;

    // The progression database's Money. Throws NullReferenceException when there is no database.
    Common::TrackableValue<float>* FindTrackable() override;
    Platform::Object* TrackableOwner() override;
    std::string ValueToText(float value) override;

private:
    Platform::Ref<Platform::Object> _db;
};

// The level number the player sees (PassedLevels + 1), drawn at start, 0.1 s later and then every 999 s.
class LevelLabel : public LabelBase {
public:
    float UpdateRate() const override { return 999.0f; }
    float StartRate() const override { return 0.1f; }
    std::string GetText() override;
};

}  // namespace Tessel::UI

namespace Tessel {

// The level's reward multiplier: "x" + its text (x1).
class LevelMultiplierLabel : public UI::TrackableValueUI<float> {
public:
    // The scene level's RewardMultiplier. Throws NullReferenceException "Level" outside a level scene.
    Common::TrackableValue<float>* FindTrackable() override;
    Platform::Object* TrackableOwner() override;
    std::string ValueToText(float value) override;

private:
    Platform::Ref<Platform::Object> _level;
};

}  // namespace Tessel
