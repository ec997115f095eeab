#pragma once
// The animation controller: an Animator plays the states of an AnimatorController record (data) on the
// transforms below its object. No skinning: a state's clip moves, turns and scales whole objects.
//
// How it works (the one place this is written down):
//  - Parameters (float, int, bool, trigger) are addressed by name or by Animator::StringToHash(name).
//    A trigger stays set until a transition that tests it fires, which clears it: each trigger is
//    consumed once. Setting a parameter the controller lacks, or with the wrong kind, logs one warning
//    per animator and name and changes nothing.
//  - Each layer is a state machine. Once per frame and layer the any-state transitions are tried, then
//    those of the current state, in their order; the first whose conditions all hold (and whose exit
//    time has come, when it has one) fires: the new state starts and the layer cross-fades into it over
//    the transition's duration in seconds. One transition per layer per frame. A transition without
//    conditions needs an exit time.
//  - A clip is a set of tracks, each one channel (position, rotation or scale axis) of one object named
//    by its path below the animator. Values are relative to the rest pose read when the controller is
//    bound: position offsets in units, rotation offsets in Euler degrees, scale factors. A channel no
//    playing state animates goes back to its rest value. Layers apply in order, each over the ones
//    before it by its weight (the first layer always counts fully), only on the channels it animates.
//  - A track is keyframes (an AnimationCurve over the clip's seconds) or, without keys, a tween from
//    `from` to `to` after `delay` over `duration` with an easing (and back again when `yoyo`).
//  - Events: a state's named events fire when its time passes theirs (each loop for looping clips),
//    after the frame's poses are written. Handlers may set parameters or play states.
//  - The controller's parameters and states are set up at Awake (or at first use when the controller
//    is set later); the animated parts are looked up at the animator's first frame, so parts spawned
//    below it by then are found, and again by Rebind().
//  - Animators advance in phase 6 of the frame (after Update and the tasks, before LateUpdate) by the
//    frame's delta time (unscaled when `unscaledTime`). A disabled animator keeps its pose and its
//    parameters and does not advance.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/TypeRegistry.h"  // Required for: SettingsRecord, the base of controllers
#include "platform/tween/Tween.h"          // Required for: Ease of tween tracks

namespace Platform {

class Animator;
namespace Detail {
struct CompiledController;
struct AnimatorAccess;
}  // namespace Detail

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If / IfNot test bools and triggers; Greater / Less floats and ints; Equals / NotEqual ints.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string destination;  // a state of the same layer
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;    // normalised time of the source state (each loop for looping clips below 1)
    float duration = 0.25f;  // cross-fade, seconds
    bool canTransitionToSelf = false;  // any-state transitions only
};

enum class TransformChannel { PositionX, PositionY, PositionZ, RotationX, RotationY, RotationZ, ScaleX, ScaleY, ScaleZ };

struct TransformTrack {
    std::string path;  // below the animator's object ("Body/ArmL"); empty: the object itself
    TransformChannel channel = TransformChannel::PositionX;
    AnimationCurve curve;  // value over the clip's seconds; when it has no keys the tween below is used
    float from = 0;
    float to = 0;
    float delay = 0;
    float duration = 0;
    Ease ease = Ease::Linear;
    bool yoyo = false;  // from -> to in the first half of the duration, back in the second
};

struct TransformClip {
    float length = 0;  // seconds; 0: the end of its last track (1 for a clip without tracks)
    bool loop = false;
    std::vector<TransformTrack> tracks;
};

struct AnimationEvent {
    std::string name;
    float time = 0;  // seconds into the clip
};

struct AnimatorState {
    std::string name;
    float speed = 1;
    TransformClip clip;
    std::vector<AnimationEvent> events;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
};

// A controller as data (data/resources/...). Checked and compiled on first use; a mistake (an unknown
// state or parameter, a condition that does not fit its parameter, a transition that could never
// wait) throws a DataError naming the record, the layer, the state and the transition.
class AnimatorController : public SettingsRecord {
public:
    AnimatorController();
    ~AnimatorController() override;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    // The compiled form; compiled again after Invalidate() (tests and tools editing a controller).
    const Detail::CompiledController& Compiled() const;
    void Invalidate();

private:
    mutable std::unique_ptr<Detail::CompiledController> compiled_;
};

struct AnimatorEventInfo {
    std::string_view name;
    int nameHash = 0;
    int stateHash = 0;
    int layer = 0;
};

struct AnimatorStateInfo {
    int nameHash = 0;          // 0 when the layer has no state
    float normalizedTime = 0;  // 1 per completed play of the clip
    float length = 0;          // seconds
    bool loop = false;
};

class Animator : public Component {
public:
    AnimatorController* controller = nullptr;
    float speed = 1;
    bool unscaledTime = false;

    Animator();
    ~Animator() override;

    // Raised after the frame's poses, for each named event a state passed this frame.
    Event<const AnimatorEventInfo&> OnAnimationEvent;
    // Raised when a layer enters a state (by a transition, Play or CrossFade).
    Event<int /*layer*/, int /*stateHash*/> OnStateEntered;

    // The id of a parameter or state name, the same for every animator and run.
    static int StringToHash(std::string_view name);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int id, float value, std::string_view name = {});
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
    void SetInteger(int id, int value, std::string_view name = {});
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int id, bool value, std::string_view name = {});
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
    void SetTrigger(int id, std::string_view name = {});
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name), name); }
    void ResetTrigger(int id, std::string_view name = {});
    bool HasParameter(int id) const;

    // Starts a state at once (layer -1: the first layer that has it) at a normalised time.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0) { Play(StringToHash(state), layer, normalizedTime); }
    void Play(int stateHash, int layer = -1, float normalizedTime = 0);
    // Fades into a state over `seconds` (layer -1: the first layer that has it). Fading into the state
    // already playing starts it again.
    void CrossFade(std::string_view state, float seconds, int layer = -1) { CrossFade(StringToHash(state), seconds, layer); }
    void CrossFade(int stateHash, float seconds, int layer = -1);

    int LayerCount() const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Looks the animated objects up again (after the model below changed); parts found again keep the
    // rest pose read the first time, new ones have theirs read now. Parameters and states go on.
    void Rebind();
    // Advances by `deltaTime` seconds and writes the pose (the animation system does this each frame).
    void Advance(float deltaTime);

private:
    friend struct Detail::AnimatorAccess;
    struct Runtime;
    // Sets up the controller's parameters and states once per controller; throws its DataError.
    bool Prepare();
    // Prepare, logging a controller mistake instead of throwing.
    bool TryPrepare();
    std::unique_ptr<Runtime> rt_;
};

// Advances every enabled animator once per frame (phase 6). Created by the first animator enabled.
class AnimationSystem : public EngineSystem {
public:
    static AnimationSystem& Of(Engine& engine);
    void OnTweens() override;
    int AnimatorCount() const { return static_cast<int>(animators_.size()); }

private:
    friend class Animator;
    std::vector<Animator*> animators_;
};

// Registers the Animator, the controller record and its plain records and enums. Needs the tween
// types (Ease) registered first.
void RegisterAnimatorTypes(TypeRegistry& registry);

}  // namespace Platform
