/*
 * Describes the animation enums, records, components and inline settings to the type registry, so
 * that data can name them and set their fields. It is one pass of chained calls in which a
 * qualifier such as a range, a min-max mark or a hidden flag applies to the field named just
 * before it, so the order within a chain matters. Shared fields are described once on a base type,
 * and derived types name that base and add their own.
 */
#include "kit/animations/AnimationTypes.h"

#include "kit/animations/AnimationSettings.h"
#include "kit/animations/DAnimation.h"
#include "kit/animations/FadeAnimation.h"
#include "kit/animations/JumpAnimation.h"
#include "kit/animations/MovementAnimation.h"
#include "kit/animations/PunchAnimation.h"
#include "kit/animations/RotateAnimation.h"
#include "kit/animations/ScaleAnimation.h"
#include "kit/animations/TweenSettings.h"
#include "platform/engine/TypeRegistry.h"

namespace Tessel::Animations {

// The strings are the names the registry knows the members by, and they follow the members' own
// spelling, including _vibratio, _elasity and isEndPointModee. Changing a string alone still
// compiles, but data written under the old name would no longer match. In DAnimation and
// JumpAnimation several quantities come as a pair, such as _duration marked min-max and duration
// as a single value; they are separate members, and both must stay listed.
void RegisterAnimationTypes(Platform::TypeRegistry& reg) {
    // One hour, the shared ceiling for the durations and delays below that carry a range. Their
    // lower limit of 0 rules out negative times.
    constexpr double kMaxSeconds = 3600;

    // These enums are the types of fields further down, such as _playMode and _axis. An enumerator
    // added to the code needs a Value here to be known by name.
    reg.Enum<AnimationPlayMode>("AnimationPlayMode")
        .Value("PlayOnStart", AnimationPlayMode::PlayOnStart)
        .Value("PlayOnVisible", AnimationPlayMode::PlayOnVisible)
        .Value("PlayByScript", AnimationPlayMode::PlayByScript);
    reg.Enum<Axis>("Axis").Value("X", Axis::X).Value("Y", Axis::Y).Value("Z", Axis::Z);

    // Records of the punch and shake effects.
    reg.Struct<TweenData>("TweenData")
        .Field("duration", &TweenData::duration)
        .Range(0, kMaxSeconds)
        .Field("amplitude", &TweenData::amplitude)
        .Field("ease", &TweenData::ease);
    // Duration, amplitude and ease come from TweenData through Base, with the range set there, so
    // only the punch's own two fields are listed.
    reg.Struct<PunchData>("PunchData")
        .Base<TweenData>()
        .Field("vibrato", &PunchData::vibrato)
        .Range(0, 1000)
        .Field("elasticity", &PunchData::elasticity)
        .Range(0, 1);
    // Built like PunchData, with the same vibrato limits, but with randomness from 0 to 180 in
    // place of elasticity.
    reg.Struct<ShakeData>("ShakeData")
        .Base<TweenData>()
        .Field("vibrato", &ShakeData::vibrato)
        .Range(0, 1000)
        .Field("randomness", &ShakeData::randomness)
        .Range(0, 180);
    reg.Record<DurationData>("DurationData").Field("value", &DurationData::value).MinMax();
    // Only killDelay has a limit of its own here. The punch and shake entries are whole
    // structures, whose limits belong to their own descriptions.
    reg.Record<TweenSettings>("TweenSettings")
        .Field("killDelay", &TweenSettings::killDelay)
        .Range(0, kMaxSeconds)
        .Field("UIPunch", &TweenSettings::UIPunch)
        .Field("GameplayPunch", &TweenSettings::GameplayPunch)
        .Field("UIShake", &TweenSettings::UIShake)
        .Field("GameplayShake", &TweenSettings::GameplayShake);

    // The component family. Run-time state (cached draws, counters, the tween) is not data; the
    // target is, so a scene can point an animation at another object.
    reg.Component<DAnimation>("DAnimation")
        .Field("_to", &DAnimation::_to)
        .MinMax()
        .Field("to", &DAnimation::to)
        .Field("_duration", &DAnimation::_duration)
        .MinMax()
        .Field("duration", &DAnimation::duration)
        .Range(0, kMaxSeconds)
        .Field("_durationData", &DAnimation::_durationData)
        .Field("_startDelay", &DAnimation::_startDelay)
        .MinMax()
        .Field("startDelay", &DAnimation::startDelay)
        .Range(0, kMaxSeconds)
        .Field("_delayBetweenYoyo", &DAnimation::_delayBetweenYoyo)
        .MinMax()
        .Field("delayBetweenYoyo", &DAnimation::delayBetweenYoyo)
        .Range(0, kMaxSeconds)
        .Field("_delayBetweenCycles", &DAnimation::_delayBetweenCycles)
        .MinMax()
        .Field("delayBetweenCycles", &DAnimation::delayBetweenCycles)
        .Range(0, kMaxSeconds)
        .Field("_loops", &DAnimation::_loops)
        .Range(-1, 1000000)
        .Field("_isRelative", &DAnimation::_isRelative)
        .Field("_destroyOnFinish", &DAnimation::_destroyOnFinish)
        .Field("_ease", &DAnimation::_ease)
        .Field("_playMode", &DAnimation::_playMode)
        .Field("_onComplete", &DAnimation::_onComplete)
        .Field("curve", &DAnimation::curve)
        .Field("isRandomnessSupported", &DAnimation::isRandomnessSupported)
        .Field("isAdvancedInfoVisible", &DAnimation::isAdvancedInfoVisible)
        .Hidden()
        .Field("isOnCompleteVisible", &DAnimation::isOnCompleteVisible)
        .Hidden()
        .Field("isDurationDataMode", &DAnimation::isDurationDataMode)
        .Field("isIncremental", &DAnimation::isIncremental)
        .Field("_target", &DAnimation::_target);

    // Timing, loops, ease and play mode are inherited from DAnimation's description; the fields
    // here only say where the movement goes and how its end is found. The flag is spelled
    // isEndPointModee here and isEndPointMode in RotateAnimation, so a line copied from one to the
    // other needs both its string and its member changed.
    reg.Component<MovementAnimation>("MovementAnimation")
        .Base<DAnimation>()
        .Field("_axis", &MovementAnimation::_axis)
        .Field("_isFrom", &MovementAnimation::_isFrom)
        .Field("_isLocal", &MovementAnimation::_isLocal)
        .Field("_endPoint", &MovementAnimation::_endPoint)
        .Field("_endPoint2", &MovementAnimation::_endPoint2)
        .Field("_isHalf", &MovementAnimation::_isHalf)
        .Field("_recalculateEveryLoop", &MovementAnimation::_recalculateEveryLoop)
        .Field("isEndPointModee", &MovementAnimation::isEndPointModee);
    reg.Component<RotateAnimation>("RotateAnimation")
        .Base<DAnimation>()
        .Field("_axis", &RotateAnimation::_axis)
        .Field("_endPoint", &RotateAnimation::_endPoint)
        .Field("_endPoint2", &RotateAnimation::_endPoint2)
        .Field("_isLocal", &RotateAnimation::_isLocal)
        .Field("isEndPointMode", &RotateAnimation::isEndPointMode);
    // Adds no fields, since its data is all in DAnimation, but it still needs its own entry to be
    // known by name as a component.
    reg.Component<ScaleAnimation>("ScaleAnimation").Base<DAnimation>();
    reg.Component<FadeAnimation>("FadeAnimation").Base<DAnimation>().Field("_fromZero", &FadeAnimation::_fromZero);
    // This type and PunchAnimation live in Tessel itself, not in Tessel::Animations like the
    // components above. The limit on steps starts at 1, so a jump has at least one step, while
    // power carries no range.
    reg.Component<Tessel::JumpAnimation>("JumpAnimation")
        .Base<DAnimation>()
        .Field("_isLocal", &Tessel::JumpAnimation::_isLocal)
        .Field("power", &Tessel::JumpAnimation::power)
        .Field("_power", &Tessel::JumpAnimation::_power)
        .MinMax()
        .Field("steps", &Tessel::JumpAnimation::steps)
        .Range(1, 1000)
        .Field("_steps", &Tessel::JumpAnimation::_steps)
        .MinMax()
        .Field("_endPoint", &Tessel::JumpAnimation::_endPoint)
        .Field("_endPoint2", &Tessel::JumpAnimation::_endPoint2);
    // The limits repeat those of PunchData, 0 to 1000 and 0 to 1, under differently spelled names;
    // if one pair changes, the other should be looked at as well.
    reg.Component<Tessel::PunchAnimation>("PunchAnimation")
        .Base<DAnimation>()
        .Field("_isPunchUI", &Tessel::PunchAnimation::_isPunchUI)
        .Field("_vibratio", &Tessel::PunchAnimation::_vibratio)
        .Range(0, 1000)
        .Field("_elasity", &Tessel::PunchAnimation::_elasity)
        .Range(0, 1);

    // Inline settings of small one-call animations.
    reg.Struct<::Utilities::Move>("Move")
        .Field("to", &::Utilities::Move::to)
        .Field("duration", &::Utilities::Move::duration)
        .Range(0, kMaxSeconds)
        .Field("ease", &::Utilities::Move::ease)
        .Field("isRelative", &::Utilities::Move::isRelative);
    // The leading colons start the lookup at the global namespace, so a Utilities nested in Tessel
    // could not be taken by mistake. No base is named because AnimationSettingsBase holds no data,
    // which is why each of these structures lists its duration and ease itself. The angles have no
    // range, so negative ones and those beyond 360 are accepted.
    reg.Struct<::Utilities::Rotation>("Rotation")
        .Field("to", &::Utilities::Rotation::to)
        .Field("duration", &::Utilities::Rotation::duration)
        .Range(0, kMaxSeconds)
        .Field("ease", &::Utilities::Rotation::ease)
        .Field("isRelative", &::Utilities::Rotation::isRelative)
        .Field("isLocal", &::Utilities::Rotation::isLocal);
    // Here the target is a single number where Move and Rotation have a vector; the field's type
    // follows from the member pointer. Only the duration is limited.
    reg.Struct<::Utilities::Scale>("Scale")
        .Field("to", &::Utilities::Scale::to)
        .Field("duration", &::Utilities::Scale::duration)
        .Range(0, kMaxSeconds)
        .Field("ease", &::Utilities::Scale::ease)
        .Field("isRelative", &::Utilities::Scale::isRelative);
}

}  // namespace Tessel::Animations
