// The animator types as data files name them.
#include "platform/animation/Animation.h"
#include "platform/engine/TypeRegistry.h"

namespace Platform {

// Registers the animator's enums, data structs, controller record and component under the names
// that data files use, and ties each name to its C++ member. Types are listed from the inside out,
// so that conditions precede transitions, clips precede states, and layers precede the controller
// that holds them. The strings are part of the file format: changing one means changing the data
// that uses it.
void RegisterAnimatorTypes(TypeRegistry& reg) {
    using PT = AnimatorParameterType;
    reg.Enum<AnimatorParameterType>("AnimatorParameterType")
        .Value("Float", PT::Float).Value("Int", PT::Int).Value("Bool", PT::Bool).Value("Trigger", PT::Trigger);
    using CM = AnimatorConditionMode;
    reg.Enum<AnimatorConditionMode>("AnimatorConditionMode")
        .Value("If", CM::If).Value("IfNot", CM::IfNot).Value("Greater", CM::Greater).Value("Less", CM::Less)
        .Value("Equals", CM::Equals).Value("NotEqual", CM::NotEqual);
    using TC = TransformChannel;
    // The enum values also serve as indexes into the nine channel slots per path, so a new channel
    // needs changes in Animator.cpp too.
    reg.Enum<TransformChannel>("TransformChannel")
        .Value("PositionX", TC::PositionX).Value("PositionY", TC::PositionY).Value("PositionZ", TC::PositionZ)
        .Value("RotationX", TC::RotationX).Value("RotationY", TC::RotationY).Value("RotationZ", TC::RotationZ)
        .Value("ScaleX", TC::ScaleX).Value("ScaleY", TC::ScaleY).Value("ScaleZ", TC::ScaleZ);

    // Each default is copied whatever the type, but only the fitting one is used; a trigger uses
    // defaultBool.
    reg.Struct<AnimatorParameter>("AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultInt", &AnimatorParameter::defaultInt)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
    // The parameter is given by name and resolved when the controller is compiled. The threshold
    // has no effect for If and IfNot.
    reg.Struct<AnimatorCondition>("AnimatorCondition")
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
    // The exitTime counts in state lengths and duration in seconds. The canTransitionToSelf field
    // matters only in anyStateTransitions.
    reg.Struct<AnimatorTransition>("AnimatorTransition")
        .Field("destination", &AnimatorTransition::destination)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime).Range(0, 1e6)
        .Field("duration", &AnimatorTransition::duration).Range(0, 1e6)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
    // Once curve has keys, the fields from from to yoyo are ignored.
    reg.Struct<TransformTrack>("TransformTrack")
        .Field("path", &TransformTrack::path)
        .Field("channel", &TransformTrack::channel)
        .Field("curve", &TransformTrack::curve)
        .Field("from", &TransformTrack::from)
        .Field("to", &TransformTrack::to)
        .Field("delay", &TransformTrack::delay).Range(0, 1e6)
        .Field("duration", &TransformTrack::duration).Range(0, 1e6)
        .Field("ease", &TransformTrack::ease)
        .Field("yoyo", &TransformTrack::yoyo);
    // A length of 0 means that the longest track decides.
    reg.Struct<TransformClip>("TransformClip")
        .Field("length", &TransformClip::length).Range(0, 1e6)
        .Field("loop", &TransformClip::loop)
        .Field("tracks", &TransformClip::tracks);
    reg.Struct<AnimationEvent>("AnimationEvent").Field("name", &AnimationEvent::name).Field("time", &AnimationEvent::time).Range(0, 1e6);
    // The range of speed starts at 0, which suits the event count in Animator.cpp, where time
    // running backwards raises nothing.
    reg.Struct<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("speed", &AnimatorState::speed).Range(0, 1e3)
        .Field("clip", &AnimatorState::clip)
        .Field("events", &AnimatorState::events)
        .Field("transitions", &AnimatorState::transitions);
    // An empty defaultState selects the first state. The defaultWeight of the first layer doesn't
    // change the pose.
    reg.Struct<AnimatorLayer>("AnimatorLayer")
        .Field("name", &AnimatorLayer::name)
        .Field("defaultWeight", &AnimatorLayer::defaultWeight).Range(0, 1)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("states", &AnimatorLayer::states)
        .Field("anyStateTransitions", &AnimatorLayer::anyStateTransitions);
    reg.Record<AnimatorController>("AnimatorController")
        .Field("parameters", &AnimatorController::parameters)
        .Field("layers", &AnimatorController::layers);
    // Here speed scales fades as well as state time, unlike the speed of a single state.
    reg.Component<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed).Range(0, 1e3)
        .Field("unscaledTime", &Animator::unscaledTime);
}

}  // namespace Platform
