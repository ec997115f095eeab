#pragma once
// Tweens: values animated over time (positions, rotations, scales, colours, any float), sequences of
// them and delayed calls. A TweenManager system owns every tween; game code holds `Tween` handles that
// read as inactive once the tween is killed, so a kept handle never dangles.
//
// When tweens run in the frame:
//   Normal  phase 6 ("tweens"), after Update and the tasks, before delayed calls.
//   Late    phase 7, from the manager's OnCameras: after LateUpdate and before any camera system added
//           after the manager (add the TweenManager before camera systems so cameras see final values).
//   Fixed   phase 3, once per fixed step, after FixedUpdate and the systems added before the manager.
//   Manual  only from TweenManager::ManualUpdate.
// A tween created before its phase in a frame advances by that frame's delta in that phase; one created
// by a tween callback during a pass first advances in the next pass. Start values are read when a tween
// starts (after its delay), so chained and sequenced tweens start from where the previous one left off.
// Tween callbacks run inside the pass; an exception thrown by one is logged and the tween goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/AnimationCurve.h"  // Required for: custom easing curves
#include "platform/engine/Engine.h"          // Required for: EngineSystem, Object handles
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace Platform {

class TypeRegistry;

// Easing curves over normalised time; `Custom` eases by the tween's AnimationCurve (linear without one).
enum class Ease : std::int32_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Custom,
};

// How loops after the first play: from the start again, back and forth, or each one continuing from
// where the previous ended (the change is added once more per loop).
enum class LoopType : std::int32_t { Restart, Yoyo, Incremental };

// Which pass advances a tween (see the top of this file).
enum class TweenUpdate : std::int32_t { Normal, Late, Fixed, Manual };

// Rotation paths. Fast: shortest way to the end orientation. FastBeyond360: Euler angles interpolated
// as numbers, so (0, 720, 0) spins twice. WorldAxisAdd / LocalAxisAdd: the Euler angles are added about
// the world / the object's own axes (always relative).
enum class RotateMode : std::int32_t { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

// Value of `ease` at normalised time t (0 gives 0, 1 gives 1; back and elastic overshoot in between).
float EaseValue(Ease ease, float t);
// As above with the overshoot of back eases (default 1.70158) or the amplitude of elastic eases
// (default 1, values below 1 count as 1) and the elastic period (0 = default: 0.3, in-out 0.45).
float EaseValue(Ease ease, float t, float overshootOrAmplitude, float period);

namespace Detail {
struct TweenCore;
}

// Handle to a tween, a sequence or a delayed call. Copies refer to the same tween. Every call on a
// handle whose tween was killed does nothing (queries return false / 0). Setters return the handle for
// chaining and should be called before the tween starts (the frame it is created).
class Tween {
public:
    Tween() = default;

    // False once killed (completing with auto-kill on kills); a complete tween with auto-kill off stays.
    bool IsActive() const;
    bool IsPlaying() const;
    // True once every loop has played forward to the end; cleared by playing back, rewinding, restarting.
    bool IsComplete() const;
    bool IsBackwards() const;
    // True for a tween placed inside a sequence: the sequence controls it.
    bool IsNested() const;
    // Seconds of one loop, or of all loops (-1 when endless); the delay is not included.
    float Duration(bool includeLoops = true) const;
    // Seconds played since the start (of this loop when includeLoops is false), delay excluded.
    float Elapsed(bool includeLoops = true) const;
    // Elapsed as a fraction 0..1 of the whole tween (of the current loop for endless or includeLoops false).
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const;
    float Delay() const;
    // The target object (kills by target find the tween through it), or null.
    Object* Target() const;
    const std::string& Id() const;

    // Easing; the default comes from the manager's defaults (OutQuad unless changed; sequences Linear).
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
    // Eases by a curve over normalised time (0..1 in, 0..1 out at the ends); sets Ease::Custom.
    Tween& SetEase(const AnimationCurve& curve);
    // Seconds of game (or unscaled) time waited once before the first loop; Restart(true) waits again.
    Tween& SetDelay(float seconds);
    // Number of plays: 1 once, -1 endless; each pass counts one (a yoyo there and back is 2).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // End value relative to the start value (read when the tween starts).
    Tween& SetRelative(bool relative = true);
    // With auto-kill off the tween stays alive at its end, to be restarted or played backwards.
    Tween& SetAutoKill(bool autoKill = true);
    Tween& SetUpdate(TweenUpdate update, bool ignoreTimeScale = false);
    // Counts unscaled (real) time: runs on while the time scale is 0.
    Tween& SetUpdate(bool ignoreTimeScale);
    // Kills by target find this tween; a tween whose target is destroyed is killed silently.
    Tween& SetTarget(Object* target);
    Tween& SetId(std::string id);
    Tween& SetId(int id);
    // Blendable value tweens add their change to what the value is now each frame, so several of them
    // on one value sum up instead of the last one winning. Value tweens and moves/scales only.
    Tween& SetBlendable(bool blendable = true);
    // Turns the tween around: it starts from its end value (or current + end when relative) and goes to
    // the current value. The target jumps to the start at once.
    Tween& From(bool relative = false);
    // Starts from `value` (or current + value when relative) instead of the current value; jumps at once.
    Tween& FromValue(float value, bool relative = false);
    Tween& FromValue(const Vector2& value, bool relative = false);
    Tween& FromValue(const Vector3& value, bool relative = false);
    Tween& FromValue(const Quaternion& value, bool relative = false);
    Tween& FromValue(const Color& value, bool relative = false);

    // Callbacks. OnComplete adds to a list run in order; the others replace. They run inside the pass.
    // Start: when a play from the beginning begins, after the delay. Play/Pause: on those changes.
    // Update: after every advance. StepComplete: at the end of each loop. Kill: when killed (not when its
    // target's destruction killed it silently). Rewind: when rewound or played back to the start.
    Tween& OnStart(std::function<void()> fn);
    Tween& OnPlay(std::function<void()> fn);
    Tween& OnPause(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);
    Tween& OnRewind(std::function<void()> fn);

    // Control. A nested tween ignores these (with a warning): control its sequence.
    void Play();
    void Pause();
    void TogglePause();
    // Back to the start (the start values are kept) and play; includeDelay waits the delay again.
    void Restart(bool includeDelay = true);
    // Back to the start and pause.
    void Rewind(bool includeDelay = true);
    // Plays toward the start; at the start it pauses (it does not complete).
    void PlayBackwards();
    void PlayForward();
    // Jumps to `seconds` into the tween (all loops, delay excluded); pauses unless andPlay.
    void Goto(float seconds, bool andPlay = false);
    // Jumps to the end and completes (an endless tween completes its current loop).
    void Complete();
    // Kills at once; with complete the tween first jumps to its end and runs its completion.
    void Kill(bool complete = false);

    bool operator==(const Tween& other) const { return slot_ == other.slot_ && generation_ == other.generation_; }
    explicit operator bool() const { return IsActive(); }

protected:
    friend struct Detail::TweenCore;
    Detail::TweenCore* Core() const;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// A timeline of tweens, intervals and callbacks, itself a tween (loops, ease, callbacks, control).
// Tweens placed in it must not have started yet; configure them before adding, as their timing is read
// then. A sequence can no longer be changed once it has started.
class Sequence : public Tween {
public:
    Sequence() = default;
    // A new empty sequence of the current engine's manager; it starts at the next pass.
    static Sequence Create();

    // Places `tween` at the end of the timeline.
    Sequence& Append(Tween tween);
    // Places `tween` at the start of the most recently placed tween or interval: they run together.
    Sequence& Join(Tween tween);
    // Places `tween` at `seconds` from the start of the sequence.
    Sequence& Insert(float seconds, Tween tween);
    // Adds an empty stretch of `seconds` at the end.
    Sequence& AppendInterval(float seconds);
    // Calls `fn` at the current end of the timeline (each time it is passed while playing forward).
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float seconds, std::function<void()> fn);

private:
    friend struct Detail::TweenCore;
};

// Defaults for new tweens; TweenManager::defaults, reset by Clear().
struct TweenDefaults {
    Ease ease = Ease::OutQuad;
    bool autoPlay = true;
    bool autoKill = true;
    LoopType loopType = LoopType::Restart;
    TweenUpdate update = TweenUpdate::Normal;
    bool ignoreTimeScale = false;
};

// Owns and runs the tweens of one engine. Add it with engine.AddSystem<TweenManager>() before camera
// systems; Current() adds one (at the end of the system list) when none exists.
class TweenManager : public EngineSystem {
public:
    explicit TweenManager(TweenDefaults defaults = {});
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of Engine::Current(), added to it when missing.
    static TweenManager& Current();

    void OnFixedStep(float fixedDeltaTime) override;
    void OnTweens() override;
    void OnCameras() override;
    // Advances the Manual tweens by `deltaTime` (unscaled ones by `unscaledDeltaTime`), in seconds.
    void ManualUpdate(float deltaTime, float unscaledDeltaTime);
    void ManualUpdate(float deltaTime) { ManualUpdate(deltaTime, deltaTime); }

    // Value tweens from the getter's current value to `end` over `duration` seconds. The getter and
    // setter must stay callable while the tween lives; give a target (SetTarget) to tie them to an object.
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
    Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
    Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
             float duration);
    Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
    // Calls `fn` after `seconds` (real time unless ignoreTimeScale is false); a tween, so it can be killed.
    Tween DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = true);
    Sequence CreateSequence();

    // Bulk control; each returns how many tweens it touched. Kills by target match the exact object.
    int KillAll(bool complete = false);
    int Kill(const Object* target, bool complete = false);
    int KillById(std::string_view id, bool complete = false);
    int KillById(int id, bool complete = false);
    int Complete(const Object* target);
    int Pause(const Object* target);
    int Play(const Object* target);
    int RestartById(std::string_view id, bool includeDelay = true);
    int RestartById(int id, bool includeDelay = true);
    int PauseAll();
    int PlayAll();
    // True when a live tween has this target (and, with alsoCheckIfPlaying, is playing).
    bool IsTweening(const Object* target, bool alsoCheckIfPlaying = false) const;
    // Live tweens with this target, oldest first (not counting tweens nested in sequences).
    std::vector<Tween> TweensOf(const Object* target) const;
    // Live tweens, sequences and delayed calls (not counting tweens nested in sequences).
    int ActiveCount() const;
    int PlayingCount() const;
    // Kills everything at once without any callback and restores the constructor's defaults. Used
    // before a scene load; tweens created afterwards work as usual.
    void Clear();

    TweenDefaults defaults;

    struct Impl;

private:
    friend struct Detail::TweenCore;
    TweenDefaults initialDefaults_;
    std::unique_ptr<Impl> impl_;
};

// The current engine's manager, as game code calls it.
class Tweens {
public:
    // Value tween over a getter/setter pair; the value type comes from the getter:
    // Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 0.5f).
    template <class Getter, class Setter>
    static Tween To(Getter&& getter, Setter&& setter, std::decay_t<std::invoke_result_t<Getter&>> end,
                    float duration) {
        using T = std::decay_t<std::invoke_result_t<Getter&>>;
        return TweenManager::Current().To(std::function<T()>(std::forward<Getter>(getter)),
                                          std::function<void(T)>(std::forward<Setter>(setter)), end, duration);
    }
    static Tween DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = true) {
        return TweenManager::Current().DelayedCall(seconds, std::move(fn), ignoreTimeScale);
    }
    static Sequence CreateSequence() { return TweenManager::Current().CreateSequence(); }
    static int Kill(const Object* target, bool complete = false) { return TweenManager::Current().Kill(target, complete); }
    static int KillById(std::string_view id, bool complete = false) {
        return TweenManager::Current().KillById(id, complete);
    }
    static int KillAll(bool complete = false) { return TweenManager::Current().KillAll(complete); }
    static bool IsTweening(const Object* target) { return TweenManager::Current().IsTweening(target); }
    // Kills everything without callbacks and resets the defaults (scene loads).
    static void Clear() { TweenManager::Current().Clear(); }
};

// Registers the tween enums (Ease, LoopType, TweenUpdate, RotateMode) by member name for data files.
void RegisterTweenTypes(TypeRegistry& registry);

// ---- Transform shortcuts. Each targets the transform's scene object and is killed with it. ----

// World position to `end` over `duration` seconds.
Tween DOMove(Transform& t, const Vector3& end, float duration);
Tween DOMoveX(Transform& t, float end, float duration);
Tween DOMoveY(Transform& t, float end, float duration);
Tween DOMoveZ(Transform& t, float end, float duration);
Tween DOLocalMove(Transform& t, const Vector3& end, float duration);
Tween DOLocalMoveX(Transform& t, float end, float duration);
Tween DOLocalMoveY(Transform& t, float end, float duration);
Tween DOLocalMoveZ(Transform& t, float end, float duration);
// Moves by `by` (world / local), blendable: concurrent blendable moves on one transform add up.
Tween DOBlendableMoveBy(Transform& t, const Vector3& by, float duration);
Tween DOBlendableLocalMoveBy(Transform& t, const Vector3& by, float duration);
// World / local rotation to Euler angles (degrees) along the given path.
Tween DORotate(Transform& t, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& t, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform& t, const Quaternion& end, float duration);
Tween DOLocalRotateQuaternion(Transform& t, const Quaternion& end, float duration);
// Local scale to `end` (a float scales every axis).
Tween DOScale(Transform& t, const Vector3& end, float duration);
Tween DOScale(Transform& t, float end, float duration);
Tween DOScaleX(Transform& t, float end, float duration);
Tween DOScaleY(Transform& t, float end, float duration);
Tween DOScaleZ(Transform& t, float end, float duration);
Tween DOBlendableScaleBy(Transform& t, const Vector3& by, float duration);
// Moves to `end` (world / local) in `numJumps` hops rising `jumpPower` units above the straight path.
Tween DOJump(Transform& t, const Vector3& end, float jumpPower, int numJumps, float duration);
Tween DOLocalJump(Transform& t, const Vector3& end, float jumpPower, int numJumps, float duration);
// Punches the local position / local rotation (Euler degrees) / local scale toward `punch` and springs
// back, ending exactly where it started. vibrato: swings per second (10 usual); elasticity 0..1: how far
// each swing goes past the start (0 never, 1 as far as the punch).
Tween DOPunchPosition(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween DOPunchRotation(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween DOPunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
// Shakes the local position / local rotation (degrees) / local scale by up to `strength` per axis and
// ends where it started. vibrato: shakes per second (10 usual); randomness 0..180 degrees of how far
// each shake turns from the opposite of the last (90 usual); fadeOut shrinks the shakes to the end.
// Directions come from Platform::Random, so a seeded run shakes the same way.
Tween DOShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakePosition(Transform& t, float duration, float strength = 1.0f, int vibrato = 10, float randomness = 90.0f,
                      bool fadeOut = true);
Tween DOShakeRotation(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato = 10, float randomness = 90.0f,
                   bool fadeOut = true);
// Kills the tweens targeting the transform's object; returns how many.
int DOKill(Transform& t, bool complete = false);

// ---- Colour and alpha of anything with a colour: a UI graphic, a sprite, a material. ----
// The layer owning such a type offers DOColor/DOFade for it with these one-liners; any type with a
// `color` member (field or getter) and SetColor(Color) works. An engine object becomes the target.
template <class G>
concept ColorHolder = requires(G& g, Color c) { g.SetColor(c); } &&
                      (requires(G& g) { Color(g.color); } || requires(G& g) { Color(g.color()); });

namespace Detail {
template <class G>
Color ReadColor(G& g) {
    if constexpr (requires { Color(g.color()); }) return g.color();
    else return g.color;
}
template <class G>
void TargetIfObject(Tween& tween, G& g) {
    if constexpr (std::is_base_of_v<Object, G>) tween.SetTarget(&g);
}
}  // namespace Detail

// Colour to `end` over `duration` seconds.
template <ColorHolder G>
Tween DOColor(G& graphic, const Color& end, float duration) {
    G* g = &graphic;
    Tween tween = TweenManager::Current().To(
        std::function<Color()>([g] { return Detail::ReadColor(*g); }),
        std::function<void(Color)>([g](Color c) { g->SetColor(c); }), end, duration);
    Detail::TargetIfObject(tween, graphic);
    return tween;
}

// Alpha to `end` (0..1) over `duration` seconds; the other channels are left as they are each frame.
template <ColorHolder G>
Tween DOFade(G& graphic, float end, float duration) {
    G* g = &graphic;
    Tween tween = TweenManager::Current().To(std::function<float()>([g] { return Detail::ReadColor(*g).a; }),
                                             std::function<void(float)>([g](float a) {
                                                 Color c = Detail::ReadColor(*g);
                                                 c.a = a;
                                                 g->SetColor(c);
                                             }),
                                             end, duration);
    Detail::TargetIfObject(tween, graphic);
    return tween;
}

}  // namespace Platform
