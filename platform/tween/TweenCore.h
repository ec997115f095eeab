#pragma once
// Private to the tween layer: the state behind a Tween handle and the value plugins that read and
// write what a tween animates.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/BlockPool.h"  // Required for: tweens and plugins from recycled memory
#include "platform/tween/Tween.h"

namespace Platform::Detail {

// What a tween animates. Startup reads the start values once; Apply writes the value for eased
// progress `e` (0 start, 1 end; eases may overshoot) in incremental loop `loop` (0 unless incremental).
class TweenPlugin : public Pooled {
public:
    virtual ~TweenPlugin() = default;
    virtual void Startup(bool relative) = 0;
    virtual void Apply(float e, int loop) = 0;
    // From(): the current value becomes the end; the start is the end parameter (plus current when
    // relative). Returns false when this kind of tween cannot start from elsewhere.
    virtual bool MakeFrom(bool /*relative*/) { return false; }
    // FromValue(): the start is `value` (plus current when fromRelative), the end the end parameter
    // (plus current when endRelative); false on a wrong value type.
    virtual bool MakeFromValue(const void* /*value*/, const std::type_info& /*type*/, bool /*fromRelative*/,
                               bool /*endRelative*/) {
        return false;
    }
    virtual bool SetBlendable(bool /*blendable*/) { return false; }
    virtual const char* Kind() const = 0;
};

// Arithmetic of the animated value types: how to interpolate, offset by a change, repeat a change.
template <class T>
struct ValueOps {
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Offset(const T& start, const T& by) { return start + by; }
    static T Change(const T& from, const T& to) { return to - from; }
    static T Add(const T& value, const T& change) { return value + change; }
    static T Repeat(const T& change, int times) { return change * static_cast<float>(times); }
};

template <>
struct ValueOps<Quaternion> {
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, t); }
    // A relative rotation turns the start by `by` about the object's own axes.
    static Quaternion Offset(const Quaternion& start, const Quaternion& by) { return glm::normalize(start * by); }
    static Quaternion Change(const Quaternion& from, const Quaternion& to) {
        return glm::normalize(to * glm::inverse(from));
    }
    static Quaternion Add(const Quaternion& value, const Quaternion& change) { return glm::normalize(change * value); }
    static Quaternion Repeat(const Quaternion& change, int times) {
        float angle = glm::angle(change);
        if (angle < 1e-6f) return Quaternion(1, 0, 0, 0);
        return glm::angleAxis(angle * static_cast<float>(times), glm::axis(change));
    }
};

// A value read and written through a getter/setter pair.
template <class T>
class ValuePlugin final : public TweenPlugin {
public:
    ValuePlugin(std::function<T()> getter, std::function<void(T)> setter, T end)
        : get_(std::move(getter)), set_(std::move(setter)), endParam_(end) {}

    void Startup(bool relative) override {
        start_ = get_();
        end_ = relative ? ValueOps<T>::Offset(start_, endParam_) : endParam_;
        last_ = start_;
    }

    void Apply(float e, int loop) override {
        T v = ValueOps<T>::Lerp(start_, end_, e);
        if (loop != 0) v = ValueOps<T>::Add(v, ValueOps<T>::Repeat(ValueOps<T>::Change(start_, end_), loop));
        if (blendable_) {
            // Only this tween's own change since its last write is added, so other writers keep theirs.
            set_(ValueOps<T>::Add(get_(), ValueOps<T>::Change(last_, v)));
            last_ = v;
            return;
        }
        set_(v);
    }

    bool MakeFrom(bool relative) override {
        end_ = get_();
        start_ = relative ? ValueOps<T>::Offset(end_, endParam_) : endParam_;
        last_ = start_;
        set_(start_);
        return true;
    }

    bool MakeFromValue(const void* value, const std::type_info& type, bool fromRelative, bool endRelative) override {
        if (type != typeid(T)) return false;
        const T& from = *static_cast<const T*>(value);
        T current = get_();
        end_ = endRelative ? ValueOps<T>::Offset(current, endParam_) : endParam_;
        start_ = fromRelative ? ValueOps<T>::Offset(current, from) : from;
        last_ = start_;
        set_(start_);
        return true;
    }

    bool SetBlendable(bool blendable) override {
        blendable_ = blendable;
        return true;
    }
    const char* Kind() const override { return "value"; }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T endParam_;
    T start_{};
    T end_{};
    T last_{};
    bool blendable_ = false;
};

enum class TweenKind { Tweener, Sequence };

// One tween, sequence or delayed call. Lives in its manager (roots) or inside its sequence (nested).
// Cores, their plugins and their callback lists come from the block pool: tweens made every frame
// (a pop on each charge change) cost no heap call once the pool has grown.
struct TweenCore : Pooled {
    template <class T>
    using List = std::vector<T, PoolAllocator<T>>;
    struct Item {
        double start = 0;
        std::unique_ptr<TweenCore> child;  // null for a callback
        std::function<void()> callback;
    };

    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    TweenManager::Impl* manager = nullptr;
    TweenKind kind = TweenKind::Tweener;
    TweenCore* parent = nullptr;
    bool alive = true;

    // Settings.
    double delay = 0;
    double duration = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float easeOvershoot = -1;
    float easePeriod = 0;
    std::shared_ptr<const AnimationCurve> curve;
    bool autoKill = true;
    bool relative = false;
    bool ignoreTimeScale = false;
    TweenUpdate update = TweenUpdate::Normal;
    bool hasTarget = false;
    Ref<Object> target;
    std::string id;
    int intId = 0;
    bool hasIntId = false;

    // State.
    bool playing = true;
    bool backwards = false;
    bool complete = false;
    bool startupDone = false;
    bool startFired = false;
    bool delayDone = false;
    bool applied = false;     // a value was written since the last startup
    double delayElapsed = 0;
    double position = 0;      // seconds into the loops, delay excluded

    // Callbacks.
    std::function<void()> onStart, onPlay, onPause, onUpdate, onStepComplete, onKill, onRewind;
    List<std::function<void()>> onComplete;

    std::unique_ptr<TweenPlugin> plugin;

    // Sequences.
    List<Item> items;
    double lastPlacedStart = 0;
    double sequenceTime = -1;  // timeline time last applied; -1 before the first apply of a pass

    // A zero-length tween plays each of its loops at once, so it is never endless.
    bool Endless() const { return loops < 0 && duration > 0; }
    double Total() const {
        if (duration <= 0) return 0;
        return Endless() ? std::numeric_limits<double>::infinity() : duration * loops;
    }
    // Length inside a parent sequence: delay plus every loop (an endless child counts one loop).
    double NestedLength() const { return delay + duration * (loops < 0 ? 1 : loops); }
    bool TargetGone() const { return hasTarget && !target; }

    // Handles and the manager's private parts (this struct is the friend of both).
    static Tween HandleOf(const TweenCore& core);
    static TweenCore* Of(const Tween& handle);
    static Sequence SequenceHandleOf(const TweenCore& core);
    static TweenManager::Impl& ImplOf(TweenManager& manager) { return *manager.impl_; }
};

// Resolves a handle; null for a killed tween or an empty handle.
TweenCore* ResolveTween(std::uint32_t slot, std::uint32_t generation);
// Creates a root tweener in the current manager around `plugin` (null for a delayed call).
Tween CreateTweener(std::unique_ptr<TweenPlugin> plugin, float duration, Object* target);

}  // namespace Platform::Detail
