// The animator: compiled controllers, parameters, layer state machines, clip sampling and the pose.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/animation/Animation.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Platform {
namespace Detail {

// Compiles a controller's named parameters, states and tracks into index tables, then plays those
// tables on each animator. The tables belong to the controller and are shared by its animators,
// while parameter values, state clocks and rest poses live in each animator's Runtime. Each frame
// the system calls Advance, which moves the clocks, fires transitions, blends tracks into slots,
// writes the transforms and raises queued events last. Prepare must have succeeded before tables
// or values are used, so setters, getters, Play and CrossFade run it first. Names and tracks in
// the tables are borrowed from the controller, whose lists must therefore stay in place while the
// tables are used.
struct ParamValue {
    float f = 0;
    int i = 0;
    bool b = false;
};

// The parameter is an index that fits both CompiledController::params and Runtime::values, since
// Prepare fills the second in the order of the first.
struct CCondition {
    int parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

// The destination indexes the states of the same layer. The exit time counts in state lengths, so
// 1 is one full run, while the duration is in seconds.
struct CTransition {
    int destination = 0;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    // Consulted only for any-state transitions; Compile sets it to true for a state's own.
    bool toSelf = false;
    std::vector<CCondition> conditions;
};

struct CTrack {
    int slot = 0;
    // Borrowed from the clip inside the controller, not owned.
    const TransformTrack* source = nullptr;
};

struct CEvent {
    // In seconds of state time, the same unit as CState::length.
    float time = 0;
    int hash = 0;
    std::string_view name;
};

struct CState {
    int hash = 0;
    std::string_view name;
    float speed = 1;
    // Seconds, and above zero once compiled, because Advance and the state info divide by it.
    float length = 1;
    bool loop = false;
    std::vector<CTrack> tracks;
    std::vector<CEvent> events;
    std::vector<CTransition> transitions;
};

struct CLayer {
    std::string_view name;
    float weight = 1;
    int defaultState = -1;
    std::vector<CState> states;
    // Tried before the transitions of the current state.
    std::vector<CTransition> any;
};

struct CParam {
    int hash = 0;
    std::string_view name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0;
    int i = 0;
    bool b = false;
};

// A controller checked once and turned into indices: parameters, states and animated channels.
struct CompiledController {
    std::vector<CParam> params;
    std::vector<CLayer> layers;
    std::vector<std::string_view> paths;        // distinct objects animated, by path below the animator
    std::vector<std::array<int, 9>> slotsOfPath;  // per path, the slot of each channel or -1
    int slotCount = 0;

    // Returns the first match or -1. Compile refuses a repeated hash, so there is at most one
    // match.
    int FindParam(int hash) const {
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i].hash == hash) return static_cast<int>(i);
        return -1;
    }
    int FindState(const CLayer& layer, int hash) const {
        for (std::size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].hash == hash) return static_cast<int>(i);
        return -1;
    }
};

namespace {

// A curve ends at its last key; an eased track ends after its delay, so a delay of 0.5 and a
// duration of 1 give 1.5.
float TrackEnd(const TransformTrack& t) {
    if (t.curve.Length() > 0) return t.curve.Keys().back().time;
    return t.delay + t.duration;
}

// Builds a message such as "resources/hero.json: layer 'Base': a state needs a name", or starts it
// with the type name when the controller has no resource path.
[[noreturn]] void Fail(const AnimatorController& c, const std::string& where, const std::string& problem) {
    const std::string file = c.ResourcePath().empty() ? std::string("AnimatorController") : "resources/" + c.ResourcePath() + ".json";
    throw DataError(file + ": " + where + ": " + problem);
}

// Bools and triggers take only If and IfNot, floats only Greater and Less, and ints the four
// comparisons. Equality on a float is refused here, so ConditionHolds can compare Equals and
// NotEqual on the int field alone.
bool Fits(AnimatorParameterType type, AnimatorConditionMode mode) {
    using M = AnimatorConditionMode;
    switch (type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger: return mode == M::If || mode == M::IfNot;
        case AnimatorParameterType::Float: return mode == M::Greater || mode == M::Less;
        case AnimatorParameterType::Int: return mode != M::If && mode != M::IfNot;
    }
    return false;
}

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Works in a fixed order: parameters first, then for each layer its states, and only then the
// transitions, which look up both by index. The first problem throws through Fail and the
// half-built result is discarded, so a controller is compiled completely or not at all.
std::unique_ptr<CompiledController> Compile(const AnimatorController& c) {
    auto cc = std::make_unique<CompiledController>();
    for (std::size_t i = 0; i < c.parameters.size(); ++i) {
        const AnimatorParameter& p = c.parameters[i];
        const std::string where = "parameters[" + std::to_string(i) + "]";
        if (p.name.empty()) Fail(c, where, "a parameter needs a name");
        const int hash = Animator::StringToHash(p.name);
        // The comparison is by hash, so two different names with the same hash are refused as
        // well.
        if (cc->FindParam(hash) >= 0) Fail(c, where, "a second parameter named '" + p.name + "'");
        cc->params.push_back({hash, p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    // Gives one slot to each pair of path and channel, across all layers and states. Two states
    // that move the same channel of the same object thus share a slot, which is what lets Advance
    // blend them. If the first track gets slot 0 and a second channel slot 1, a later track on the
    // first pair gets 0 again.
    auto slotOf = [&](const TransformTrack& t) {
        std::size_t path = 0;
        while (path < cc->paths.size() && cc->paths[path] != t.path) ++path;
        if (path == cc->paths.size()) {
            cc->paths.push_back(t.path);
            std::array<int, 9> none;
            none.fill(-1);
            cc->slotsOfPath.push_back(none);
        }
        // The channel's enum value is the array index, so it has to stay within 0 to 8.
        int& slot = cc->slotsOfPath[path][static_cast<std::size_t>(t.channel)];
        if (slot < 0) slot = cc->slotCount++;
        return slot;
    };
    for (std::size_t l = 0; l < c.layers.size(); ++l) {
        const AnimatorLayer& layer = c.layers[l];
        const std::string lwhere = "layer '" + layer.name + "'";
        CLayer cl;
        cl.name = layer.name;
        cl.weight = layer.defaultWeight;
        if (layer.states.empty()) Fail(c, lwhere, "a layer needs at least one state");
        for (const AnimatorState& s : layer.states) {
            if (s.name.empty()) Fail(c, lwhere, "a state needs a name");
            CState cs;
            cs.hash = Animator::StringToHash(s.name);
            // Searches the layer still being built, so the same state name may appear again in
            // another layer.
            if (cc->FindState(cl, cs.hash) >= 0) Fail(c, lwhere, "a second state named '" + s.name + "'");
            cs.name = s.name;
            cs.speed = s.speed;
            cs.loop = s.clip.loop;
            float end = 0;
            for (const TransformTrack& t : s.clip.tracks) {
                cs.tracks.push_back({slotOf(t), &t});
                end = std::max(end, TrackEnd(t));
            }
            // An explicit length wins, then the end of the longest track, then 1. With length 0
            // and tracks ending at 0.4 and 1.5 the state lasts 1.5 seconds; without tracks it
            // lasts 1.
            cs.length = s.clip.length > 0 ? s.clip.length : (end > 0 ? end : 1.0f);
            for (const AnimationEvent& e : s.events) cs.events.push_back({e.time, Animator::StringToHash(e.name), e.name});
            cl.states.push_back(std::move(cs));
        }
        // Resolves one transition against the finished states of this layer, so a transition can't
        // lead to another layer.
        auto transition = [&](const AnimatorTransition& t, const std::string& where, bool any) {
            CTransition ct;
            ct.destination = cc->FindState(cl, Animator::StringToHash(t.destination));
            if (ct.destination < 0) Fail(c, where, "no state '" + t.destination + "' in this layer");
            // With neither a condition nor an exit time the transition would hold on every frame
            // and leave its state at once.
            if (t.conditions.empty() && !t.hasExitTime)
                Fail(c, where, "a transition without conditions needs an exit time");
            ct.hasExitTime = t.hasExitTime;
            ct.exitTime = t.exitTime;
            // A negative duration becomes 0, which CrossFade treats as an immediate cut.
            ct.duration = std::max(0.0f, t.duration);
            ct.toSelf = any ? t.canTransitionToSelf : true;
            for (const AnimatorCondition& k : t.conditions) {
                const int p = cc->FindParam(Animator::StringToHash(k.parameter));
                if (p < 0) Fail(c, where, "no parameter '" + k.parameter + "'");
                if (!Fits(cc->params[static_cast<std::size_t>(p)].type, k.mode))
                    Fail(c, where, "the condition on '" + k.parameter + "' does not fit a " +
                                       TypeName(cc->params[static_cast<std::size_t>(p)].type) + " parameter");
                ct.conditions.push_back({p, k.mode, k.threshold});
            }
            return ct;
        };
        // A second pass over the states, because a transition may name a state listed later than
        // its own.
        for (std::size_t s = 0; s < layer.states.size(); ++s)
            for (std::size_t t = 0; t < layer.states[s].transitions.size(); ++t)
                cl.states[s].transitions.push_back(transition(
                    layer.states[s].transitions[t],
                    lwhere + ", state '" + layer.states[s].name + "', transitions[" + std::to_string(t) + "]", false));
        for (std::size_t t = 0; t < layer.anyStateTransitions.size(); ++t)
            cl.any.push_back(transition(layer.anyStateTransitions[t], lwhere + ", anyStateTransitions[" + std::to_string(t) + "]", true));
        // An empty name picks the first state, which exists because a layer without states was
        // refused above.
        cl.defaultState = layer.defaultState.empty() ? 0 : cc->FindState(cl, Animator::StringToHash(layer.defaultState));
        if (cl.defaultState < 0) Fail(c, lwhere, "no default state '" + layer.defaultState + "'");
        cc->layers.push_back(std::move(cl));
    }
    return cc;
}

// A curve with keys takes precedence; from, to, delay, duration and ease count only without one.
float Sample(const TransformTrack& t, float time) {
    if (t.curve.Length() > 0) return t.curve.Evaluate(time);
    // A zero duration is a step: from before the delay, to from the delay on. With yoyo the way
    // there and back takes no time, so the value stays at from. Returning here also avoids the
    // division by zero below.
    if (t.duration <= 0) return time >= t.delay && !t.yoyo ? t.to : t.from;
    float u = Mathf::Clamp01((time - t.delay) / t.duration);
    // Folds progress so that it rises to 1 at the halfway point and falls back: 0.25 and 0.75 both
    // become 0.5.
    if (t.yoyo) u = u < 0.5f ? u * 2 : (1 - u) * 2;
    // Unclamped, so an ease value outside 0 to 1 carries the result past from or to.
    return Mathf::LerpUnclamped(t.from, t.to, EaseValue(t.ease, u));
}

// The value that leaves a rest pose unchanged: 1 for scale, which is multiplied, and 0 for
// position and rotation. This relies on the scale channels coming last in TransformChannel.
float Identity(int channel) { return channel >= static_cast<int>(TransformChannel::ScaleX) ? 1.0f : 0.0f; }

}  // namespace
}  // namespace Detail

using Detail::CLayer;
using Detail::CompiledController;
using Detail::CState;
using Detail::CTransition;

AnimatorController::AnimatorController() = default;
AnimatorController::~AnimatorController() = default;

// Compiles on first use and keeps the result. If Compile throws, nothing is stored and the next
// call tries again. The reference lasts until Invalidate or the end of the controller.
const CompiledController& AnimatorController::Compiled() const {
    if (!compiled_) compiled_ = Detail::Compile(*this);
    return *compiled_;
}

void AnimatorController::Invalidate() { compiled_.reset(); }

// Everything that belongs to one animator rather than to its controller. Apart from the warned
// list, Prepare sets it up again when the controller pointer changes.
struct Animator::Runtime {
    AnimatorController* boundTo = nullptr;
    bool prepared = false;      // boundTo's parameters and states are set up (or failed to be)
    bool targetsBound = false;  // the animated parts were looked up
    const CompiledController* cc = nullptr;
    // A bound object with the local pose it had when first read. Advance applies offsets to this
    // rest pose, not to last frame's result, so they don't add up over time.
    struct Target {
        Ref<SceneObject> object;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
    };
    std::vector<Target> targets;  // per compiled path
    // The finished value, the weighted total and the total weight of each slot. The last two must
    // be zero whenever a layer starts blending.
    std::vector<float> out, sum, cover;  // per slot
    using Value = Detail::ParamValue;
    std::vector<Value> values;
    struct LayerRun {
        int state = -1;
        float time = 0;  // seconds into the state, unbounded
        int previous = -1;  // the state faded out of, or -1
        // The state being left keeps its own clock, so its motion goes on during the fade.
        float previousTime = 0;
        float fade = 0;
        float fadeDuration = 0;
        float weight = 1;
    };
    std::vector<LayerRun> layers;
    struct Pending {
        bool entered = false;  // a state was entered, else a named event
        int layer = 0;
        int stateHash = 0;
        // Points into the compiled tables and is null for an entered state.
        const Detail::CEvent* event = nullptr;
    };
    std::vector<Pending> pending;
    // Shared by parameter and state ids, so a setter called every frame logs once instead of
    // flooding the log.
    std::vector<int> warned;  // hashes already warned about
};

Animator::Animator() : rt_(std::make_unique<Runtime>()) {}
Animator::~Animator() = default;

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms, so ids may be kept in code and data.
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would change the hash between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // Half of the hash range becomes negative, so a negative id is ordinary and can't mark a
    // missing name.
    return static_cast<int>(h);
}

void Animator::OnEnable() {
    AnimationSystem& system = AnimationSystem::Of(*Engine::Current());
    system.animators_.push_back(this);
}

// Only blanks the entry, because this may run from an event handler while OnTweens walks the list
// by index; erasing would shift the animators behind it and skip one. Without the system there is
// no list to leave.
void Animator::OnDisable() {
    if (auto* system = Engine::Current()->GetSystem<AnimationSystem>()) {
        auto& list = system->animators_;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) *it = nullptr;  // compacted after the pass
    }
}

// Uses the throwing form, so a faulty controller shows up here rather than at the first frame.
void Animator::Awake() { Prepare(); }

// Sets up values and layers for the current controller and returns whether there is one to play.
// It does the work again only when the controller pointer differs from the one bound last.
bool Animator::Prepare() {
    Runtime& r = *rt_;
    if (r.boundTo == controller && r.prepared) return r.cc != nullptr;
    r.boundTo = controller;
    // Set before compiling, so that a controller that throws is tried once; later calls find it
    // prepared with a null cc and return false without a new error.
    r.prepared = true;
    r.cc = nullptr;
    r.targetsBound = false;
    r.targets.clear();
    r.layers.clear();
    r.values.clear();
    if (!controller) return false;
    const CompiledController& cc = controller->Compiled();  // throws a DataError naming the record
    for (const Detail::CParam& p : cc.params) r.values.push_back({p.f, p.i, p.b});
    for (const CLayer& l : cc.layers) {
        Runtime::LayerRun run;
        // The default state starts directly, so no entered event is queued for it.
        run.state = l.defaultState;
        run.weight = l.weight;
        r.layers.push_back(run);
    }
    const auto slots = static_cast<std::size_t>(cc.slotCount);
    r.out.assign(slots, 0);
    r.sum.assign(slots, 0);
    r.cover.assign(slots, 0);
    r.pending.reserve(16);
    // Set last: a non-null cc means that values, layers and slot buffers have their full size.
    r.cc = &cc;
    return true;
}

// For calls from game code, where a bad controller should be logged instead of thrown. Later calls
// with the same controller return false without logging again.
bool Animator::TryPrepare() {
    try {
        return Prepare();
    } catch (const std::exception& e) {
        Log::Error("Animator on '{0}': {1}", GetSceneObject()->Path(), e.what());
        return false;
    }
}

// Looks up the animated objects again, for instance after children were added or replaced. Parts
// that are still the same objects keep their rest pose, since their present pose may already be
// animated.
void Animator::Rebind() {
    Runtime& r = *rt_;
    if (!TryPrepare()) return;
    const CompiledController& cc = *r.cc;
    Transform* own = GetTransform();
    std::vector<Runtime::Target> targets;
    targets.reserve(cc.paths.size());
    for (std::size_t i = 0; i < cc.paths.size(); ++i) {
        const std::string_view path = cc.paths[i];
        Runtime::Target t;
        // An empty path means the animator's own object.
        Transform* found = path.empty() ? own : own->Find(path);
        if (!found) {
            Log::Warning("Animator on '{0}': no object '{1}' below it for controller '{2}'", GetSceneObject()->Path(), path,
                         controller->ResourcePath());
        } else if (r.targetsBound && i < r.targets.size() && r.targets[i].object.Get() == found->GetSceneObject()) {
            t = r.targets[i];  // the same part: its rest pose stays the one read first
        } else {
            // A newly found part takes its present local pose as the rest pose, so it should be
            // bound before something else displaces it.
            t.object = found->GetSceneObject();
            t.position = found->LocalPosition();
            t.rotation = found->LocalRotation();
            t.scale = found->LocalScale();
        }
        // Added even when nothing was found, so that targets stay in step with paths; Advance
        // passes over the empty entry.
        targets.push_back(t);
    }
    r.targets = std::move(targets);
    r.targetsBound = true;
}

// --- parameters ---

struct Detail::AnimatorAccess {
    // The parameter slot of `id` with type `type`, or -1 after one warning per name.
    static int Param(Animator& a, int id, AnimatorParameterType type, std::string_view name) {
        Animator::Runtime& r = *a.rt_;
        if (!a.TryPrepare()) return -1;
        const int p = r.cc->FindParam(id);
        // A parameter of another type counts as missing, so SetFloat on an int warns and changes
        // nothing.
        if (p >= 0 && r.cc->params[static_cast<std::size_t>(p)].type == type) return p;
        if (std::find(r.warned.begin(), r.warned.end(), id) == r.warned.end()) {
            r.warned.push_back(id);
            Log::Warning("Animator on '{0}': no {1} parameter '{2}'", a.GetSceneObject()->Path(), Detail::TypeName(type),
                         name.empty() ? std::to_string(id) : std::string(name));
        }
        return -1;
    }
    // The pointer leads into Runtime::values and holds only until Prepare refills that list, so
    // use it at once.
    static Detail::ParamValue* Value(Animator& a, int id, AnimatorParameterType type, std::string_view name) {
        const int p = Param(a, id, type, name);
        return p < 0 ? nullptr : &a.rt_->values[static_cast<std::size_t>(p)];
    }
    // Like Value but without a warning: getters fall back to zero or false. The cast is needed
    // because even a read may be the first call that has to prepare the runtime.
    static const Detail::ParamValue* Read(const Animator& a, int id, AnimatorParameterType type) {
        if (!const_cast<Animator&>(a).TryPrepare()) return nullptr;
        const int p = a.rt_->cc->FindParam(id);
        if (p < 0 || a.rt_->cc->params[static_cast<std::size_t>(p)].type != type) return nullptr;
        return &a.rt_->values[static_cast<std::size_t>(p)];
    }
};

using Access = Detail::AnimatorAccess;

// The name serves only the warning text; the lookup goes by id.
void Animator::SetFloat(int id, float value, std::string_view name) {
    if (auto* v = Access::Value(*this, id, AnimatorParameterType::Float, name)) v->f = value;
}
float Animator::GetFloat(int id) const {
    const auto* v = Access::Read(*this, id, AnimatorParameterType::Float);
    return v ? v->f : 0.0f;
}
void Animator::SetInteger(int id, int value, std::string_view name) {
    if (auto* v = Access::Value(*this, id, AnimatorParameterType::Int, name)) v->i = value;
}
int Animator::GetInteger(int id) const {
    const auto* v = Access::Read(*this, id, AnimatorParameterType::Int);
    return v ? v->i : 0;
}
void Animator::SetBool(int id, bool value, std::string_view name) {
    if (auto* v = Access::Value(*this, id, AnimatorParameterType::Bool, name)) v->b = value;
}
// Also answers for a trigger, which reads true from SetTrigger until a transition uses it or
// ResetTrigger clears it.
bool Animator::GetBool(int id) const {
    if (const auto* v = Access::Read(*this, id, AnimatorParameterType::Bool)) return v->b;
    const auto* t = Access::Read(*this, id, AnimatorParameterType::Trigger);
    return t && t->b;
}
// The trigger stays set over any number of frames until a transition conditioned on it fires.
void Animator::SetTrigger(int id, std::string_view name) {
    if (auto* v = Access::Value(*this, id, AnimatorParameterType::Trigger, name)) v->b = true;
}
void Animator::ResetTrigger(int id, std::string_view name) {
    if (auto* v = Access::Value(*this, id, AnimatorParameterType::Trigger, name)) v->b = false;
}
// Doesn't prepare, so it is false before the first setup, and it ignores the parameter's type.
bool Animator::HasParameter(int id) const { return rt_->cc && rt_->cc->FindParam(id) >= 0; }

// --- states and layers ---

namespace {
// The layer and state of a hash; layer -1 searches every layer in order.
bool Locate(const CompiledController& cc, int hash, int& layer, int& state) {
    // A layer beyond the last one skips the loop and fails. On failure layer keeps the caller's
    // value, which CrossFade then hands on to Play.
    for (int l = layer < 0 ? 0 : layer; l < static_cast<int>(cc.layers.size()); ++l) {
        state = cc.FindState(cc.layers[static_cast<std::size_t>(l)], hash);
        if (state >= 0) {
            layer = l;
            return true;
        }
        if (layer >= 0) break;
    }
    return false;
}
}  // namespace

// Switches at once and ends a running fade. The entered event is only queued here; Advance raises
// it at the end of its pass.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
    Runtime& r = *rt_;
    if (!TryPrepare()) return;
    int state = -1;
    if (!Locate(*r.cc, stateHash, layer, state)) {
        if (std::find(r.warned.begin(), r.warned.end(), stateHash) == r.warned.end()) {
            r.warned.push_back(stateHash);
            Log::Warning("Animator on '{0}': no state {1} to play", GetSceneObject()->Path(), stateHash);
        }
        return;
    }
    Runtime::LayerRun& run = r.layers[static_cast<std::size_t>(layer)];
    run.state = state;
    // Turns the normalised start into seconds: 0.5 in a state of 2 seconds starts at 1.
    run.time = normalizedTime * r.cc->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)].length;
    run.previous = -1;
    r.pending.push_back({true, layer, stateHash, nullptr});
}

void Animator::CrossFade(int stateHash, float seconds, int layer) {
    Runtime& r = *rt_;
    if (!TryPrepare()) return;
    int state = -1;
    if (!Locate(*r.cc, stateHash, layer, state)) {
        Play(stateHash, layer);  // warns once
        return;
    }
    Runtime::LayerRun& run = r.layers[static_cast<std::size_t>(layer)];
    // The outgoing state and its time must be saved before state and time are overwritten below. A
    // fade already running is replaced: its older state drops out and the current one becomes the
    // one to fade from. Zero seconds leaves no previous state.
    run.previous = seconds > 0 ? run.state : -1;
    run.previousTime = run.time;
    run.fade = 0;
    run.fadeDuration = seconds;
    run.state = state;
    run.time = 0;
    r.pending.push_back({true, layer, stateHash, nullptr});
}

int Animator::LayerCount() const { return static_cast<int>(rt_->layers.size()); }

int Animator::GetLayerIndex(std::string_view name) const {
    if (!rt_->cc) return -1;
    for (std::size_t i = 0; i < rt_->cc->layers.size(); ++i)
        if (rt_->cc->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// Answers 0 for an unknown layer, while SetLayerWeight throws. Before the first setup there are no
// layers, so every index is unknown.
float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return 0;
    return rt_->layers[static_cast<std::size_t>(layer)].weight;
}

// Limits the weight to 0 to 1. Layer 0 stores its weight too, but Advance plays that layer at full
// weight.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= LayerCount()) throw ArgumentOutOfRangeException("layer");
    rt_->layers[static_cast<std::size_t>(layer)].weight = Mathf::Clamp01(weight);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= LayerCount()) return info;
    const Runtime::LayerRun& run = rt_->layers[static_cast<std::size_t>(layer)];
    if (run.state < 0) return info;
    const CState& s = rt_->cc->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.state)];
    info.nameHash = s.hash;
    info.length = s.length;
    info.loop = s.loop;
    // Not wrapped: 5 seconds into a looping state of 2 seconds gives 2.5, that is two full loops
    // and a half.
    info.normalizedTime = run.time / s.length;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && rt_->layers[static_cast<std::size_t>(layer)].previous >= 0;
}

// --- the frame ---

namespace {

bool ConditionHolds(const Detail::CCondition& c, const Detail::ParamValue& v, AnimatorParameterType type) {
    using M = AnimatorConditionMode;
    // Greater and Less compare an int as a float, while the equality modes round the threshold and
    // compare whole numbers, so 2.6 matches 3.
    const float x = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    switch (c.mode) {
        case M::If: return v.b;
        case M::IfNot: return !v.b;
        case M::Greater: return x > c.threshold;
        case M::Less: return x < c.threshold;
        case M::Equals: return v.i == static_cast<int>(std::lround(c.threshold));
        case M::NotEqual: return v.i != static_cast<int>(std::lround(c.threshold));
    }
    return false;
}

// Whether the exit time lies in (previous, now] of normalised time; for looping states below 1, at
// each loop.
bool ExitReached(float previous, float now, float exitTime, bool loop) {
    // Here the answer stays true once the time has passed, so a condition that becomes true later
    // can still fire the transition.
    if (!loop || exitTime >= 1) return now >= exitTime;
    // True only on the frame that passes the point. With exit time 0.75, going from 1.7 to 1.8
    // takes the floor from 0 to 1 and counts; going on to 1.9 leaves it at 1 and doesn't. Other
    // conditions must hold on that very frame.
    return std::floor(now - exitTime) > std::floor(previous - exitTime);
}

// How many times `at` lies in [from, to) for a clip of `length` seconds (every loop when looping).
int Crossings(float from, float to, float at, float length, bool loop) {
    // Time that stands still or runs backwards raises nothing.
    if (!(to > from)) return 0;
    // The start is included and the end is not, so an event at 0 is raised on the first step, and
    // one exactly on a frame boundary is raised once, by the later frame.
    if (!loop) return from <= at && at < to ? 1 : 0;
    // For length 2 and an event at 0.5, going from 0.4 to 4.6 gives 3 - 0 = 3, for the points 0.5,
    // 2.5 and 4.5.
    return static_cast<int>(std::ceil((to - at) / length) - std::ceil((from - at) / length));
}

// A state that doesn't loop holds its last moment while its clock runs on.
float ClipTime(const CState& s, float time) { return s.loop ? Mathf::Repeat(time, s.length) : std::min(time, s.length); }

}  // namespace

// Runs one frame in stages: clocks and transitions for every layer, then the blended pose, then
// the transforms, then events. Errors from a bad controller leave through Prepare to the caller.
void Animator::Advance(float deltaTime) {
    Runtime& r = *rt_;
    if (!Prepare()) return;
    // Binding waits for the first frame, so the rest pose is what the objects look like then,
    // unless Rebind ran earlier.
    if (!r.targetsBound) Rebind();
    const CompiledController& cc = *r.cc;
    const float dt = deltaTime * speed;

    for (std::size_t l = 0; l < cc.layers.size(); ++l) {
        const CLayer& layer = cc.layers[l];
        Runtime::LayerRun& run = r.layers[l];
        if (run.state < 0) continue;
        const CState& s = layer.states[static_cast<std::size_t>(run.state)];
        const float before = run.time;
        run.time += dt * s.speed;
        // Collected before transitions are chosen, so the last step of a state still raises its
        // events. The state being faded out raises none.
        for (const Detail::CEvent& e : s.events)
            for (int n = Crossings(before, run.time, e.time, s.length, s.loop); n > 0; --n)
                r.pending.push_back({false, static_cast<int>(l), s.hash, &e});
        if (run.previous >= 0) {
            run.previousTime += dt * layer.states[static_cast<std::size_t>(run.previous)].speed;
            // Fades follow the animator's speed but not the speed of either state.
            run.fade += dt;
            // Ends the old fade before a new one can begin; a fade started below is therefore
            // first moved on the next frame.
            if (run.fade >= run.fadeDuration) run.previous = -1;
        }
        const float previousNorm = before / s.length, norm = run.time / s.length;
        // All conditions must hold together, and the exit time as well if there is one.
        auto holds = [&](const CTransition& t) {
            if (t.hasExitTime && !ExitReached(previousNorm, norm, t.exitTime, s.loop)) return false;
            for (const Detail::CCondition& c : t.conditions)
                if (!ConditionHolds(c, r.values[static_cast<std::size_t>(c.parameter)], cc.params[static_cast<std::size_t>(c.parameter)].type))
                    return false;
            return true;
        };
        const CTransition* fired = nullptr;
        // The first match in list order wins, and any-state transitions come before the state's
        // own. Without toSelf, one that leads to the current state is passed over, or it would
        // restart that state for as long as it holds.
        for (const CTransition& t : layer.any)
            if ((t.destination != run.state || t.toSelf) && holds(t)) {
                fired = &t;
                break;
            }
        if (!fired)
            for (const CTransition& t : s.transitions)
                if (holds(t)) {
                    fired = &t;
                    break;
                }
        if (fired) {
            // Only the triggers of the transition that fired are used up. Values are shared by all
            // layers, so a later layer waiting for the same trigger no longer sees it this frame.
            for (const Detail::CCondition& c : fired->conditions)
                if (cc.params[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
                    r.values[static_cast<std::size_t>(c.parameter)].b = false;
            // Passing the layer index keeps the search in this layer, where the destination was
            // resolved. CrossFade also queues the entered event.
            CrossFade(layer.states[static_cast<std::size_t>(fired->destination)].hash, fired->duration, static_cast<int>(l));
        }
    }

    // The pose: identity offsets, each layer over the ones before it where it animates.
    for (int slot = 0; slot < cc.slotCount; ++slot) r.out[static_cast<std::size_t>(slot)] = 0;
    for (std::size_t p = 0; p < cc.paths.size(); ++p)
        for (int ch = 0; ch < 9; ++ch)
            if (const int slot = cc.slotsOfPath[p][static_cast<std::size_t>(ch)]; slot >= 0)
                r.out[static_cast<std::size_t>(slot)] = Detail::Identity(ch);
    for (std::size_t l = 0; l < cc.layers.size(); ++l) {
        const Runtime::LayerRun& run = r.layers[l];
        // The first layer is the base and plays in full whatever its stored weight.
        const float weight = l == 0 ? 1.0f : run.weight;
        if (run.state < 0 || weight <= 0) continue;
        const CLayer& layer = cc.layers[l];
        const CState& current = layer.states[static_cast<std::size_t>(run.state)];
        const CState* previous = run.previous >= 0 ? &layer.states[static_cast<std::size_t>(run.previous)] : nullptr;
        // The share of the new state: 0.1 seconds into a fade of 0.4 gives 0.25, and the old state
        // gets the other 0.75.
        const float mix = previous && run.fadeDuration > 0 ? Mathf::Clamp01(run.fade / run.fadeDuration) : 1.0f;
        // Adds a state's weighted samples and notes how much weight each slot received, since the
        // two states of a fade may animate different slots.
        auto accumulate = [&](const CState& s, float time, float w) {
            const float at = ClipTime(s, time);
            for (const Detail::CTrack& t : s.tracks) {
                r.sum[static_cast<std::size_t>(t.slot)] += w * Detail::Sample(*t.source, at);
                r.cover[static_cast<std::size_t>(t.slot)] += w;
            }
        };
        auto apply = [&](const CState& s) {
            for (const Detail::CTrack& t : s.tracks) {
                const auto k = static_cast<std::size_t>(t.slot);
                // Zero when the slot was already applied for the other state, or when this state
                // has no share yet.
                if (r.cover[k] <= 0) continue;
                // Dividing by the weight gives the average of the contributors, so a slot animated
                // by one state alone keeps its true value; the missing weight counts in the next
                // step.
                const float value = r.sum[k] / r.cover[k];
                // If only the new state moves a slot to 8 and its mix is 0.25, sum is 2 and cover
                // 0.25, so value is 8 and the slot goes a quarter of the way, from 0 to 2. The cap
                // at 1 matters when a state has two tracks on one slot.
                r.out[k] = Mathf::LerpUnclamped(r.out[k], value, std::min(1.0f, r.cover[k]) * weight);
                // Clears the slot so that the second apply doesn't count it twice and the next
                // layer starts from zero.
                r.sum[k] = r.cover[k] = 0;
            }
        };
        accumulate(current, run.time, mix);
        if (previous) accumulate(*previous, run.previousTime, 1 - mix);
        // Applied only after both states are summed, so that shared slots get one blended value.
        apply(current);
        if (previous) apply(*previous);
    }
    for (std::size_t p = 0; p < cc.paths.size(); ++p) {
        SceneObject* o = r.targets[p].object.Get();
        if (!o) continue;
        const Runtime::Target& rest = r.targets[p];
        const std::array<int, 9>& slots = cc.slotsOfPath[p];
        auto value = [&](int ch) {
            const int slot = slots[static_cast<std::size_t>(ch)];
            return slot >= 0 ? r.out[static_cast<std::size_t>(slot)] : Detail::Identity(ch);
        };
        Transform& t = o->GetTransform();
        // Each part of the transform is written only if one of its channels is animated, which
        // leaves the others free for other code. With a rest position of 3 and an offset of 2 the
        // result is 5.
        if (slots[0] >= 0 || slots[1] >= 0 || slots[2] >= 0)
            t.SetLocalPosition(rest.position + Vector3(value(0), value(1), value(2)));
        // The offset stands on the right of the product, so it turns the object about its own rest
        // axes.
        if (slots[3] >= 0 || slots[4] >= 0 || slots[5] >= 0)
            t.SetLocalRotation(rest.rotation * Quat::Euler(value(3), value(4), value(5)));
        if (slots[6] >= 0 || slots[7] >= 0 || slots[8] >= 0)
            t.SetLocalScale(rest.scale * Vector3(value(6), value(7), value(8)));
    }

    // Events last, so handlers see this frame's pose; entries they add are raised in this pass too.
    for (std::size_t i = 0; i < r.pending.size(); ++i) {
        // A copy, because a handler may call Play or CrossFade, and growing the list would
        // invalidate a reference into it.
        const Runtime::Pending p = r.pending[i];
        if (p.entered) {
            OnStateEntered.Invoke(p.layer, p.stateHash);
        } else {
            AnimatorEventInfo info;
            info.name = p.event->name;
            info.nameHash = p.event->hash;
            info.stateHash = p.stateHash;
            info.layer = p.layer;
            OnAnimationEvent.Invoke(info);
        }
    }
    r.pending.clear();
}

// --- the system ---

AnimationSystem& AnimationSystem::Of(Engine& engine) {
    // Creates the system on first request, so an engine without animators needs no setup.
    if (auto* s = engine.GetSystem<AnimationSystem>()) return *s;
    return *engine.AddSystem<AnimationSystem>();
}

void AnimationSystem::OnTweens() {
    const float dt = Time::DeltaTime(), unscaled = Time::UnscaledDeltaTime();
    Engine& engine = *Engine::Current();
    // Animators enabled by an event handler join this pass; disabled ones leave a hole until the end.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        // The clock is chosen per animator, so unscaledTime lets one keep its pace when game time
        // is slowed.
        engine.SafeCall(a, "Animator", [&] { a->Advance(a->unscaledTime ? unscaled : dt); });
    }
    // Holes are removed only now, when no index into the list is in use.
    std::erase(animators_, nullptr);
}

}  // namespace Platform
