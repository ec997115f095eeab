// The tween manager, the play head of tweens and sequences, and the handle API.
#include "platform/tween/Tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/tween/TweenCore.h"

namespace Platform {

using Detail::TweenCore;
using Detail::TweenKind;

// ---- Handle table: (slot, generation) like engine object handles, process-wide, main thread only ----

namespace {
// Keeps the tweens and moves their play heads. Impl holds the root tweens, and Pass runs Step on
// those of one update kind; Step spends the delay, then MoveTo sets the position, applies a plugin
// or a sequence's children and fires callbacks. Handles carry a slot and a generation, looked up
// in the table here, so a handle to a dead tween resolves to null. Callbacks may kill, restart or
// move their own tween, so the code checks its state after firing them, and the busy count keeps
// dead cores in memory while passes and handle calls run.
struct TweenSlot {
    // Null while the slot is free. The table does not own the core.
    TweenCore* core = nullptr;
    // Raised at each release, so handles made for an earlier tween in this slot stop matching.
    std::uint32_t generation = 1;
};
std::vector<TweenSlot>& Slots() {
    static std::vector<TweenSlot> slots(1);  // slot 0 is the empty handle
    return slots;
}
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}

// Takes the slot freed last, or grows the table when none is free. The core remembers slot and
// generation, from which HandleOf builds handles.
void AcquireSlot(TweenCore& c) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    std::uint32_t i;
    if (!free.empty()) {
        i = free.back();
        free.pop_back();
    } else {
        i = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[i].core = &c;
    c.slot = i;
    c.generation = slots[i].generation;
}

void ReleaseSlot(TweenCore& c) {
    // Slot 0 means already released, so a second call cannot put the same slot on the free list
    // twice.
    if (c.slot == 0) return;
    TweenSlot& s = Slots()[c.slot];
    s.core = nullptr;
    ++s.generation;
    FreeSlots().push_back(c.slot);
    c.slot = 0;
}

// Marks a tween and everything nested in it dead, without callbacks.
void ReleaseTree(TweenCore& c) {
    c.alive = false;
    c.playing = false;
    // From here handles to this tween resolve to null, but the core itself stays in memory until
    // its owner is compacted.
    ReleaseSlot(c);
    for (auto& item : c.items)
        if (item.child) ReleaseTree(*item.child);
}

constexpr double kTimeEpsilon = 1e-6;   // seconds; absorbs float frame lengths summing to a duration
constexpr int kMaxStepCallbacks = 64;  // loop ends reported per advance for very short loops

enum class Move {
    Play,    // the tween's own advance
    Goto,    // an explicit jump (Goto, Complete)
    Rewind,  // back to the start: no update, step or completion callbacks
    Nested,  // moved by its sequence
};

std::string Describe(const TweenCore& c) {
    std::string s = c.kind == TweenKind::Sequence ? "sequence" : (c.plugin ? c.plugin->Kind() : "delayed call");
    // The text id wins when a tween carries both kinds.
    if (!c.id.empty()) s += " '" + c.id + "'";
    else if (c.hasIntId) s += " #" + std::to_string(c.intId);
    if (Object* t = c.target.Get()) s += " on '" + t->Name() + "'";
    return s;
}

// Runs one user callback. An exception is logged and goes no further, so the caller carries on as
// if the callback had returned. The callback may have killed or moved c, so callers check its
// state before they go on.
void Fire(TweenCore& c, const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    // A copy, so a callback that replaces itself (or kills its tween) keeps running safely.
    std::function<void()> call = fn;
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("{0} callback of {1} threw: {2}", what, Describe(c), e.what());
    } catch (...) {
        Log::Error("{0} callback of {1} threw an unknown exception", what, Describe(c));
    }
}

void WarnNested(const char* operation) {
    Log::Warning("Tween.{0} ignored: the tween is inside a sequence, which controls it; call {0} on the sequence",
                 operation);
}

float EvalEase(const TweenCore& c, float t) {
    // A Custom ease without a curve falls back to linear progress.
    if (c.ease == Ease::Custom) return c.curve ? c.curve->Evaluate(t) : t;
    return EaseValue(c.ease, t, c.easeOvershoot, c.easePeriod);
}

int LoopsDone(const TweenCore& c, double position) {
    if (c.duration <= 0) return 0;
    // The small addition absorbs division error, so a quotient of 2.9999999999999996 counts as 3
    // loops. The cap below keeps the cast within int for endless tweens.
    double done = std::floor(position / c.duration + 1e-9);
    if (!c.Endless()) done = std::min(done, static_cast<double>(c.loops));
    return static_cast<int>(std::min(done, 2.0e9));
}

// Loop index and seconds into that loop for a position; the very end is the end of the last loop.
void Locate(const TweenCore& c, double position, bool atEnd, int& loop, double& local) {
    if (atEnd) {
        // After 3 loops of 1 second, position 3 gives loop 2 and local 1. Plain division would
        // give loop 3 at 0, the start of a loop that does not exist.
        loop = std::max(c.loops, 1) - 1;
        local = c.duration;
        return;
    }
    if (c.duration <= 0) {
        loop = 0;
        local = 0;
        return;
    }
    loop = static_cast<int>(std::min(std::floor(position / c.duration), 2.0e9));
    local = position - loop * c.duration;
}

// Eased progress for a loop: yoyo loops of odd index run backwards in time.
float LoopProgress(const TweenCore& c, int loop, double local, bool atEnd) {
    // Without a length there is nothing to divide by: progress is 1 at the end and 0 before it.
    float t = c.duration > 0 ? static_cast<float>(local / c.duration) : (atEnd ? 1.0f : 0.0f);
    // Time is mirrored before easing, so the way back passes through the same values as the way
    // out. A Yoyo of 2 loops therefore ends at time 0, on its start.
    if (c.loopType == LoopType::Yoyo && (loop & 1)) t = 1.0f - t;
    return EvalEase(c, t);
}

// Declared ahead because SetNested and MoveTo reach each other through the children of a sequence.
void MoveTo(TweenCore& c, double target, Move mode);

// Captures start values and works out the ends, once and as late as the first move, so changes
// made to the object after the tween was created still count.
void Startup(TweenCore& c) {
    if (c.startupDone) return;
    c.startupDone = true;
    if (c.kind == TweenKind::Sequence) {
        // SetDelay and SetLoops can still change a child after it was placed, so the lengths are
        // measured again. The sequence can only grow here.
        for (const auto& item : c.items)
            c.duration = std::max(c.duration, item.start + (item.child ? item.child->NestedLength() : 0.0));
    } else if (c.plugin) {
        c.plugin->Startup(c.relative);
    }
}

// Places a nested tween at `local` seconds of its own time (its delay included).
void SetNested(TweenCore& c, double local) {
    if (!c.alive || c.TargetGone()) return;  // a child whose target is gone stays inert
    // With a delay of 0.5, local 0.8 puts the child's play head at 0.3. A negative result means
    // its delay is still running.
    double body = local - c.delay;
    if (body < 0) {
        // Moving back into the delay takes a child that has already moved back to its start value.
        if (c.startupDone && (c.position > 0 || c.complete)) MoveTo(c, 0, Move::Nested);
        c.startFired = false;
        return;
    }
    bool fresh = !c.startupDone;
    if (fresh) Startup(c);
    if (!c.startFired) {
        c.startFired = true;
        Fire(c, c.onStart, "OnStart");
        if (!c.alive) return;
    }
    body = std::min(body, c.Total());
    // A child past its end is held at Total, so later moves of the sequence stop here and do not
    // repeat its OnUpdate.
    if (!fresh && c.applied && body == c.position) return;
    MoveTo(c, body, Move::Nested);
    if (body <= 0) c.startFired = false;
}

// Moves a sequence's timeline to `time`, placing its children and firing callbacks passed forward.
void ApplyChildren(TweenCore& s, double time, bool fireCallbacks) {
    double prev = s.sequenceTime;
    if (time >= prev) {
        // Forward in start order, so a later tween on the same value wins.
        for (std::size_t i = 0; i < s.items.size(); ++i) {
            auto& item = s.items[i];
            if (!item.child) {
                // Open on the left and closed on the right, so passing a callback fires it once:
                // the move from 0.9 to 1.0 fires one at 1.0, and the next move from 1.0 does not.
                // Moving backward fires none.
                if (fireCallbacks && prev < item.start && item.start <= time) {
                    Fire(s, item.callback, "Sequence callback");
                    if (!s.alive) return;
                }
                continue;
            }
            // Children further on are left untouched, so they read their start values only when
            // the play head reaches them.
            if (item.start > time) continue;
            SetNested(*item.child, time - item.start);
            if (!s.alive) return;
        }
    } else {
        // Backward in reverse order, so the earliest tween restores its start value last.
        for (std::size_t i = s.items.size(); i-- > 0;) {
            auto& item = s.items[i];
            // A child that never started has changed nothing and needs no restoring.
            if (!item.child || !item.child->startupDone) continue;
            // Clamped to 0, which takes children that start after `time` back to their beginning.
            SetNested(*item.child, std::max(0.0, time - item.start));
            if (!s.alive) return;
        }
    }
    s.sequenceTime = time;
}

double SequenceTimeAt(const TweenCore& s, double position, int& loop) {
    bool atEnd = !s.Endless() && position >= s.Total();
    double local;
    Locate(s, position, atEnd, loop, local);
    // The sequence's own ease bends the time its children see. An ease that overshoots would leave
    // the timeline, so the result is held to 0..duration.
    return std::clamp(static_cast<double>(LoopProgress(s, loop, local, atEnd)) * s.duration, 0.0, s.duration);
}

// Moves the children to the timeline time for position `to`. When that lies in a later loop than
// `from`, the old loop is played out first, so tweens and callbacks near its end are not skipped.
void ApplySequence(TweenCore& s, double from, double to, Move mode) {
    int oldLoop = 0, newLoop = 0;
    double time = SequenceTimeAt(s, to, newLoop);
    if (mode == Move::Rewind) {
        ApplyChildren(s, time, false);
        s.sequenceTime = -1;  // the next forward pass fires callbacks at 0 again
        return;
    }
    // Called for oldLoop only; the time it returns is not needed.
    SequenceTimeAt(s, from, oldLoop);
    if (to > from && newLoop > oldLoop) {
        if (s.loopType == LoopType::Yoyo) {
            // Finish the pass in its own direction, then turn around.
            ApplyChildren(s, (oldLoop & 1) ? 0.0 : s.duration, true);
        } else {
            // With a loop of 2 seconds, a move from 1.9 to 2.1 goes to 2.0 with callbacks, back to
            // 0 without them and then on to 0.1. Setting sequenceTime to -1 lets callbacks at 0
            // fire in the new loop.
            ApplyChildren(s, s.duration, true);
            if (!s.alive) return;
            ApplyChildren(s, 0.0, false);
            s.sequenceTime = -1;
        }
        if (!s.alive) return;
    }
    ApplyChildren(s, time, true);
}

void ApplyTweener(TweenCore& c, double position, bool atEnd) {
    // A delayed call has no plugin, so only its time and callbacks run.
    if (!c.plugin || c.TargetGone()) return;
    int loop;
    double local;
    Locate(c, position, atEnd, loop, local);
    float e = LoopProgress(c, loop, local, atEnd);
    // Only Incremental tweens pass on the loop number, by which the plugin adds the change of
    // earlier loops. With 0 the same range repeats.
    c.plugin->Apply(e, c.loopType == LoopType::Incremental ? loop : 0);
}

void KillCore(TweenCore& c, bool fireKill);

// Sets the position, applies the values and then reports, so callbacks see the new state. If the
// position differs from the target after a callback, that callback moved the tween and the inner
// call has done its own reporting, so the outer one stops.
void MoveTo(TweenCore& c, double target, Move mode) {
    const double total = c.Total();
    const double old = c.position;
    target = std::max(0.0, target);
    // A target within a millionth of a second of the end counts as the end; frame times that add
    // up to just short of it would otherwise cost another frame. The snap to 0 works only on the
    // way back, so a tiny first step forward is not lost.
    if (!c.Endless() && target >= total - kTimeEpsilon) target = total;
    if (target < kTimeEpsilon && target < old) target = 0;
    const bool atEnd = !c.Endless() && target >= total;
    c.position = target;

    if (c.kind == TweenKind::Sequence) ApplySequence(c, old, target, mode);
    else ApplyTweener(c, target, atEnd);
    if (!c.alive) return;
    c.applied = true;
    if (mode == Move::Rewind) {
        c.complete = false;
        return;
    }
    Fire(c, c.onUpdate, "OnUpdate");
    if (!c.alive || c.position != target) return;

    if (target > old || (atEnd && !c.complete)) {
        // A move from 0.5 to 2.3 with a loop of 1 second passes 2 loop ends and reports both.
        int steps = LoopsDone(c, target) - LoopsDone(c, old);
        // LoopsDone gives 0 for a tween without length, so its single loop end is counted here.
        if (atEnd && !c.complete && c.duration <= 0) steps = 1;
        for (int i = 0; i < std::min(steps, kMaxStepCallbacks); ++i) {
            Fire(c, c.onStepComplete, "OnStepComplete");
            if (!c.alive || c.position != target) return;
        }
    }
    if (atEnd) {
        if (c.complete) return;
        // Set before the callbacks, so IsComplete is true inside them and another arrival at the
        // end does not fire them again.
        c.complete = true;
        // A nested tween keeps its flag, since its sequence moves it.
        if (!c.parent) c.playing = false;
        // A snapshot, as callbacks may add callbacks; on the stack for the usual few.
        constexpr std::size_t kInline = 4;
        const std::size_t count = c.onComplete.size();
        std::array<std::function<void()>, kInline> inlineCallbacks;
        TweenCore::List<std::function<void()>> moreCallbacks;
        for (std::size_t i = 0; i < count; ++i) {
            if (i < kInline) inlineCallbacks[i] = c.onComplete[i];
            else moreCallbacks.push_back(c.onComplete[i]);
        }
        for (std::size_t i = 0; i < count; ++i) {
            Fire(c, i < kInline ? inlineCallbacks[i] : moreCallbacks[i - kInline], "OnComplete");
            if (!c.alive || !c.complete) return;  // killed, or restarted by the callback
        }
        // A nested tween is not killed at its end, because its sequence may still move back over
        // it or loop.
        if (c.autoKill && !c.parent) KillCore(c, true);
        return;
    }
    c.complete = false;
    // Covers playback that has run back to the start. An explicit Rewind fires OnRewind itself, in
    // Tween::Rewind.
    if (mode == Move::Play && c.backwards && target <= 0 && !c.parent) {
        c.playing = false;
        Fire(c, c.onRewind, "OnRewind");
    }
}

// Releases first and then reports, so the tween's handle no longer resolves inside OnKill. The
// alive check makes a repeated kill do nothing, so OnKill fires once at most.
void KillCore(TweenCore& c, bool fireKill) {
    if (!c.alive) return;
    ReleaseTree(c);
    if (fireKill) Fire(c, c.onKill, "OnKill");
}

// One advance of a root tween by `dt` seconds of its own clock.
void Step(TweenCore& c, double dt) {
    if (!c.delayDone) {
        c.delayElapsed += dt;
        if (c.delayElapsed + kTimeEpsilon < c.delay) return;
        // With a delay of 0.5, 0.48 elapsed and a step of 0.05, the remaining 0.03 goes to the
        // tween itself, so it does not start late by part of a frame.
        dt = std::max(0.0, c.delayElapsed - c.delay);
        c.delayElapsed = c.delay;
        c.delayDone = true;
    }
    bool fresh = !c.startupDone;
    if (fresh) Startup(c);
    if (!c.startFired && !c.backwards) {
        c.startFired = true;
        Fire(c, c.onStart, "OnStart");
        if (!c.alive || !c.playing) return;
    }
    // With no time passed, as under a time scale of 0, a tween that has been applied has nothing
    // to do. A fresh one goes on, so that its first values are written.
    if (dt <= 0 && c.applied && !fresh) return;
    MoveTo(c, c.backwards ? c.position - dt : c.position + dt, Move::Play);
}

// ---- Control shared by handles and bulk calls ----

void CorePlay(TweenCore& c) {
    // A finished tween has no way forward, so Play leaves it stopped. Playing it backwards or
    // restarting it clears the complete flag.
    if (c.complete && !c.backwards) return;
    if (c.playing) return;
    c.playing = true;
    Fire(c, c.onPlay, "OnPlay");
}

void CorePause(TweenCore& c) {
    if (!c.playing) return;
    c.playing = false;
    Fire(c, c.onPause, "OnPause");
}

// Puts the values back to the start and arms OnStart again. The playing flag is left alone:
// CoreRestart sets it and Tween::Rewind clears it.
void CoreRewind(TweenCore& c, bool includeDelay) {
    c.backwards = false;
    if (includeDelay) {
        c.delayElapsed = 0;
        c.delayDone = c.delay <= 0;
    }
    // A tween that has not started has written nothing, so there is nothing to put back.
    if (c.startupDone) MoveTo(c, 0, Move::Rewind);
    c.complete = false;
    c.startFired = false;
}

void CoreRestart(TweenCore& c, bool includeDelay) {
    CoreRewind(c, includeDelay);
    if (!c.alive) return;
    // Also drops a delay that was still running.
    if (!includeDelay) c.delayDone = true;
    bool was = c.playing;
    c.playing = true;
    // OnPlay reports a change of state, so restarting a tween that is already playing stays
    // silent.
    if (!was) Fire(c, c.onPlay, "OnPlay");
}

// Jumps to the end as if the tween had played there: start values are captured and OnStart fires
// first if that has not happened, and what is left of the delay is skipped.
void CoreComplete(TweenCore& c) {
    if (c.complete || !c.alive) return;
    Startup(c);
    c.delayDone = true;
    if (!c.startFired) {
        c.startFired = true;
        Fire(c, c.onStart, "OnStart");
        if (!c.alive) return;
    }
    // An endless tween completes the loop it is in.
    if (c.Endless()) c.loops = LoopsDone(c, c.position) + 1;
    // An endless tween at 2.3 seconds with a loop of 1 second has just been given 3 loops. It is
    // finite now, so the move below can reach its end and fire OnComplete.
    c.backwards = false;
    MoveTo(c, c.Total(), Move::Goto);
}

// CoreComplete may already have killed the tween through autoKill, and KillCore then does nothing.
// When the target is gone, neither the completion nor OnKill runs.
void CoreKill(TweenCore& c, bool complete) {
    if (!c.alive) return;
    if (complete && !c.TargetGone()) CoreComplete(c);
    KillCore(c, !c.TargetGone());
}

}  // namespace

// ---- The manager's private part ----

struct TweenManager::Impl {
    TweenManager* self = nullptr;
    // Owns the root tweens; a nested tween is owned by an item of its sequence. Entries may be
    // empty after TakeRoot or hold dead tweens until Compact runs.
    std::vector<std::unique_ptr<TweenCore>> roots;
    int busy = 0;  // passes and handle calls in progress: memory of dead tweens is kept until 0

    // Room for the tweens a HUD runs at once, so making one mid-race does not grow the list.
    Impl() { roots.reserve(256); }

    // The slot table is shared by the whole process and outlives this manager, so the slots are
    // released to make remaining handles resolve to null.
    ~Impl() {
        for (auto& c : roots)
            if (c) ReleaseTree(*c);
    }

    void Compact() {
        // Erasing would free cores and shift indexes that a pass or handle call further up the
        // stack is still using.
        if (busy > 0) return;
        std::erase_if(roots, [](const std::unique_ptr<TweenCore>& c) { return !c || !c->alive; });
    }

    // Makes a root tween with a copy of the current defaults, so later changes to them do not
    // reach it. A sequence gets a linear ease, as the default one would bend its timeline on top
    // of the children's own eases.
    TweenCore& NewCore(TweenKind kind) {
        auto owned = std::make_unique<TweenCore>();
        TweenCore& c = *owned;
        const TweenDefaults& d = self->defaults;
        c.manager = this;
        c.kind = kind;
        c.ease = kind == TweenKind::Sequence ? Ease::Linear : d.ease;
        c.autoKill = d.autoKill;
        c.loopType = d.loopType;
        c.update = d.update;
        c.ignoreTimeScale = d.ignoreTimeScale;
        c.playing = d.autoPlay;
        // There is no delay yet. SetDelay clears this again for a delay above 0.
        c.delayDone = true;
        AcquireSlot(c);
        roots.push_back(std::move(owned));
        return c;
    }

    std::unique_ptr<TweenCore> TakeRoot(TweenCore& c) {
        for (auto& r : roots)
            if (r.get() == &c) return std::move(r);  // the empty entry is dropped at compaction
        return nullptr;
    }

    void Pass(TweenUpdate kind, double dt, double unscaledDt) {
        ++busy;
        const std::size_t n = roots.size();  // tweens created during the pass wait for the next one
        for (std::size_t i = 0; i < n; ++i) {
            // A callback may add tweens and so move the roots array. The cores are separate
            // allocations, so this pointer stays good, and busy keeps the indexes from shifting.
            TweenCore* c = roots[i].get();
            if (!c || !c->alive || c->parent || c->update != kind || !c->playing) continue;
            if (c->TargetGone()) {
                // No OnKill here, as the callback might use the object that is gone.
                KillCore(*c, false);
                continue;
            }
            // Fire handles errors in callbacks, so what arrives here comes from elsewhere, for
            // example a getter or setter. The failing tween is killed without OnKill and the pass
            // goes on with the next.
            try {
                Step(*c, c->ignoreTimeScale ? unscaledDt : dt);
            } catch (const std::exception& e) {
                Log::Error("Tween {0} failed and was killed: {1}", Describe(*c), e.what());
                KillCore(*c, false);
            } catch (...) {
                Log::Error("Tween {0} failed and was killed", Describe(*c));
                KillCore(*c, false);
            }
        }
        --busy;
        Compact();
    }

    // Calls fn on live roots and counts those for which it returns true. fn may kill or create
    // tweens: busy keeps the entries in place, and new ones lie beyond n and are not visited.
    template <class F>
    int ForEachRoot(F&& fn) {
        ++busy;
        int count = 0;
        const std::size_t n = roots.size();
        for (std::size_t i = 0; i < n; ++i) {
            TweenCore* c = roots[i].get();
            if (c && c->alive && !c->parent && fn(*c)) ++count;
        }
        --busy;
        Compact();
        return count;
    }
};

namespace {
// Keeps dead tweens' memory while a handle call runs callbacks that may kill or clear.
struct Busy {
    // Held instead of the core, because the Compact in the destructor may free the core.
    TweenManager::Impl* impl;
    explicit Busy(TweenCore& c) : impl(c.manager) { ++impl->busy; }
    ~Busy() {
        --impl->busy;
        impl->Compact();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};
}  // namespace

namespace Detail {

// Null for the empty handle, for a slot outside the table and for a generation that has moved on
// because the tween died.
TweenCore* ResolveTween(std::uint32_t slot, std::uint32_t generation) {
    if (slot == 0) return nullptr;
    const auto& slots = Slots();
    if (slot >= slots.size()) return nullptr;
    const TweenSlot& s = slots[slot];
    return s.generation == generation ? s.core : nullptr;
}

Tween TweenCore::HandleOf(const TweenCore& core) {
    Tween t;
    t.slot_ = core.slot;
    t.generation_ = core.generation;
    return t;
}

TweenCore* TweenCore::Of(const Tween& handle) { return ResolveTween(handle.slot_, handle.generation_); }

Sequence TweenCore::SequenceHandleOf(const TweenCore& core) {
    Sequence s;
    s.slot_ = core.slot;
    s.generation_ = core.generation;
    return s;
}

Tween CreateTweener(std::unique_ptr<TweenPlugin> plugin, float duration, Object* target) {
    TweenManager& manager = TweenManager::Current();
    TweenCore& c = TweenCore::ImplOf(manager).NewCore(TweenKind::Tweener);
    c.plugin = std::move(plugin);
    // An infinite or NaN duration would spoil the loop arithmetic, so it becomes 0, as does a
    // negative one; Locate and LoopProgress have a branch for 0.
    c.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    if (target) {
        // Calls by target test this flag first, so a tween without a target is never matched.
        c.hasTarget = true;
        c.target = target;
    }
    return TweenCore::HandleOf(c);
}

}  // namespace Detail

// ---- Tween handle ----

TweenCore* Tween::Core() const { return Detail::ResolveTween(slot_, generation_); }

bool Tween::IsActive() const { return Core() != nullptr; }
bool Tween::IsPlaying() const {
    TweenCore* c = Core();
    if (!c) return false;
    // Walks up to the root, whose playing flag holds for the whole tree. A nested tween counts as
    // playing only once it has started.
    for (TweenCore* p = c; p; p = p->parent)
        if (!p->parent) return p->playing && (p == c || c->startupDone);
    return false;
}
bool Tween::IsComplete() const {
    TweenCore* c = Core();
    return c && c->complete;
}
bool Tween::IsBackwards() const {
    TweenCore* c = Core();
    return c && c->backwards;
}
bool Tween::IsNested() const {
    TweenCore* c = Core();
    return c && c->parent;
}
float Tween::Duration(bool includeLoops) const {
    TweenCore* c = Core();
    if (!c) return 0;
    if (!includeLoops) return static_cast<float>(c->duration);
    // -1 stands for a length without end.
    return c->Endless() ? -1.0f : static_cast<float>(c->Total());
}
float Tween::Elapsed(bool includeLoops) const {
    TweenCore* c = Core();
    if (!c) return 0;
    if (includeLoops) return static_cast<float>(c->position);
    int loop;
    double local;
    // With 3 loops of 2 seconds, position 3 gives 1, and the very end gives the full 2 and not 0.
    Locate(*c, c->position, !c->Endless() && c->position >= c->Total() && c->startupDone, loop, local);
    return static_cast<float>(local);
}
float Tween::ElapsedPercentage(bool includeLoops) const {
    TweenCore* c = Core();
    if (!c) return 0;
    if (includeLoops && !c->Endless()) {
        double total = c->Total();
        return total > 0 ? static_cast<float>(c->position / total) : (c->complete ? 1.0f : 0.0f);
    }
    if (c->duration <= 0) return c->complete ? 1.0f : 0.0f;
    return Elapsed(false) / static_cast<float>(c->duration);
}
int Tween::CompletedLoops() const {
    TweenCore* c = Core();
    if (!c) return 0;
    // The position of a tween without length stays at 0, so the complete flag has to decide.
    if (c->duration <= 0) return c->complete ? std::max(c->loops, 1) : 0;
    return LoopsDone(*c, c->position);
}
int Tween::Loops() const {
    TweenCore* c = Core();
    return c ? c->loops : 0;
}
float Tween::Delay() const {
    TweenCore* c = Core();
    return c ? static_cast<float>(c->delay) : 0.0f;
}
Object* Tween::Target() const {
    TweenCore* c = Core();
    return c ? c->target.Get() : nullptr;
}
const std::string& Tween::Id() const {
    static const std::string none;
    TweenCore* c = Core();
    return c ? c->id : none;
}

Tween& Tween::SetEase(Ease ease) { return SetEase(ease, -1.0f, 0.0f); }
Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (TweenCore* c = Core()) {
        c->ease = ease;
        c->easeOvershoot = overshootOrAmplitude;
        c->easePeriod = period;
    }
    return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (TweenCore* c = Core()) {
        c->ease = Ease::Custom;
        // The tween keeps its own copy, so later edits to the caller's curve do not reach it.
        c->curve = std::make_shared<const AnimationCurve>(curve);
    }
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (TweenCore* c = Core()) {
        c->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0;
        // Before the start, the wait begins anew. A root tween that has started only stores the
        // value, for a rewind or restart that includes the delay.
        if (!c->startupDone) {
            c->delayElapsed = 0;
            c->delayDone = c->delay <= 0;
        }
    }
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenCore* c = Core()) {
        // Any negative count becomes -1, endless, and 0 becomes 1.
        c->loops = loops < 0 ? -1 : std::max(loops, 1);
        c->loopType = type;
        if (c->parent && c->loops < 0) {
            Log::Warning("Endless loops inside a sequence play once; loop the sequence instead");
            c->loops = 1;
        }
    }
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    // Read when the ends are worked out, in Startup or FromValue, so it no longer matters once the
    // tween has started.
    if (TweenCore* c = Core()) c->relative = relative;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (TweenCore* c = Core()) c->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetUpdate(TweenUpdate update, bool ignoreTimeScale) {
    if (TweenCore* c = Core()) {
        c->update = update;
        c->ignoreTimeScale = ignoreTimeScale;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (TweenCore* c = Core()) c->ignoreTimeScale = ignoreTimeScale;
    return *this;
}
Tween& Tween::SetTarget(Object* target) {
    if (TweenCore* c = Core()) {
        // Null detaches the tween, and calls by target no longer find it.
        c->hasTarget = target != nullptr;
        c->target = target;
    }
    return *this;
}
Tween& Tween::SetId(std::string id) {
    if (TweenCore* c = Core()) c->id = std::move(id);
    return *this;
}
Tween& Tween::SetId(int id) {
    if (TweenCore* c = Core()) {
        // Kept apart from the text id. A tween may carry both, and each KillById overload looks
        // only at its own kind.
        c->intId = id;
        c->hasIntId = true;
    }
    return *this;
}
Tween& Tween::SetBlendable(bool blendable) {
    if (TweenCore* c = Core()) {
        if (!c->plugin || !c->plugin->SetBlendable(blendable))
            Log::Warning("SetBlendable ignored: only value tweens, moves and scales can blend ({0})", Describe(*c));
    }
    return *this;
}

namespace {
// Makes the plugin swap its ends before the first advance. Marking the tween as started keeps
// Startup from working the ends out again and undoing the swap.
void ApplyFrom(TweenCore* c, bool relative) {
    if (!c) return;
    if (c->startupDone) {
        Log::Warning("From ignored: {0} has already started", Describe(*c));
        return;
    }
    if (c->TargetGone()) return;
    if (!c->plugin || !c->plugin->MakeFrom(relative)) {
        Log::Warning("From ignored: {0} cannot start from another value", Describe(*c));
        return;
    }
    c->startupDone = true;
    c->applied = true;
}

template <class T>
void ApplyFromValue(TweenCore* c, const T& value, bool relative) {
    if (!c) return;
    if (c->startupDone) {
        Log::Warning("FromValue ignored: {0} has already started", Describe(*c));
        return;
    }
    if (c->TargetGone()) return;
    // The value travels as an untyped pointer with its type id, so a plugin that animates another
    // type can refuse it.
    if (!c->plugin || !c->plugin->MakeFromValue(&value, typeid(T), relative, c->relative)) {
        Log::Warning("FromValue ignored: {0} does not animate a value of that type", Describe(*c));
        return;
    }
    c->startupDone = true;
    c->applied = true;
}
}  // namespace

Tween& Tween::From(bool relative) {
    ApplyFrom(Core(), relative);
    return *this;
}
Tween& Tween::FromValue(float value, bool relative) {
    ApplyFromValue(Core(), value, relative);
    return *this;
}
Tween& Tween::FromValue(const Vector2& value, bool relative) {
    ApplyFromValue(Core(), value, relative);
    return *this;
}
Tween& Tween::FromValue(const Vector3& value, bool relative) {
    ApplyFromValue(Core(), value, relative);
    return *this;
}
Tween& Tween::FromValue(const Quaternion& value, bool relative) {
    ApplyFromValue(Core(), value, relative);
    return *this;
}
Tween& Tween::FromValue(const Color& value, bool relative) {
    ApplyFromValue(Core(), value, relative);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    // Replaces the earlier callback, as the other setters do apart from OnComplete.
    if (TweenCore* c = Core()) c->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnPlay(std::function<void()> fn) {
    if (TweenCore* c = Core()) c->onPlay = std::move(fn);
    return *this;
}
Tween& Tween::OnPause(std::function<void()> fn) {
    if (TweenCore* c = Core()) c->onPause = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (TweenCore* c = Core()) c->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (TweenCore* c = Core()) c->onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    // These add up and run in the order they were added, so a DelayedCall can hold its function
    // here and still take more. An empty function is ignored.
    if (TweenCore* c = Core())
        if (fn) c->onComplete.push_back(std::move(fn));
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (TweenCore* c = Core()) c->onKill = std::move(fn);
    return *this;
}
Tween& Tween::OnRewind(std::function<void()> fn) {
    if (TweenCore* c = Core()) c->onRewind = std::move(fn);
    return *this;
}

namespace {
// The tween behind a handle for a control call: null (after a warning) for a nested one, null and
// killed silently when its target is gone.
TweenCore* ControlCore(TweenCore* c, const char* operation) {
    if (!c) return nullptr;
    if (c->parent) {
        WarnNested(operation);
        return nullptr;
    }
    if (c->TargetGone()) {
        KillCore(*c, false);
        return nullptr;
    }
    return c;
}
}  // namespace

void Tween::Play() {
    if (TweenCore* c = ControlCore(Core(), "Play")) {
        // Must be in place before a callback can run: if OnPlay kills the tween, its core stays
        // readable until this call returns. The control calls below rely on the same.
        Busy busy(*c);
        CorePlay(*c);
    }
}
void Tween::Pause() {
    if (TweenCore* c = ControlCore(Core(), "Pause")) {
        Busy busy(*c);
        CorePause(*c);
    }
}
void Tween::TogglePause() {
    if (TweenCore* c = ControlCore(Core(), "TogglePause")) {
        Busy busy(*c);
        if (c->playing) CorePause(*c);
        else CorePlay(*c);
    }
}
void Tween::Restart(bool includeDelay) {
    if (TweenCore* c = ControlCore(Core(), "Restart")) {
        Busy busy(*c);
        CoreRestart(*c, includeDelay);
    }
}
void Tween::Rewind(bool includeDelay) {
    if (TweenCore* c = ControlCore(Core(), "Rewind")) {
        Busy busy(*c);
        CoreRewind(*c, includeDelay);
        if (!c->alive) return;
        // Restart plays on from the start, while Rewind stops there.
        c->playing = false;
        Fire(*c, c->onRewind, "OnRewind");
    }
}
void Tween::PlayBackwards() {
    if (TweenCore* c = ControlCore(Core(), "PlayBackwards")) {
        Busy busy(*c);
        c->backwards = true;
        // Already at the start, so only the direction is kept and OnPlay does not fire.
        if (c->position <= 0) return;
        // Cleared so that a tween that reached its end can run back and later complete again.
        c->complete = false;
        if (!c->playing) {
            c->playing = true;
            Fire(*c, c->onPlay, "OnPlay");
        }
    }
}
void Tween::PlayForward() {
    if (TweenCore* c = ControlCore(Core(), "PlayForward")) {
        Busy busy(*c);
        c->backwards = false;
        CorePlay(*c);
    }
}
void Tween::Goto(float seconds, bool andPlay) {
    if (TweenCore* c = ControlCore(Core(), "Goto")) {
        Busy busy(*c);
        Startup(*c);
        c->delayDone = true;
        if (!c->startFired) {
            c->startFired = true;
            Fire(*c, c->onStart, "OnStart");
            if (!c->alive) return;
        }
        // The time does not include the delay, and MoveTo holds it within the tween's length. An
        // infinite or NaN time goes to the start.
        MoveTo(*c, std::isfinite(seconds) ? seconds : 0.0, Move::Goto);
        // The move may have finished or killed the tween, so both are checked first. OnPlay and
        // OnPause do not fire for this change.
        if (c->alive) c->playing = andPlay && !c->complete;
    }
}
void Tween::Complete() {
    if (TweenCore* c = ControlCore(Core(), "Complete")) {
        Busy busy(*c);
        CoreComplete(*c);
    }
}
void Tween::Kill(bool complete) {
    if (TweenCore* c = ControlCore(Core(), "Kill")) {
        Busy busy(*c);
        CoreKill(*c, complete);
    }
}

// ---- Sequence ----

namespace {
enum class Place { Append, Join, Insert };

// Returns the sequence while it can still be built, else logs and returns null. ApplyChildren
// walks the items by index while callbacks run, so they must not change after the start, and a
// parent has already counted the length of a nested sequence.
TweenCore* OpenSequence(TweenCore* s, const char* operation) {
    if (!s) return nullptr;
    if (s->kind != TweenKind::Sequence) {
        Log::Error("Sequence.{0} ignored: the handle is not a sequence", operation);
        return nullptr;
    }
    if (s->startupDone) {
        Log::Error("Sequence.{0} ignored: the sequence has started; build it in the frame it is created", operation);
        return nullptr;
    }
    if (s->parent) {
        Log::Error("Sequence.{0} ignored: the sequence is inside another sequence; finish it before nesting it",
                   operation);
        return nullptr;
    }
    return s;
}

// Moves a root tween into the sequence, which owns it from then on. The checks come before the
// first change, so a refused tween stays a root and plays by itself.
void PlaceTween(TweenCore* s, TweenCore* child, Place place, double at, const char* operation) {
    s = OpenSequence(s, operation);
    if (!s) return;
    if (!child) {
        Log::Error("Sequence.{0} ignored: the tween is not active", operation);
        return;
    }
    if (child == s || child->parent) {
        Log::Error("Sequence.{0} ignored: the tween is already in a sequence", operation);
        return;
    }
    if (child->manager != s->manager) {
        Log::Error("Sequence.{0} ignored: the tween belongs to another engine", operation);
        return;
    }
    if (child->startupDone || child->position > 0) {
        Log::Error("Sequence.{0} ignored: {1} has already started; add tweens in the frame they are created",
                   operation, Describe(*child));
        return;
    }
    if (child->loops < 0) {
        Log::Warning("Endless loops inside a sequence play once; loop the sequence instead");
        child->loops = 1;
    }
    // Append a tween of 1 second, Join one of 2 and Append a third: they start at 0, 0 and 2,
    // because Join reuses the last start and Append takes the length so far.
    double start = place == Place::Append ? s->duration : (place == Place::Join ? s->lastPlacedStart : at);
    start = std::max(0.0, start);
    // Leaves an empty entry in the roots instead of erasing it, so a pass that is running keeps
    // its place.
    std::unique_ptr<TweenCore> owned = s->manager->TakeRoot(*child);
    if (!owned) return;
    child->parent = s;
    TweenCore::Item item;
    item.start = start;
    item.child = std::move(owned);
    // Goes after items with the same start, so equal starts keep the order in which they were
    // added. ApplyChildren depends on this for which of two tweens on one value wins.
    auto pos = std::upper_bound(s->items.begin(), s->items.end(), start,
                                [](double t, const TweenCore::Item& i) { return t < i.start; });
    s->items.insert(pos, std::move(item));
    s->duration = std::max(s->duration, start + child->NestedLength());
    s->lastPlacedStart = start;
}

void PlaceCallback(TweenCore* s, std::function<void()> fn, std::optional<double> at, const char* operation) {
    s = OpenSequence(s, operation);
    if (!s || !fn) return;
    double start = at ? std::max(0.0, *at) : s->duration;
    TweenCore::Item item;
    item.start = start;
    item.callback = std::move(fn);
    auto pos = std::upper_bound(s->items.begin(), s->items.end(), start,
                                [](double t, const TweenCore::Item& i) { return t < i.start; });
    s->items.insert(pos, std::move(item));
    // A callback past the end lengthens the sequence so that it is reached. lastPlacedStart stays,
    // so a Join after it still lines up with the last tween.
    s->duration = std::max(s->duration, start);
}
}  // namespace

Sequence Sequence::Create() { return TweenManager::Current().CreateSequence(); }

Sequence& Sequence::Append(Tween tween) {
    PlaceTween(Core(), TweenCore::Of(tween), Place::Append, 0, "Append");
    return *this;
}
Sequence& Sequence::Join(Tween tween) {
    PlaceTween(Core(), TweenCore::Of(tween), Place::Join, 0, "Join");
    return *this;
}
Sequence& Sequence::Insert(float seconds, Tween tween) {
    PlaceTween(Core(), TweenCore::Of(tween), Place::Insert, std::isfinite(seconds) ? seconds : 0.0f, "Insert");
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenCore* s = OpenSequence(Core(), "AppendInterval")) {
        // With a length of 2 and an interval of 0.5, a following Join starts at 2, together with
        // the interval, and a following Append at 2.5.
        s->lastPlacedStart = s->duration;
        if (std::isfinite(seconds) && seconds > 0) s->duration += seconds;
    }
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    PlaceCallback(Core(), std::move(fn), std::nullopt, "AppendCallback");
    return *this;
}
Sequence& Sequence::InsertCallback(float seconds, std::function<void()> fn) {
    PlaceCallback(Core(), std::move(fn), std::isfinite(seconds) ? seconds : 0.0f, "InsertCallback");
    return *this;
}

// ---- TweenManager ----

TweenManager::TweenManager(TweenDefaults d) : defaults(d), initialDefaults_(d), impl_(std::make_unique<Impl>()) {
    // NewCore reads the defaults through this pointer, so it must be set before the first tween is
    // made.
    impl_->self = this;
}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
TweenManager::~TweenManager() = default;

// Returns the current engine's manager and adds one on first use. An engine must be current.
TweenManager& TweenManager::Current() {
    Engine* engine = Engine::Current();
    if (TweenManager* m = engine->GetSystem<TweenManager>()) return *m;
    return *engine->AddSystem<TweenManager>();
}

void TweenManager::OnFixedStep(float fixedDeltaTime) {
    float scale = Engine::Current()->GetTime().timeScale;
    // The fixed step is game time, so dividing by the scale gives real time: 0.02 at half speed is
    // 0.04. A scale of 0 would divide by zero, so the step is used as it is.
    impl_->Pass(TweenUpdate::Fixed, fixedDeltaTime, scale > 0 ? fixedDeltaTime / scale : fixedDeltaTime);
}

void TweenManager::OnTweens() {
    const TimeState& time = Engine::Current()->GetTime();
    // Both clocks are handed over, and Pass picks one for each tween by its ignoreTimeScale flag.
    impl_->Pass(TweenUpdate::Normal, time.deltaTime, time.unscaledDeltaTime);
}

void TweenManager::OnCameras() {
    const TimeState& time = Engine::Current()->GetTime();
    impl_->Pass(TweenUpdate::Late, time.deltaTime, time.unscaledDeltaTime);
}

void TweenManager::ManualUpdate(float deltaTime, float unscaledDeltaTime) {
    // Negative steps become 0. A tween runs back through its backwards flag and not through
    // negative time.
    impl_->Pass(TweenUpdate::Manual, std::max(0.0f, deltaTime), std::max(0.0f, unscaledDeltaTime));
}

// The five overloads differ only in the type of the value. No target is set, so whatever getter
// and setter use must outlive the tween unless the caller adds one with SetTarget.
Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    TweenCore& c = impl_->NewCore(TweenKind::Tweener);
    c.plugin = std::make_unique<Detail::ValuePlugin<float>>(std::move(getter), std::move(setter), end);
    c.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    return TweenCore::HandleOf(c);
}
Tween TweenManager::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                       float duration) {
    TweenCore& c = impl_->NewCore(TweenKind::Tweener);
    c.plugin = std::make_unique<Detail::ValuePlugin<Vector2>>(std::move(getter), std::move(setter), end);
    c.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    return TweenCore::HandleOf(c);
}
Tween TweenManager::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float duration) {
    TweenCore& c = impl_->NewCore(TweenKind::Tweener);
    c.plugin = std::make_unique<Detail::ValuePlugin<Vector3>>(std::move(getter), std::move(setter), end);
    c.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    return TweenCore::HandleOf(c);
}
Tween TweenManager::To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
                       float duration) {
    TweenCore& c = impl_->NewCore(TweenKind::Tweener);
    c.plugin = std::make_unique<Detail::ValuePlugin<Quaternion>>(std::move(getter), std::move(setter), end);
    c.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    return TweenCore::HandleOf(c);
}
Tween TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    TweenCore& c = impl_->NewCore(TweenKind::Tweener);
    c.plugin = std::make_unique<Detail::ValuePlugin<Color>>(std::move(getter), std::move(setter), end);
    c.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    return TweenCore::HandleOf(c);
}

// A tween without a plugin: the wait is its duration and fn its first OnComplete callback.
// Defaults that would keep it after its end or create it paused are overridden, but its update
// kind still follows them.
Tween TweenManager::DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
    TweenCore& c = impl_->NewCore(TweenKind::Tweener);
    c.duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    c.ignoreTimeScale = ignoreTimeScale;
    c.ease = Ease::Linear;
    c.autoKill = true;
    c.loops = 1;
    c.playing = true;
    if (fn) c.onComplete.push_back(std::move(fn));
    return TweenCore::HandleOf(c);
}

Sequence TweenManager::CreateSequence() { return TweenCore::SequenceHandleOf(impl_->NewCore(TweenKind::Sequence)); }

// Counts root tweens, so a sequence is one however many it holds.
int TweenManager::KillAll(bool complete) {
    return impl_->ForEachRoot([complete](TweenCore& c) {
        CoreKill(c, complete);
        return true;
    });
}

// Compares each root tween's own target by address. Tweens inside a sequence are passed over, and
// a null target matches nothing.
int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    return impl_->ForEachRoot([=](TweenCore& c) {
        if (!c.hasTarget || c.target.Get() != target) return false;
        CoreKill(c, complete);
        return true;
    });
}

int TweenManager::KillById(std::string_view id, bool complete) {
    return impl_->ForEachRoot([=](TweenCore& c) {
        if (c.id != id) return false;
        CoreKill(c, complete);
        return true;
    });
}

int TweenManager::KillById(int id, bool complete) {
    return impl_->ForEachRoot([=](TweenCore& c) {
        if (!c.hasIntId || c.intId != id) return false;
        CoreKill(c, complete);
        return true;
    });
}

int TweenManager::Complete(const Object* target) {
    if (!target) return 0;
    return impl_->ForEachRoot([=](TweenCore& c) {
        if (!c.hasTarget || c.target.Get() != target || c.complete) return false;
        CoreComplete(c);
        return true;
    });
}

int TweenManager::Pause(const Object* target) {
    if (!target) return 0;
    return impl_->ForEachRoot([=](TweenCore& c) {
        if (!c.hasTarget || c.target.Get() != target || !c.playing) return false;
        CorePause(c);
        return true;
    });
}

int TweenManager::Play(const Object* target) {
    if (!target) return 0;
    return impl_->ForEachRoot([=](TweenCore& c) {
        if (!c.hasTarget || c.target.Get() != target || c.playing) return false;
        CorePlay(c);
        // CorePlay leaves a finished tween stopped, and OnPlay may pause or kill it, so the flag
        // is read afterwards to count only those that now play.
        return c.playing;
    });
}

int TweenManager::RestartById(std::string_view id, bool includeDelay) {
    return impl_->ForEachRoot([=](TweenCore& c) {
        // A tween whose target has gone has nothing left to put back, so it is neither restarted
        // nor counted.
        if (c.id != id || c.TargetGone()) return false;
        CoreRestart(c, includeDelay);
        return true;
    });
}

int TweenManager::RestartById(int id, bool includeDelay) {
    return impl_->ForEachRoot([=](TweenCore& c) {
        if (!c.hasIntId || c.intId != id || c.TargetGone()) return false;
        CoreRestart(c, includeDelay);
        return true;
    });
}

int TweenManager::PauseAll() {
    return impl_->ForEachRoot([](TweenCore& c) {
        if (!c.playing) return false;
        CorePause(c);
        return true;
    });
}

int TweenManager::PlayAll() {
    return impl_->ForEachRoot([](TweenCore& c) {
        if (c.playing) return false;
        CorePlay(c);
        return c.playing;
    });
}

// Counts a tween that is still in its delay, and a paused or finished one too unless
// alsoCheckIfPlaying is set. Only root tweens are looked at.
bool TweenManager::IsTweening(const Object* target, bool alsoCheckIfPlaying) const {
    if (!target) return false;
    for (const auto& c : impl_->roots)
        if (c && c->alive && !c->parent && c->hasTarget && c->target.Get() == target &&
            (!alsoCheckIfPlaying || c->playing))
            return true;
    return false;
}

std::vector<Tween> TweenManager::TweensOf(const Object* target) const {
    std::vector<Tween> found;
    if (!target) return found;
    for (const auto& c : impl_->roots)
        if (c && c->alive && !c->parent && c->hasTarget && c->target.Get() == target)
            found.push_back(TweenCore::HandleOf(*c));
    return found;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    // The size of roots would be too high, since it can hold dead and empty entries until the next
    // Compact.
    for (const auto& c : impl_->roots) n += c && c->alive && !c->parent;
    return n;
}

int TweenManager::PlayingCount() const {
    int n = 0;
    for (const auto& c : impl_->roots) n += c && c->alive && !c->parent && c->playing;
    return n;
}

// Ends the tweens without OnComplete or OnKill and restores the defaults given at construction.
// When called from a callback, Compact does nothing yet, and the memory goes when the running pass
// or handle call returns.
void TweenManager::Clear() {
    for (auto& c : impl_->roots)
        if (c) ReleaseTree(*c);
    impl_->Compact();
    defaults = initialDefaults_;
}

}  // namespace Platform
