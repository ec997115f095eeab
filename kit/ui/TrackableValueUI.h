#pragma once
// A text label bound to an observable value: it redraws when the value changes, optionally counts
// from the last shown value to the new one, and punches its icon or label on a change.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "flow/TrackableValue.h"
#include "kit/utilities/DMath.h"
#include "platform/engine/Component.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"  // Required for: fmt's "{0}" text forms
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"  // Required for: the Text label written to

// What a value label punches when its value changes.
enum class PunchMode : std::int32_t { Icon = 0, Label = 1, Both = 2, None = 3 };

namespace Tessel::UI {

namespace Detail {
// Starts the house UI punch (TweenSettings.UIPunch) on `node` and returns its tween; throws
// NullReferenceException when the TweenSettings record is missing.
Platform::Tween PunchUI(Platform::Transform& node);
// Game time (seconds) a label must have been switched on before a change punches.
inline constexpr float kPunchGraceSeconds = 0.1f;
}  // namespace Detail

template <class T>
class TrackableValueUI : public Platform::Component {
public:
    Platform::Ref<Platform::Text> _label;
    Platform::Ref<Platform::SceneObject> _icon;  // optional, punched on change
    PunchMode _punchMode = PunchMode::Icon;
    float _numericAnimationDuration = -1.0f;  // seconds; above 0 turns counting on
    float _numericAnimationDelay = 0.0f;      // seconds before counting starts; below 0 counts as 0
    // The bound value, found when switched on; it must outlive the subscription (see TrackableOwner).
    Common::TrackableValue<T>* _trackable = nullptr;
    Platform::Vector3 _iconOriginalLocalScale{1, 1, 1};
    Platform::Vector3 _labelOriginalLocalScale{1, 1, 1};
    float _timeSinceStart = 0.0f;  // game time when switched on
    float _lastDesired = 0.0f;     // end value of the last counting animation; survives switching off
    Platform::Tween _punchTween;

    // The value to show; called every time the label is switched on.
    virtual Common::TrackableValue<T>* FindTrackable() = 0;
    // The engine object that owns the value, when it is one (a database component): once it is gone
    // the label no longer touches the value. Null for values that outlive every label.
    virtual Platform::Object* TrackableOwner() { return nullptr; }
    // The value's general text form (57 shows as "57", 0.5 as "0.5").
    virtual std::string ValueToText(T value) { return fmt::format("{0}", value); }
    // A counting step: rounded half to even, as decimal text.
    virtual std::string FloatToText(float value) { return fmt::format("{0}", Utilities::DMath::Round(value)); }

    // More than 0.1 s of game time since switched on, and a punch mode other than None.
    bool CanPunch() const {
        return Platform::Time::TimeSeconds() - _timeSinceStart > Detail::kPunchGraceSeconds &&
               _punchMode != PunchMode::None;
    }

    // Finds the value, remembers the scales and the time, listens to the value and draws it (no punch).
    void OnEnable() override {
        _trackable = FindTrackable();
        if (!_trackable)
            throw Platform::NullReferenceException(Platform::Detail::ShortTypeName(typeid(Common::TrackableValue<T>)));
        Platform::Object* owner = TrackableOwner();
        _hasOwner = owner != nullptr;
        _owner = owner;
        if (Platform::SceneObject* icon = _icon.Get()) _iconOriginalLocalScale = icon->GetTransform().LocalScale();
        if (Platform::Text* label = _label.Get()) _labelOriginalLocalScale = label->GetTransform()->LocalScale();
        _timeSinceStart = Platform::Time::TimeSeconds();
        _subscription = _trackable->Changed.Subscribe([this](T value) { Redraw(value); });
        Redraw(_trackable->Value());
    }
    // Stops listening to the value.
    void OnDisable() override {
        if (_trackable && _subscription != 0 && (!_hasOwner || _owner.Get()))
            _trackable->Changed.Unsubscribe(_subscription);
        _subscription = 0;
    }

    // Counts to the value when counting is on; otherwise writes its text and punches when allowed.
    void Redraw(T newValue) {
        if (_numericAnimationDuration > 0) {
            PlayNumericAnimation(newValue);
            return;
        }
        if (Platform::Text* label = _label.Get()) label->text = ValueToText(newValue);
        if (CanPunch()) PlayPunch();
    }

    // Counts from _lastDesired to the value over _numericAnimationDuration seconds, writing each step,
    // then punches. A count already running goes on. Throws InvalidOperationException for a value that
    // is neither double, float nor int.
    void PlayNumericAnimation(T newValue) {
        float end = 0.0f;
        if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float> || std::is_same_v<T, int>) {
            end = static_cast<float>(newValue);
        } else {
            throw Platform::InvalidOperationException(
                "If you want numeric animation, label also should be float or int!");
        }
        const float start = _lastDesired;
        _lastDesired = end;
        auto current = std::make_shared<float>(start);
        Platform::Tween count = Platform::Tweens::To(
            [current] { return *current; },
            [this, current](float value) {
                *current = value;
                if (Platform::Text* label = _label.Get()) label->text = FloatToText(value);
            },
            end, _numericAnimationDuration);
        // Tied to this component, so a destroyed label stops counting.
        count.SetDelay(std::max(_numericAnimationDelay, 0.0f)).SetTarget(this).OnComplete([this] { PlayPunch(); });
    }

    // Punches by _punchMode: Icon the icon, Label the label, Both restores both scales and punches the
    // label, None nothing. The previous punch is killed first; a missing icon or label is skipped.
    void PlayPunch() {
        Platform::SceneObject* icon = _icon.Get();
        Platform::Text* label = _label.Get();
        Platform::Transform* iconNode = icon ? &icon->GetTransform() : nullptr;
        Platform::Transform* labelNode = label ? label->GetTransform() : nullptr;
        Platform::Transform* target = nullptr;
        switch (_punchMode) {
            case PunchMode::Icon:
                if (iconNode) iconNode->SetLocalScale(_iconOriginalLocalScale);
                target = iconNode;
                break;
            case PunchMode::Label:
                if (labelNode) labelNode->SetLocalScale(_labelOriginalLocalScale);
                target = labelNode;
                break;
            case PunchMode::Both:
                if (iconNode) iconNode->SetLocalScale(_iconOriginalLocalScale);
                if (labelNode) labelNode->SetLocalScale(_labelOriginalLocalScale);
                target = labelNode;
                break;
            case PunchMode::None: return;
        }
        if (!target) return;
        _punchTween.Kill(false);
        _punchTween = Detail::PunchUI(*target);
    }

private:
    Platform::SubscriptionId _subscription = 0;
    Platform::Ref<Platform::Object> _owner;
    bool _hasOwner = false;
};

}  // namespace Tessel::UI
