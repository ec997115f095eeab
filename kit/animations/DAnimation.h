#pragma once
// Designer tween animations: a component that builds one tween (move, rotation, scale, fade, jump,
// punch) and drives it with its own routines: a start delay on the first play, back-and-forth cycles
// with pauses, chained follow-up animations and removal of the target at the end.
//
// Settings that exist as a single float and as a (min, max) pair read as the pair when
// `isRandomnessSupported` is set, else as (v, v). "Calculated" values are drawn once from their pair
// and cached; a cached value below zero means none has been drawn yet.
//
// Timing: the routines wait scaled game time (frame phase 5); the tween runs on the tween engine's clock
// (phase 6, scaled time unless SetUpdateType says otherwise).
#include <cstdint>
#include <functional>
#include <vector>

#include "kit/animations/TweenSettings.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Engine.h"  // Required for: Component, Event, Ref, routines
#include "platform/tween/Tween.h"

namespace Tessel::Animations {

// What starts an animation by itself.
enum class AnimationPlayMode : std::int32_t { PlayOnStart = 0, PlayOnVisible = 1, PlayByScript = 2 };

// A single axis of a move or rotation.
enum class Axis : std::int32_t { X = 0, Y = 1, Z = 2 };

class DAnimation : public Platform::Component {
public:
    DAnimation() = default;
    ~DAnimation() override = default;

    // ---- Data (edited per scene) ----
    Platform::Vector2 _to{1, 1};            // target value range; its meaning is the subclass's
    float to = 1;
    Platform::Vector2 _duration{0.5f, 0.5f};  // seconds
    float duration = 0.5f;
    DurationData* _durationData = nullptr;  // used when isDurationDataMode
    Platform::Vector2 _startDelay{0, 0};    // seconds before the first play only
    float startDelay = 0;
    Platform::Vector2 _delayBetweenYoyo{0, 0};    // seconds between the forward and backward pass
    float delayBetweenYoyo = 0;
    Platform::Vector2 _delayBetweenCycles{0, 0};  // seconds after each cycle
    float delayBetweenCycles = 0;
    // 1 plays once; above 1 that many passes (forward and backward count one each); -1 endless.
    std::int32_t _loops = 1;
    bool _isRelative = false;  // end value relative to the start; a fresh tween on every play
    bool _destroyOnFinish = false;
    Platform::Ease _ease = Platform::Ease::InOutSine;  // Ease::Custom eases by `curve`
    AnimationPlayMode _playMode = AnimationPlayMode::PlayOnStart;
    std::vector<Platform::Ref<DAnimation>> _onComplete;  // restarted when this one completes
    Platform::AnimationCurve curve = Platform::AnimationCurve::Linear(0, 0, 1, 1);
    bool isRandomnessSupported = false;
    bool isAdvancedInfoVisible = true;  // editor display only
    bool isOnCompleteVisible = false;   // editor display only
    bool isDurationDataMode = false;
    bool isIncremental = false;  // the tween loops endlessly, each loop continuing from the last

    // Raised when the animation completes: a single play at its tween's end, a looped one only with
    // _destroyOnFinish and an even _loops, after its last cycle.
    Platform::Event<> Completed;

    // ---- Engine callbacks ----
    void Awake() override;
    void Start() override;
    void OnBecameVisible() override;

    // ---- Operations; each returns this component for chaining ----

    // Stops the running play routine and starts a new one that ends by playing the current tween.
    DAnimation* Play();
    // As Play(), but the tween restarts from its beginning.
    DAnimation* Restart();
    // SetEndPoint(endPoint), a fresh first play with a new tween; `onComplete` joins Completed and stays.
    DAnimation* Play(const Platform::Vector3& endPoint, std::function<void()> onComplete = {});
    // Forgets the plays (the next is a first play again) and builds a new tween; killPrevious kills the
    // old one first (without completing it).
    DAnimation* ReInit(bool killPrevious = false);
    // Animates `node` instead of this component's own node.
    DAnimation* SetTarget(Platform::Transform* node);
    // When the current tween advances; throws InvalidOperationException when there is none.
    DAnimation* SetUpdateType(Platform::TweenUpdate type);
    // Fixes the duration at `d` seconds across re-initialisations.
    DAnimation* SetDuration(float d);
    // Pauses the tween, or with a positive pause between cycles lets the running pass end and stops
    // the cycling. nullptr when there is no tween.
    DAnimation* Stop();

    // ---- Overridable steps ----

    // Builds the tween (auto-kill and ease are set afterwards).
    virtual Platform::Tween CreateTween() = 0;
    // Sets the end point of subclasses that have one; nothing here.
    virtual DAnimation* SetEndPoint(const Platform::Vector3& endPoint);
    // Before each backward pass of a cycle.
    virtual void OnLoop() {}
    // When the plays are reset (ReInit, Play with an end point).
    virtual void OnReset() {}
    // At the start of every play, before the tween exists on a first play.
    virtual void OnBeforePlayAndInit() {}
    // At the start of the first play since the last reset.
    virtual void OnBeforeFirstPlayAndInit() {}
    // After SetTarget.
    virtual void OnSetTarget() {}

    // ---- Properties ----

    Platform::Ease Ease() const { return _ease; }
    bool IsPlaying() const { return currentTween_.IsActive() && currentTween_.IsPlaying(); }
    bool IsLooped() const { return _loops > 1 || _loops == -1; }
    bool HasStartDelay() const;
    // Ranges (min, max); Duration comes from _durationData when isDurationDataMode (throws
    // NullReferenceException "No duration data provided!" when it is missing).
    Platform::Vector2 Duration() const;
    Platform::Vector2 To() const { return Pick(_to, to); }
    Platform::Vector2 StartDelay() const { return Pick(_startDelay, startDelay); }
    Platform::Vector2 DelayBetweenCycles() const { return Pick(_delayBetweenCycles, delayBetweenCycles); }
    Platform::Vector2 DelayBetweenYoyo() const { return Pick(_delayBetweenYoyo, delayBetweenYoyo); }
    // Seconds, drawn from Duration once and cached until the next initialisation (unless SetDuration).
    float CalculatedDuration();
    void SetCalculatedDuration(float value) { _calculatedDuration = value; }
    // Drawn from To once and kept for the component's lifetime (negative targets included).
    float CalculatedTo();
    void SetCalculatedTo(float value) {
        _calculatedTo = value;
        toDrawn_ = true;
    }
    // Seconds until this animation and the longest branch of its chain are done (each animation of a
    // chain that loops back counts once).
    float ChainDuration();
    // The tween built by the last initialisation (inactive before the first one, or once killed).
    Platform::Tween CurrentTween() const { return currentTween_; }
    // The animated node: the one set by SetTarget, else this component's own.
    Platform::Transform* Target();

    // Run-time state, visible for inspectors and tests.
    float _calculatedDuration = -1;
    bool _isCustomDuration = false;
    float _calculatedTo = -1;
    Platform::Ref<Platform::SceneObject> _target;
    std::int32_t _animationLoops = 0;  // passes done by the looping routine
    std::int32_t _plays = 0;           // plays started since the last reset

protected:
    // Builds the tween and applies the shared settings.
    void InitAnimation();
    // Hands the target to the kill routine after the tween's duration plus the settings' kill delay.
    void DestroySelfAfterDelay();

private:
    Platform::Vector2 Pick(Platform::Vector2 pair, float single) const {
        return isRandomnessSupported ? pair : Platform::Vector2{single, single};
    }
    void StartPlayRoutine(bool restart);
    Platform::Task PlayRoutine(bool restart);
    Platform::Task LoopRoutine();
    void RestartChain();
    float ChainDuration(std::vector<const DAnimation*>& visiting);

    Platform::Tween currentTween_;
    // Whether _calculatedTo holds a value: a move to -2 or a turn of -90 degrees is a valid target,
    // so the sign of the cache cannot say it.
    bool toDrawn_ = false;
    Platform::RoutineHandle loopRoutine_;
    Platform::RoutineHandle playRoutine_;
};

}  // namespace Tessel::Animations
