// Transform shortcuts: moves, rotations, scales, jumps, punches and shakes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenCore.h"

namespace Platform {

using Detail::CreateTweener;
using Detail::TweenPlugin;
using Detail::ValuePlugin;

namespace {

// Builds tweens that move, turn, scale, jump, punch and shake a Transform. A shortcut picks a
// plugin, hands it with a duration to CreateTweener and names the transform's scene object as
// target, by which DOKill later finds the tween. The tween core calls Startup before the first
// Apply, unless From has already set both ends, and then Apply with eased progress. Vectors,
// single axes and quaternions use ValuePlugin with reader and writer lambdas; Euler rotations,
// jumps and key-based offsets have plugins of their own, which read the start value at Startup and
// not at creation.
constexpr float kPi = 3.14159265358979323846f;

enum class Channel { Position, LocalPosition, Rotation, LocalRotation, LocalScale };

// Rotations do not pass through here: OffsetPlugin branches on LocalRotation before it reads, and
// the other callers hand in positions and scales.
Vector3 ReadVector(Transform& t, Channel c) {
    switch (c) {
        case Channel::Position: return t.Position();
        case Channel::LocalPosition: return t.LocalPosition();
        default: return t.LocalScale();
    }
}

// Must map each channel to the same property as ReadVector, because AxisTween reads a vector,
// changes one component and writes it back through here.
void WriteVector(Transform& t, Channel c, const Vector3& v) {
    switch (c) {
        case Channel::Position: t.SetPosition(v); break;
        case Channel::LocalPosition: t.SetLocalPosition(v); break;
        default: t.SetLocalScale(v); break;
    }
}

Tween VectorTween(Transform& t, Channel c, const Vector3& end, float duration) {
    // The lambdas keep this raw pointer for the life of the tween. Passing the scene object as
    // target lets ApplyTweener skip the plugin once TargetGone reports it.
    Transform* tr = &t;
    auto plugin = std::make_unique<ValuePlugin<Vector3>>([tr, c] { return ReadVector(*tr, c); },
                                                         [tr, c](Vector3 v) { WriteVector(*tr, c, v); }, end);
    return CreateTweener(std::move(plugin), duration, t.GetSceneObject());
}

// One axis only: the other axes are read fresh at every write, so tweens on other axes combine.
Tween AxisTween(Transform& t, Channel c, int axis, float end, float duration) {
    Transform* tr = &t;
    auto plugin = std::make_unique<ValuePlugin<float>>([tr, c, axis] { return ReadVector(*tr, c)[axis]; },
                                                       [tr, c, axis](float v) {
                                                           Vector3 p = ReadVector(*tr, c);
                                                           p[axis] = v;
                                                           WriteVector(*tr, c, p);
                                                       },
                                                       end);
    return CreateTweener(std::move(plugin), duration, t.GetSceneObject());
}

Quaternion ReadRotation(Transform& t, bool local) { return local ? t.LocalRotation() : t.Rotation(); }
void WriteRotation(Transform& t, bool local, const Quaternion& q) {
    if (local) t.SetLocalRotation(q);
    else t.SetRotation(q);
}

// Fast blends quaternions, FastBeyond360 blends the Euler angles themselves, and the two axis
// modes add a turn to the start rotation. Startup or MakeFrom must fill the start and end fields
// before Apply uses them.
class RotatePlugin final : public TweenPlugin {
public:
    RotatePlugin(Transform* t, bool local, const Vector3& end, RotateMode mode)
        : t_(t), local_(local), endParam_(end), mode_(mode) {}

    void Startup(bool relative) override {
        startQ_ = ReadRotation(*t_, local_);
        startE_ = Quat::EulerAngles(startQ_);
        switch (mode_) {
            case RotateMode::Fast:
            case RotateMode::FastBeyond360:
                // From 30 degrees with a parameter of 90, a relative tween ends at 120 and an
                // absolute one at 90.
                endE_ = relative ? startE_ + endParam_ : endParam_;
                endQ_ = Quat::Euler(endE_);
                break;
            case RotateMode::WorldAxisAdd:
            case RotateMode::LocalAxisAdd:
                endE_ = endParam_;  // a change, whatever the relative flag
                // Captured once, so a parent that turns during the tween does not shift the axes
                // of the added turn. Identity leaves the turn unchanged.
                parentQ_ = local_ && t_->Parent() ? t_->Parent()->Rotation() : Quat::Identity();
                break;
        }
    }

    void Apply(float e, int loop) override {
        // Whole loops add to the progress, so an Incremental tween carries on instead of starting
        // over: loop 2 at e = 0.25 gives k = 2.25, and a turn of 90 degrees stands at 202.5.
        const float k = e + static_cast<float>(loop);
        Quaternion q;
        switch (mode_) {
            case RotateMode::Fast:
                // Slerp takes the shorter way round: from 0 to 270 degrees it turns back by 90. It
                // covers one loop, so the change of earlier loops is added below.
                q = glm::slerp(startQ_, endQ_, e);
                if (loop != 0) {
                    using Ops = Detail::ValueOps<Quaternion>;
                    q = Ops::Add(q, Ops::Repeat(Ops::Change(startQ_, endQ_), loop));
                }
                break;
            // Blending angles lets 0 to 720 make two full turns; as quaternions both ends would be
            // the same rotation and nothing would move.
            case RotateMode::FastBeyond360: q = Quat::Euler(startE_ + (endE_ - startE_) * k); break;
            // Multiplying on the right turns about the object's own starting axes; the world mode
            // multiplies on the left.
            case RotateMode::LocalAxisAdd: q = startQ_ * Quat::Euler(endE_ * k); break;
            case RotateMode::WorldAxisAdd: {
                Quaternion delta = Quat::Euler(endE_ * k);
                // For a local rotation the world-space turn is seen through the parent.
                q = local_ ? glm::inverse(parentQ_) * delta * parentQ_ * startQ_ : delta * startQ_;
                break;
            }
        }
        // Rounding in the products above can change the length, and a rotation must be a unit
        // quaternion.
        WriteRotation(*t_, local_, glm::normalize(q));
    }

    // Swaps the ends: the current rotation becomes the end, and the parameter, or the current
    // angles plus it when relative, becomes the start. The start is written at once, so the object
    // does not wait for the first advance to take it. The axis modes return false, which ApplyFrom
    // turns into a warning. Startup does not run afterwards, so all four start and end fields must
    // be set here.
    bool MakeFrom(bool relative) override {
        if (mode_ != RotateMode::Fast && mode_ != RotateMode::FastBeyond360) return false;
        endQ_ = ReadRotation(*t_, local_);
        endE_ = Quat::EulerAngles(endQ_);
        startE_ = relative ? endE_ + endParam_ : endParam_;
        startQ_ = Quat::Euler(startE_);
        WriteRotation(*t_, local_, startQ_);
        return true;
    }

    const char* Kind() const override { return "rotation"; }

private:
    Transform* t_;
    bool local_;
    Vector3 endParam_;
    RotateMode mode_;
    Quaternion startQ_{1, 0, 0, 0}, endQ_{1, 0, 0, 0}, parentQ_{1, 0, 0, 0};
    Vector3 startE_{0}, endE_{0};
};

Tween RotateTween(Transform& t, bool local, const Vector3& end, float duration, RotateMode mode) {
    return CreateTweener(std::make_unique<RotatePlugin>(&t, local, end, mode), duration, t.GetSceneObject());
}

Tween QuaternionTween(Transform& t, bool local, const Quaternion& end, float duration) {
    Transform* tr = &t;
    // The end is already a quaternion, so ValuePlugin is enough and no RotateMode applies.
    auto plugin = std::make_unique<ValuePlugin<Quaternion>>(
        [tr, local] { return ReadRotation(*tr, local); }, [tr, local](Quaternion q) { WriteRotation(*tr, local, q); },
        end);
    return CreateTweener(std::move(plugin), duration, t.GetSceneObject());
}

// Offsets from the start value at evenly spaced keys, the first and last zero: punches and shakes.
class OffsetPlugin : public TweenPlugin {
public:
    // At least two segments, so there is always a key between the two zero ends.
    OffsetPlugin(Transform* t, Channel channel, int keys) : t_(t), channel_(channel), segments_(std::max(2, keys)) {}

    // BuildKeys is virtual and needs the derived class's fields, so it is called here and not from
    // the constructor. The keys are built once, and later loops replay them.
    void Startup(bool /*relative*/) override {
        if (channel_ == Channel::LocalRotation) startQ_ = t_->LocalRotation();
        else startV_ = ReadVector(*t_, channel_);
        keys_.assign(static_cast<std::size_t>(segments_) + 1, Vector3{0});
        BuildKeys(keys_);
        // Set after BuildKeys, so a subclass cannot leave an offset at either end.
        keys_.front() = Vector3{0};
        keys_.back() = Vector3{0};
    }

    void Apply(float e, int /*loop*/) override {
        Vector3 offset{0};
        if (e < 1.0f) {
            // With 5 segments, e = 0.5 gives x = 2.5: segment 2, halfway on to key 3. Clamping
            // holds an ease that dips below 0 at the first key.
            float x = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(segments_);
            // Keeps seg + 1 a valid index into the keys should x reach segments_.
            int seg = std::min(segments_ - 1, static_cast<int>(x));
            float u = Blend(seg, x - static_cast<float>(seg));
            offset = keys_[static_cast<std::size_t>(seg)] +
                     (keys_[static_cast<std::size_t>(seg) + 1] - keys_[static_cast<std::size_t>(seg)]) * u;
        }
        // The end writes the start value itself, so the object comes back exactly.
        if (channel_ == Channel::LocalRotation) t_->SetLocalRotation(e < 1.0f ? startQ_ * Quat::Euler(offset) : startQ_);
        else WriteVector(*t_, channel_, e < 1.0f ? startV_ + offset : startV_);
    }

protected:
    virtual void BuildKeys(std::vector<Vector3>& keys) = 0;
    // Shape within one segment, 0..1.
    virtual float Blend(int segment, float u) const = 0;
    int Segments() const { return segments_; }

private:
    Transform* t_;
    Channel channel_;
    int segments_;
    Vector3 startV_{0};
    Quaternion startQ_{1, 0, 0, 0};
    std::vector<Vector3> keys_;
};

// Out to the punch, then swings of shrinking size back and forth across the start.
class PunchPlugin final : public OffsetPlugin {
public:
    // The segment count is vibrato times duration, cut to a whole number: 10 over 0.5 seconds
    // gives 5. A vibrato below 1 counts as 1.
    PunchPlugin(Transform* t, Channel channel, const Vector3& punch, float duration, int vibrato, float elasticity)
        : OffsetPlugin(t, channel, static_cast<int>(static_cast<float>(std::max(vibrato, 1)) * duration)),
          punch_(punch),
          elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {}
    const char* Kind() const override { return "punch"; }

protected:
    void BuildKeys(std::vector<Vector3>& keys) override {
        const int n = Segments();
        for (int i = 1; i < n; ++i) {
            // For n = 5 the sizes are 1, 0.75, 0.5 and 0.25, so key 1 is the full punch. n is at
            // least 2, so the divisor is never 0.
            float size = static_cast<float>(n - i) / static_cast<float>(n - 1);
            // Odd keys go along the punch, even keys to the other side by the elasticity. At 0 the
            // even keys sit on the start value and nothing swings past it.
            float side = (i % 2 == 1) ? 1.0f : -elasticity_;
            keys[static_cast<std::size_t>(i)] = punch_ * (size * side);
        }
    }
    float Blend(int segment, float u) const override {
        // Leaves the start at full speed, then turns smoothly at every swing.
        return segment == 0 ? std::sin(u * kPi / 2) : 0.5f - 0.5f * std::cos(u * kPi);
    }

private:
    Vector3 punch_;
    float elasticity_;
};

Vector3 RandomDirection() {
    // An even z and an even angle about that axis spread directions evenly over the unit sphere;
    // normalizing three random components would favour the corners of a cube.
    float z = Random::Range(-1.0f, 1.0f);
    float phi = Random::Range(0.0f, 2 * kPi);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// Turns `v` by a random angle of up to `maxDegrees` about a random axis across it.
Vector3 TurnRandomly(const Vector3& v, float maxDegrees) {
    if (maxDegrees <= 0.0f) return v;
    // The cross product is at a right angle to v, so v turns by the full angle drawn. It vanishes
    // when the two are nearly parallel, so fixed axes stand in; v cannot be parallel to both Right
    // and Up. v must not be zero, and ShakePlugin passes unit directions.
    Vector3 axis = Vec::Cross(v, RandomDirection());
    if (Vec::SqrMagnitude(axis) < 1e-8f) axis = Vec::Cross(v, Vectors::Right);
    if (Vec::SqrMagnitude(axis) < 1e-8f) axis = Vec::Cross(v, Vectors::Up);
    return Quat::AngleAxis(Random::Range(-maxDegrees, maxDegrees), Vec::Normalized(axis)) * v;
}

// Random offsets, each roughly opposite the one before, scaled per axis by the strength.
class ShakePlugin final : public OffsetPlugin {
public:
    ShakePlugin(Transform* t, Channel channel, const Vector3& strength, float duration, int vibrato, float randomness,
                bool fadeOut)
        : OffsetPlugin(t, channel, static_cast<int>(static_cast<float>(std::max(vibrato, 1)) * duration)),
          strength_(strength),
          randomness_(std::clamp(randomness, 0.0f, 180.0f)),
          fadeOut_(fadeOut) {}
    const char* Kind() const override { return "shake"; }

protected:
    void BuildKeys(std::vector<Vector3>& keys) override {
        const int n = Segments();
        Vector3 dir = RandomDirection();
        for (int i = 1; i < n; ++i) {
            // dir stays a unit vector and is scaled only when stored, so a strength with unequal
            // axes does not bend the directions that follow.
            if (i > 1) dir = TurnRandomly(-dir, randomness_);
            // With n = 5 the fading sizes are 0.8, 0.6, 0.4 and 0.2.
            float size = fadeOut_ ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
            keys[static_cast<std::size_t>(i)] = Vec::Scale(dir, strength_) * size;
        }
    }
    // Straight lines between keys keep the turns sharp, where PunchPlugin rounds them.
    float Blend(int /*segment*/, float u) const override { return u; }

private:
    Vector3 strength_;
    float randomness_;
    bool fadeOut_;
};

// Along the straight path to the end, plus hops of `power` height (a parabola per hop).
class JumpPlugin final : public TweenPlugin {
public:
    JumpPlugin(Transform* t, bool local, const Vector3& end, float power, int jumps)
        : t_(t), channel_(local ? Channel::LocalPosition : Channel::Position), endParam_(end), power_(power),
          jumps_(std::max(jumps, 1)) {}

    void Startup(bool relative) override {
        start_ = ReadVector(*t_, channel_);
        end_ = relative ? start_ + endParam_ : endParam_;
    }

    void Apply(float e, int loop) override {
        Vector3 p = start_ + (end_ - start_) * (e + static_cast<float>(loop));
        // With 2 jumps, e = 0.25 gives phase 0.5 and hop 0.5, the top of the first hop. An ease
        // that leaves 0..1 moves on along the line but adds no height.
        float phase = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(jumps_);
        float hop = e >= 1.0f ? 0.0f : phase - std::floor(phase);
        // The factor 4 * hop * (1 - hop) is 0 at both ends of a hop and 1 in the middle, so power_
        // is the peak height, along the y of the chosen space.
        p.y += power_ * 4.0f * hop * (1.0f - hop);
        WriteVector(*t_, channel_, p);
    }

    const char* Kind() const override { return "jump"; }

private:
    Transform* t_;
    Channel channel_;
    Vector3 endParam_;
    float power_;
    int jumps_;
    Vector3 start_{0}, end_{0};
};

Tween Blendable(Tween tween) {
    // The callers pass a change and not an end value, so the tween must be relative too. The
    // parameter is a handle, so these calls reach the same tween as the caller's.
    tween.SetRelative(true).SetBlendable(true);
    return tween;
}

}  // namespace

Tween DOMove(Transform& t, const Vector3& end, float duration) { return VectorTween(t, Channel::Position, end, duration); }
// Axes 0, 1 and 2 are x, y and z, here and in the local and scale versions.
Tween DOMoveX(Transform& t, float end, float duration) { return AxisTween(t, Channel::Position, 0, end, duration); }
Tween DOMoveY(Transform& t, float end, float duration) { return AxisTween(t, Channel::Position, 1, end, duration); }
Tween DOMoveZ(Transform& t, float end, float duration) { return AxisTween(t, Channel::Position, 2, end, duration); }
Tween DOLocalMove(Transform& t, const Vector3& end, float duration) {
    return VectorTween(t, Channel::LocalPosition, end, duration);
}
Tween DOLocalMoveX(Transform& t, float end, float duration) {
    return AxisTween(t, Channel::LocalPosition, 0, end, duration);
}
Tween DOLocalMoveY(Transform& t, float end, float duration) {
    return AxisTween(t, Channel::LocalPosition, 1, end, duration);
}
Tween DOLocalMoveZ(Transform& t, float end, float duration) {
    return AxisTween(t, Channel::LocalPosition, 2, end, duration);
}
Tween DOBlendableMoveBy(Transform& t, const Vector3& by, float duration) {
    return Blendable(VectorTween(t, Channel::Position, by, duration));
}
Tween DOBlendableLocalMoveBy(Transform& t, const Vector3& by, float duration) {
    return Blendable(VectorTween(t, Channel::LocalPosition, by, duration));
}

// The mode decides how endEuler is read: as a target in the two Fast modes, as a turn to add in
// the axis modes.
Tween DORotate(Transform& t, const Vector3& endEuler, float duration, RotateMode mode) {
    return RotateTween(t, false, endEuler, duration, mode);
}
Tween DOLocalRotate(Transform& t, const Vector3& endEuler, float duration, RotateMode mode) {
    return RotateTween(t, true, endEuler, duration, mode);
}
Tween DORotateQuaternion(Transform& t, const Quaternion& end, float duration) {
    return QuaternionTween(t, false, end, duration);
}
Tween DOLocalRotateQuaternion(Transform& t, const Quaternion& end, float duration) {
    return QuaternionTween(t, true, end, duration);
}

Tween DOScale(Transform& t, const Vector3& end, float duration) {
    return VectorTween(t, Channel::LocalScale, end, duration);
}
Tween DOScale(Transform& t, float end, float duration) {
    // One number fills all three axes, so unequal axes end up equal unless the tween is made
    // relative.
    return VectorTween(t, Channel::LocalScale, Vector3{end}, duration);
}
Tween DOScaleX(Transform& t, float end, float duration) { return AxisTween(t, Channel::LocalScale, 0, end, duration); }
Tween DOScaleY(Transform& t, float end, float duration) { return AxisTween(t, Channel::LocalScale, 1, end, duration); }
Tween DOScaleZ(Transform& t, float end, float duration) { return AxisTween(t, Channel::LocalScale, 2, end, duration); }
Tween DOBlendableScaleBy(Transform& t, const Vector3& by, float duration) {
    return Blendable(VectorTween(t, Channel::LocalScale, by, duration));
}

// The hops share the duration: 3 jumps in 1.5 seconds take 0.5 each under a linear ease.
Tween DOJump(Transform& t, const Vector3& end, float jumpPower, int numJumps, float duration) {
    return CreateTweener(std::make_unique<JumpPlugin>(&t, false, end, jumpPower, numJumps), duration,
                         t.GetSceneObject());
}
Tween DOLocalJump(Transform& t, const Vector3& end, float jumpPower, int numJumps, float duration) {
    return CreateTweener(std::make_unique<JumpPlugin>(&t, true, end, jumpPower, numJumps), duration,
                         t.GetSceneObject());
}

// Offsets the local position, so the punch is given in the parent's space. The duration goes to
// the plugin for the number of swings and to CreateTweener for the length.
Tween DOPunchPosition(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return CreateTweener(
        std::make_unique<PunchPlugin>(&t, Channel::LocalPosition, punch, duration, vibrato, elasticity), duration,
        t.GetSceneObject());
}
// The punch is read as Euler angles and turned about the object's own axes from its start
// rotation.
Tween DOPunchRotation(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return CreateTweener(
        std::make_unique<PunchPlugin>(&t, Channel::LocalRotation, punch, duration, vibrato, elasticity), duration,
        t.GetSceneObject());
}
Tween DOPunchScale(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return CreateTweener(std::make_unique<PunchPlugin>(&t, Channel::LocalScale, punch, duration, vibrato, elasticity),
                         duration, t.GetSceneObject());
}

Tween DOShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                      bool fadeOut) {
    return CreateTweener(std::make_unique<ShakePlugin>(&t, Channel::LocalPosition, strength, duration, vibrato,
                                                       randomness, fadeOut),
                         duration, t.GetSceneObject());
}
Tween DOShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return DOShakePosition(t, duration, Vector3{strength}, vibrato, randomness, fadeOut);
}
Tween DOShakeRotation(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                      bool fadeOut) {
    return CreateTweener(std::make_unique<ShakePlugin>(&t, Channel::LocalRotation, strength, duration, vibrato,
                                                       randomness, fadeOut),
                         duration, t.GetSceneObject());
}
// The offsets are added to the scale: strength 0.2 on a scale of 1 stays between 0.8 and 1.2.
Tween DOShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    return CreateTweener(
        std::make_unique<ShakePlugin>(&t, Channel::LocalScale, strength, duration, vibrato, randomness, fadeOut),
        duration, t.GetSceneObject());
}

// Matches by scene object, so it also ends tweens that other code aimed at the same object. A
// tween nested in a sequence is not matched.
int DOKill(Transform& t, bool complete) { return TweenManager::Current().Kill(t.GetSceneObject(), complete); }

}  // namespace Platform
