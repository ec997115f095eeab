#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>  // Required for: failure messages

#include "platform/engine/Errors.h"

namespace Platform {
namespace {
Engine* g_current = nullptr;
}

// The frame, in order. Each phase sees the results of the ones before it.
// System hooks loop by index: a hook may add a system (a facility created on first use) mid-loop.
const Engine::FramePhase Engine::kFramePhases[] = {
    // Input first so every component reads the same snapshot for the whole frame; systems that route
    // input (UI pointer events) run right after the snapshot.
    {"Input", &Engine::PhaseInput},
    // Start for components enabled since last frame, before any of their frame callbacks.
    {"Start", &Engine::PhaseStart},
    // Fixed steps (FixedUpdate, physics, contacts) before Update, so Update sees this frame's contacts.
    {"FixedSteps", &Engine::PhaseFixed},
    // Update: per-frame game logic; the scene's dispatcher entry runs the registered components here.
    {"Update", &Engine::PhaseUpdate},
    // Tasks resume after Update so a wait for the next frame sees a whole frame of game logic.
    {"Tasks", &Engine::PhaseTasks},
    // Tweens and delayed calls after game logic, so they animate from this frame's values.
    {"Tweens", &Engine::PhaseTweens},
    // LateUpdate, then cameras: cameras follow targets that have finished moving.
    {"LateUpdateAndCameras", &Engine::PhaseLate},
    // End of frame: deferred destroys, then a requested scene load.
    {"EndOfFrame", &Engine::PhaseEndOfFrame},
    // Render last: what is drawn is the frame's final state.
    {"Render", &Engine::PhaseRender},
};

Engine::Engine(EngineConfig config) : config_(config) {
    previous_ = g_current;
    g_current = this;
    SetTargetFrameRate(config.targetFrameRate);
    SetRealClock({});
    active_ = std::make_unique<Scene>("Untitled", "", -1);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", "", -1);
}

Engine::~Engine() {
    // Tear down without quit callbacks; the host calls Quit() for an orderly end.
    Engine* top = g_current;
    g_current = this;
    scheduler_.Clear();
    if (active_) UnloadScene(active_);
    if (persistent_) UnloadScene(persistent_);
    FreeGraveyard();
    systems_.clear();
    // Engines may end out of order (a test replacing its engine): unlink this one, keep the current one.
    if (top == this || top == nullptr) {
        g_current = previous_;
    } else {
        g_current = top;
        for (Engine* e = top; e; e = e->previous_)
            if (e->previous_ == this) {
                e->previous_ = previous_;
                break;
            }
    }
}

Engine* Engine::Current() {
    if (!g_current) throw InvalidOperationException("No engine is running; construct a Platform::Engine first");
    return g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

void Engine::SetRealClock(std::function<double()> secondsNow) {
    if (!secondsNow)
        secondsNow = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    realClock_ = std::move(secondsNow);
    realOrigin_ = realClock_();
    lastFrameReal_ = -1;
}

void Engine::SetTargetFrameRate(int fps) { time_.targetFrameRate = fps > 0 ? fps : 75; }

void Engine::Step() {
    Engine* saved = g_current;
    g_current = this;
    float frameLength = 1.0f / static_cast<float>(time_.targetFrameRate);
    time_.timeScale = std::max(0.0f, time_.timeScale);
    time_.unscaledDeltaTime = frameLength;
    time_.deltaTime = frameLength * time_.timeScale;
    time_.time += static_cast<double>(frameLength) * time_.timeScale;
    time_.timeSinceLevelLoad += static_cast<double>(frameLength) * time_.timeScale;
    time_.unscaledTime += frameLength;
    // The wall clock, for real-time readings only: game time above never depends on it.
    const double real = realClock_() - realOrigin_;
    time_.realDeltaTime = lastFrameReal_ < 0 ? frameLength : static_cast<float>(real - lastFrameReal_);
    time_.realtimeSinceStartup = real;
    lastFrameReal_ = real;
    ++time_.frameCount;
    for (const FramePhase& phase : kFramePhases) (this->*phase.run)();
    g_current = saved;
}

void Engine::PhaseInput() {
    input_.BeginFrame();
    // Whatever was enabled after the last frame's last Start (while it was drawn) starts before its
    // first pointer event.
    RunPendingStarts();
    // UI pointer events go out here, so this frame's Update already sees what a click did.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnInput();
}

void Engine::PhaseStart() { RunPendingStarts(); }

void Engine::RunPendingStarts() {
    if (pendingStart_.empty()) return;
    // The two lists trade places, so both keep their capacity: components switched on and off again
    // every frame (pooled objects) are listed anew each time without allocating. One pass: what these
    // Starts enable waits for the next call, which comes before its first callback anyway (every
    // phase with callbacks begins with one).
    std::vector<Ref<Component>>& starting = startingNow_;
    starting.clear();
    starting.swap(pendingStart_);
    for (auto& ref : starting) {
        Component* c = ref.Get();
        if (!c || !c->live_ || c->started_) continue;
        c->started_ = true;
        SafeCall(c, "Start", [c] { c->Start(); });
    }
    starting.clear();
}

void Engine::PhaseFixed() {
    fixedAccumulator_ += static_cast<double>(time_.deltaTime);
    const double step = time_.fixedDeltaTime;
    // A tiny tolerance keeps 0.02 s steps from slipping a frame through float rounding.
    while (step > 0 && fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        RunPendingStarts();
        RunList(kFixedList, &Component::FixedUpdate, "FixedUpdate");
        // Objects made in FixedUpdate start before the physics step can report their contacts.
        RunPendingStarts();
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnFixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }
}

void Engine::PhaseUpdate() {
    RunPendingStarts();
    RunList(kUpdateList, &Component::Update, "Update");
}

void Engine::PhaseTasks() { scheduler_.TickTasks(time_.frameCount, time_.time, time_.unscaledTime); }

void Engine::PhaseTweens() {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnTweens();
    scheduler_.TickDelayedCalls(time_.frameCount, time_.time, time_.unscaledTime);
}

void Engine::PhaseLate() {
    // Objects made in Update, by tasks, tweens or delayed calls start before their first LateUpdate.
    RunPendingStarts();
    RunList(kLateList, &Component::LateUpdate, "LateUpdate");
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnCameras();
}

void Engine::PhaseEndOfFrame() {
    // Destroys may request more destroys (OnDestroy of one destroying another): run until none remain.
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(pendingDestroy_);
        for (auto& ref : batch)
            if (Object* o = ref.Get()) DestroyImmediate(o);
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnEndOfFrame();
    // A requested scene that fails to build leaves the old one running; the failure is reported so
    // the host does not leave the player waiting on a screen that will never change.
    if (pendingLoad_ >= 0) {
        int index = pendingLoad_;
        pendingLoad_ = -1;
        LoadSceneNow(index);
    } else if (!pendingLoadName_.empty()) {
        std::string name;
        name.swap(pendingLoadName_);
        LoadSceneNow(name);
    }
    FreeGraveyard();
}

void Engine::PhaseRender() {
    // Nothing is drawn (or told it became visible) before its Start: what LateUpdate, the cameras or
    // the end of the frame made (a scene loaded just now) starts here. A run that was asked to end
    // starts nothing new.
    if (!quitRequested_) RunPendingStarts();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnRender();
}

void Engine::RunList(ListId id, void (Component::*fn)(), const char* name) {
    if (iterating_[id] == 0 && listDirty_[id]) CompactLists();
    auto& list = lists_[id];
    // Components enlisted during the pass are past `n` and wait for the next frame.
    const std::size_t n = list.size();
    ++iterating_[id];
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_) SafeCall(c, name, [c, fn] { (c->*fn)(); });
    }
    --iterating_[id];
    if (iterating_[id] == 0 && listDirty_[id]) CompactLists();
}

void Engine::Enlist(Component* c) {
    for (int id = 0; id < 3; ++id) {
        if (!(c->callbacks_ & (1u << id)) || c->listIndex_[id] >= 0) continue;
        c->listIndex_[id] = static_cast<int>(lists_[id].size());
        lists_[id].push_back(c);
    }
    for (int k = 0; k < kEngineListCount; ++k) {
        if (!(c->callbacks_ & EngineListBit(static_cast<EngineList>(k))) || c->keptIndex_[k] >= 0) continue;
        KeptList& list = kept_[k];
        c->keptIndex_[k] = static_cast<int>(list.items.size());
        list.items.push_back(c);
        list.unsorted = true;
    }
}

void Engine::Delist(Component* c) {
    for (int id = 0; id < 3; ++id) {
        int& index = c->listIndex_[id];
        if (index < 0) continue;
        lists_[id][static_cast<std::size_t>(index)] = nullptr;
        index = -1;
        listDirty_[id] = true;
    }
    for (int k = 0; k < kEngineListCount; ++k) {
        int& index = c->keptIndex_[k];
        if (index < 0) continue;
        kept_[k].items[static_cast<std::size_t>(index)] = nullptr;
        index = -1;
        kept_[k].holes = true;
    }
    // Compaction waits for the next pass, so disabling many components stays linear.
}

const std::vector<Component*>& Engine::Kept(EngineList which) {
    const int k = static_cast<int>(which);
    KeptList& list = kept_[k];
    if (list.holes) {
        std::erase(list.items, nullptr);
        for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->keptIndex_[k] = static_cast<int>(i);
        list.holes = false;
    }
    if (which == EngineList::Cameras) return list.items;
    // Hierarchy order: objects numbered depth first, then each list sorted once by those numbers.
    const std::uint64_t shape = Transform::HierarchyChangeCount();
    if (list.unsorted || list.sortedAt != shape) {
        if (numberedAt_ != shape) RenumberHierarchy();
        std::sort(list.items.begin(), list.items.end(), [](const Component* a, const Component* b) {
            const SceneObject* oa = a->sceneObject_;
            const SceneObject* ob = b->sceneObject_;
            if (oa != ob) return oa->hierarchyOrder_ < ob->hierarchyOrder_;
            // Two of one list on one object: their order on it.
            for (const auto& c : oa->components_) {
                if (c.get() == a) return true;
                if (c.get() == b) return false;
            }
            return false;
        });
        for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->keptIndex_[k] = static_cast<int>(i);
        list.unsorted = false;
        list.sortedAt = shape;
    }
    return list.items;
}

void Engine::RenumberHierarchy() {
    std::uint32_t next = 0;
    auto number = [&next](auto& self, Transform* t) -> void {
        t->GetSceneObject()->hierarchyOrder_ = next++;
        for (Transform* child : t->Children()) self(self, child);
    };
    for (Scene* scene : {active_.get(), persistent_.get()})
        if (scene)
            for (Transform* root : scene->RootTransforms()) number(number, root);
    numberedAt_ = Transform::HierarchyChangeCount();
}

void Engine::CompactLists() {
    for (int id = 0; id < 3; ++id) {
        if (!listDirty_[id] || iterating_[id] > 0) continue;
        auto& list = lists_[id];
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[r]->listIndex_[id] = static_cast<int>(w);
            list[w++] = list[r];
        }
        list.resize(w);
        listDirty_[id] = false;
    }
}

// ---- Creation and activation ----

Scene* Engine::SceneForNewObjects() const { return active_.get(); }

void Engine::RegisterNew(SceneObject* o) {
    if (constructionDepth_ > 0) {
        o->born_ = false;
        unborn_.push_back(o);
    } else {
        o->born_ = true;
    }
}

void Engine::BeginConstruction() {
    ++constructionDepth_;
    constructionMarks_.push_back(unborn_.size());
}

void Engine::EndConstruction() {
    if (constructionDepth_ == 0) throw InvalidOperationException("EndConstruction without BeginConstruction");
    constructionMarks_.pop_back();
    if (--constructionDepth_ > 0) return;
    std::vector<Ref<SceneObject>> born;
    born.swap(unborn_);
    for (auto& r : born)
        if (SceneObject* o = r.Get()) o->born_ = true;
    for (auto& r : born) {
        SceneObject* o = r.Get();
        if (o && o->activeInHierarchy_) ActivateComponents(o);
    }
}

void Engine::AbortConstruction() {
    if (constructionDepth_ == 0) return;
    --constructionDepth_;
    std::size_t mark = constructionMarks_.back();
    constructionMarks_.pop_back();
    std::vector<Ref<SceneObject>> dropped(unborn_.begin() + static_cast<std::ptrdiff_t>(mark), unborn_.end());
    unborn_.resize(mark);
    // Children first, so no parent is freed before its child detaches.
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
        if (SceneObject* o = it->Get()) DestroyObjectNow(o);
}

void Engine::OnComponentAttached(Component* c) {
    SceneObject* o = c->sceneObject_;
    if (!o->born_ || !o->activeInHierarchy_) return;
    c->awoken_ = true;
    SafeCall(c, "Awake", [c] { c->Awake(); });
    if (c->enabled_ && !c->IsDestroyed() && o->activeInHierarchy_) EnableNow(c);
}

void Engine::RefreshActivation(SceneObject* o) {
    Transform* p = o->transform_.Parent();
    Propagate(o, p ? p->GetSceneObject()->activeInHierarchy_ : true);
}

void Engine::Propagate(SceneObject* o, bool parentActive) {
    if (o->IsDestroyed()) return;
    bool now = parentActive && o->activeSelf_;
    if (now != o->activeInHierarchy_) {
        o->activeInHierarchy_ = now;
        if (o->born_) {
            if (now) ActivateComponents(o);
            else DeactivateComponents(o);
        }
    }
    // Callbacks above may have changed this object's state again; children follow what it is now.
    // They are walked from a copy, since callbacks may re-parent them; the copies share one stack
    // across the recursion, so switching a hierarchy on or off allocates nothing once it has grown.
    const std::vector<Transform*>& children = o->transform_.Children();
    if (children.empty()) return;
    const std::size_t start = propagateStack_.size();
    propagateStack_.insert(propagateStack_.end(), children.begin(), children.end());
    const std::size_t end = propagateStack_.size();
    for (std::size_t i = start; i < end; ++i) Propagate(propagateStack_[i]->GetSceneObject(), o->activeInHierarchy_);
    propagateStack_.resize(start);
}

void Engine::ActivateComponents(SceneObject* o) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        if (!o->activeInHierarchy_) return;
        Component* c = o->components_[i].get();
        if (c->IsDestroyed()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            SafeCall(c, "Awake", [c] { c->Awake(); });
        }
        if (c->enabled_ && !c->live_ && !c->IsDestroyed() && o->activeInHierarchy_) EnableNow(c);
    }
}

void Engine::DeactivateComponents(SceneObject* o) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        scheduler_.StopRoutinesOf(c);
        DisableNow(c);
    }
}

void Engine::EnableNow(Component* c) {
    if (c->live_) return;
    c->live_ = true;
    ++enableCount_;
    if (!c->started_) pendingStart_.push_back(c);
    Enlist(c);
    SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
}

void Engine::DisableNow(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    Delist(c);
    SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void Engine::SetComponentEnabled(Component* c, bool enabled) {
    if (c->enabled_ == enabled) return;
    c->enabled_ = enabled;
    SceneObject* o = c->sceneObject_;
    if (!o || !o->born_ || !o->activeInHierarchy_ || c->IsDestroyed()) return;
    if (enabled) {
        if (!c->awoken_) {
            c->awoken_ = true;
            SafeCall(c, "Awake", [c] { c->Awake(); });
        }
        if (c->enabled_ && o->activeInHierarchy_) EnableNow(c);
    } else {
        DisableNow(c);
    }
}

// ---- Destruction ----

void Engine::Destroy(Object* object, float delaySeconds) {
    if (!IsAlive(object)) return;
    if (delaySeconds > 0.0f) {
        // Only the handle is captured, small enough for the call to hold it inline: no allocation.
        Ref<Object> ref(object);
        scheduler_.DelayedCall(delaySeconds, [ref] {
            if (Object* o = ref.Get()) Engine::Current()->Destroy(o);
        });
        return;
    }
    if (auto* so = dynamic_cast<SceneObject*>(object)) {
        if (so->pendingDestroy_) return;
        so->pendingDestroy_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->pendingDestroy_) return;
        c->pendingDestroy_ = true;
    }
    pendingDestroy_.push_back(object);
}

void Engine::DestroyImmediate(Object* object) {
    if (!IsAlive(object)) return;
    if (auto* so = dynamic_cast<SceneObject*>(object)) DestroyObjectNow(so);
    else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponentNow(c);
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->IsDestroyed()) return;
    scheduler_.StopRoutinesOf(c);
    DisableNow(c);
    if (c->awoken_) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    Delist(c);
    scheduler_.CancelDelayedCallsOf(c);
    c->MarkDestroyed();
    SceneObject* o = c->sceneObject_;
    ++o->componentsVersion_;
    auto& list = o->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            graveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

namespace {
void CollectPostorder(SceneObject* o, std::vector<SceneObject*>& out) {
    for (Transform* ch : o->GetTransform().Children()) CollectPostorder(ch->GetSceneObject(), out);
    out.push_back(o);
}
}  // namespace

void Engine::DestroyObjectNow(SceneObject* root) {
    if (root->IsDestroyed()) return;
    // Children first. Callbacks may change the hierarchy, so liveness is checked through handles.
    std::vector<SceneObject*> raw;
    CollectPostorder(root, raw);
    std::vector<Ref<SceneObject>> order(raw.begin(), raw.end());
    for (auto& ref : order) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            scheduler_.StopRoutinesOf(c);
            DisableNow(c);
        }
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_ && !c->IsDestroyed()) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    if (root->IsDestroyed()) return;
    // What is below the root now is what goes.
    raw.clear();
    CollectPostorder(root, raw);
    root->transform_.DetachFromParent();
    for (SceneObject* o : raw) {
        for (auto& c : o->components_) {
            Delist(c.get());
            scheduler_.CancelDelayedCallsOf(c.get());
            c->MarkDestroyed();
        }
        o->MarkDestroyed();
    }
    // Memory is freed at the end of the frame, so a callback that destroyed its own object returns safely.
    for (SceneObject* o : raw)
        if (Scene* scene = o->scene_)
            if (auto owned = scene->Release(o)) graveyard_.push_back(std::move(owned));
}

void Engine::FreeGraveyard() {
    // Destructors may free more; loop until nothing is left.
    while (!graveyard_.empty()) {
        std::vector<std::unique_ptr<Object>> dead;
        dead.swap(graveyard_);
    }
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
    if (!IsAlive(object)) return;
    Transform* root = object->transform_.Root();
    root->GetSceneObject()->MoveToScene(persistent_.get(), true);
}

// ---- Scenes ----

int Engine::BuildIndexOf(std::string_view name) const {
    if (!source_) return -1;
    for (int i = 0; i < source_->SceneCount(); ++i)
        if (source_->SceneNameAt(i) == name) return i;
    return -1;
}

bool Engine::HasScene(std::string_view name) const {
    return BuildIndexOf(name) >= 0 || (source_ && source_->HasUnlistedScene(name));
}

void Engine::LoadScene(int buildIndex) {
    if (!source_ || buildIndex < 0 || buildIndex >= source_->SceneCount()) {
        std::string message = fmt::format("Scene with build index {0} couldn't be loaded: it is not in the build list", buildIndex);
        Log::Error("{0}", message);
        ReportDataFailure(std::move(message), [this] { return ReloadActiveScene(); });
        return;
    }
    pendingLoad_ = buildIndex;
    pendingLoadName_.clear();
}

void Engine::LoadScene(std::string_view name) {
    int index = BuildIndexOf(name);
    if (index >= 0) {
        LoadScene(index);
        return;
    }
    if (!source_ || !source_->HasUnlistedScene(name)) {
        std::string message = fmt::format("Scene '{0}' couldn't be loaded: it is not in the build list", name);
        Log::Error("{0}", message);
        std::string wanted(name);
        ReportDataFailure(std::move(message), [this, wanted] { return HasScene(wanted) ? LoadSceneNow(wanted) : ReloadActiveScene(); });
        return;
    }
    pendingLoad_ = -1;
    pendingLoadName_ = std::string(name);
}

bool Engine::LoadSceneNow(int buildIndex) {
    if (!source_ || buildIndex < 0 || buildIndex >= source_->SceneCount()) {
        Log::Error("Scene with build index {0} couldn't be loaded: it is not in the build list", buildIndex);
        return false;
    }
    SceneSource* source = source_.get();
    return ReplaceScene(source->SceneNameAt(buildIndex), source->ScenePathAt(buildIndex), buildIndex,
                        [source, buildIndex] { source->BuildScene(buildIndex); });
}

bool Engine::LoadSceneNow(std::string_view name) {
    int index = BuildIndexOf(name);
    if (index >= 0) return LoadSceneNow(index);
    if (!source_ || !source_->HasUnlistedScene(name)) {
        Log::Error("Scene '{0}' couldn't be loaded: it is not in the build list", name);
        return false;
    }
    SceneSource* source = source_.get();
    std::string owned(name);
    return ReplaceScene(owned, source->UnlistedScenePath(owned), -1, [source, owned] { source->BuildUnlistedScene(owned); });
}

bool Engine::ReplaceScene(std::string name, std::string path, int buildIndex, const std::function<void()>& build) {
    Engine* saved = g_current;
    g_current = this;
    struct Restore {
        Engine* e;
        ~Restore() { g_current = e; }
    } restore{saved};
    // Build the new scene dormant first, so a bad file leaves the old scene untouched.
    std::unique_ptr<Scene> old = std::move(active_);
    active_ = std::make_unique<Scene>(name, std::move(path), buildIndex);
    BeginConstruction();
    try {
        build();
    } catch (const std::exception& e) {
        AbortConstruction();
        UnloadScene(active_);
        active_ = std::move(old);
        std::string message = fmt::format("Scene '{0}' failed to load: {1}", name, e.what());
        Log::Error("{0}", message);
        ReportDataFailure(std::move(message), [this, buildIndex, name] {
            return buildIndex >= 0 ? LoadSceneNow(buildIndex) : LoadSceneNow(name);
        });
        return false;
    }
    // The old scene goes first: OnDisable/OnDestroy for all of it before any Awake of the new one.
    // It is the active scene while it unloads, so objects its callbacks create go with it.
    std::unique_ptr<Scene> fresh = std::move(active_);
    active_ = std::move(old);
    std::vector<Ref<SceneObject>> dormant;
    dormant.swap(unborn_);
    int depth = constructionDepth_;
    constructionDepth_ = 0;
    UnloadScene(active_);
    active_ = std::move(fresh);
    time_.timeSinceLevelLoad = 0;
    unborn_.swap(dormant);
    constructionDepth_ = depth;
    EndConstruction();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnSceneLoaded(*active_);
    sceneLoaded.Invoke(*active_);
    return true;
}

void Engine::UnloadScene(std::unique_ptr<Scene>& scene) {
    if (!scene) return;
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnSceneUnloading(*scene);
    std::vector<Ref<SceneObject>> roots;
    roots.reserve(scene->RootTransforms().size());
    for (Transform* t : scene->RootTransforms()) roots.push_back(t->GetSceneObject());
    // Tasks started outside any component while this scene was active end with it.
    scheduler_.EndTasksOfScene(scene->Serial());
    // Destroyed roots stay in the list (lookups skip destroyed objects) until it is dropped below.
    scene->unloading_ = true;
    for (auto& r : roots)
        if (SceneObject* o = r.Get()) DestroyObjectNow(o);
    // Anything left (objects created by OnDestroy callbacks) goes without callbacks.
    scene->roots_.clear();
    for (auto& o : scene->objects_) {
        for (auto& c : o->components_) {
            Delist(c.get());
            c->MarkDestroyed();
        }
        o->MarkDestroyed();
        graveyard_.push_back(std::move(o));
    }
    scene->objects_.clear();
    scene.reset();
    FreeGraveyard();
}

void Engine::ReportDataFailure(std::string message, std::function<bool()> retry) {
    if (!dataFailure_.empty()) return;  // the first one is what went wrong; later ones follow from it
    dataFailure_ = std::move(message);
    dataRetry_ = retry ? std::move(retry) : std::function<bool()>([this] { return ReloadActiveScene(); });
}

void Engine::ReportDataFailureToCurrent(std::string message) {
    if (g_current) g_current->ReportDataFailure(std::move(message));
}

bool Engine::RetryAfterDataFailure() {
    std::function<bool()> retry;
    retry.swap(dataRetry_);
    dataFailure_.clear();
    if (!retry) return true;
    const bool ok = retry();
    return ok && dataFailure_.empty();
}

bool Engine::ReloadActiveScene() {
    if (!active_) return false;
    if (active_->BuildIndex() >= 0) return LoadSceneNow(active_->BuildIndex());
    if (source_ && source_->HasUnlistedScene(active_->Name())) return LoadSceneNow(std::string(active_->Name()));
    return true;  // a scene made in code: nothing to read again
}

void Engine::Quit() {
    if (quit_) return;
    quit_ = true;
    Engine* saved = g_current;
    g_current = this;
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnBeforeQuit();
    for (Scene* s : {active_.get(), persistent_.get()}) {
        std::vector<Ref<Component>> all;
        s->ForEachObject(
            [&](SceneObject* o) {
                for (auto& c : o->components_) all.push_back(c.get());
            },
            true);
        for (auto& r : all)
            if (Component* c = r.Get(); c && c->awoken_) SafeCall(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    }
    scheduler_.Clear();
    UnloadScene(active_);
    active_ = std::make_unique<Scene>("Untitled", "", -1);
    UnloadScene(persistent_);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", "", -1);
    // Systems last, so what components write in their quit, disable and destroy callbacks is flushed.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnApplicationQuit();
    g_current = saved;
}

SceneObject* Engine::FindObject(std::string_view name) const {
    SceneObject* found = nullptr;
    auto visit = [&](SceneObject* o) {
        if (!found && o->Name() == name) found = o;
    };
    if (active_) active_->ForEachObject(visit, false);
    if (!found && persistent_) persistent_->ForEachObject(visit, false);
    return found;
}

void Engine::LogCallbackException(Component* c, const char* callback, const char* what) {
    std::string path = c && c->sceneObject_ ? c->sceneObject_->Path() : std::string("?");
    std::string type = c ? std::string(c->TypeName()) : std::string("?");
    Log::Error("Exception in {0}.{1} on '{2}': {3}", type, callback, path, what);
}

// ---- Free functions ----

void Destroy(Object* object, float delaySeconds) { Engine::Current()->Destroy(object, delaySeconds); }
void DestroyImmediate(Object* object) { Engine::Current()->DestroyImmediate(object); }
void DontDestroyOnLoad(SceneObject* object) { Engine::Current()->DontDestroyOnLoad(object); }

}  // namespace Platform
