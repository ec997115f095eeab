#pragma once
// The engine: owns scenes, runs the fixed-length frame loop and the component lifecycle.
//
// Lifecycle of a component (the one place it is written down; Engine.cpp implements it):
//  1. Created or loaded while its object is active in the hierarchy: Awake, then OnEnable if enabled,
//     component by component in list order. An object created inactive gets them at its first activation.
//     Objects built together (a scene, a template) are all awoken before any of them starts.
//  2. Start once, before the component's first callback of any kind after OnEnable and before it is
//     first drawn: pending Starts run at the start of each frame (before input routing), before each
//     fixed step and the physics step, before Update, before LateUpdate and before rendering. A scene
//     loaded at the end of a frame therefore starts before that frame is drawn; an object made during
//     Update gets Start and then that frame's LateUpdate. Once Quit is requested nothing new starts.
//  3. Frame callbacks, see kFramePhases in Engine.cpp.
//  4. Deactivation of its object (own flag or an ancestor's) or disabling: OnDisable. Deactivation also
//     stops the routines it started.
//  5. Destroy: deferred to the end of the frame; OnDisable if enabled, then OnDestroy, children first.
//     DestroyImmediate acts at once. Destroy(obj, seconds) counts game time.
//  6. Quit: OnApplicationQuit for every awoken component, then every scene is torn down as in 5, then
//     each system's OnApplicationQuit.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/Errors.h"
#include "platform/engine/Event.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/tasks/Task.h"

namespace Platform {

// A facility that takes part in the frame: physics, tweens, cameras, rendering. Hooks run in the
// order the systems were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput() {}                               // phase 1, after the input snapshot
    virtual void OnFixedStep(float /*fixedDeltaTime*/) {}  // phase 3, after FixedUpdate
    virtual void OnTweens() {}                              // phase 6
    virtual void OnCameras() {}                             // phase 7, after LateUpdate
    virtual void OnEndOfFrame() {}                          // phase 8, after deferred destroys
    virtual void OnRender() {}                              // phase 9
    virtual void OnSceneUnloading(Scene& /*scene*/) {}      // before the scene's objects are destroyed
    virtual void OnSceneLoaded(Scene& /*scene*/) {}         // after the new scene is awake
    virtual void OnBeforeQuit() {}                          // at Quit, before any quit callback: scenes intact
    virtual void OnApplicationQuit() {}                     // at Quit, after every scene is torn down
};

struct EngineConfig {
    int targetFrameRate = 75;
    // Frames the host may run before one present when rendering falls behind.
    int maxFramesPerPresent = 4;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine in use (the most recently constructed one still alive).
    static Engine* Current();
    // The engine in use, or nullptr when none is running.
    static Engine* CurrentOrNull();

    // Runs one game frame through every phase.
    void Step();
    void StepFrames(int count) {
        for (int i = 0; i < count; ++i) Step();
    }
    // OnApplicationQuit for all, then tears every scene down. Idempotent.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    bool HasQuit() const { return quit_; }

    TimeState& GetTime() { return time_; }
    InputState& GetInput() { return input_; }
    Scheduler& GetScheduler() { return scheduler_; }
    void SetTargetFrameRate(int fps);
    // The wall clock the real-time readings come from, in seconds (a steady clock by default); tests and
    // tools may give their own.
    void SetRealClock(std::function<double()> secondsNow);
    int TargetFrameRate() const { return time_.targetFrameRate; }
    const EngineConfig& Config() const { return config_; }
    Application::CursorLockMode cursorLock = Application::CursorLockMode::None;

    // Scenes.
    Scene* ActiveScene() const { return active_.get(); }
    Scene* PersistentScene() const { return persistent_.get(); }
    void SetSceneSource(std::shared_ptr<SceneSource> source) { source_ = std::move(source); }
    SceneSource* GetSceneSource() const { return source_.get(); }
    int SceneCount() const { return source_ ? source_->SceneCount() : 0; }
    // Build index of a scene name, or -1.
    int BuildIndexOf(std::string_view name) const;
    // Whether `name` can be loaded: in the build list, or a scene the source has outside it.
    bool HasScene(std::string_view name) const;
    // Requests a scene by build index; it replaces the active scene at the end of this frame.
    void LoadScene(int buildIndex);
    // By name: the build list first, then the source's scenes outside it (build index -1).
    void LoadScene(std::string_view name);
    // Loads at once (boot, tests); returns false and keeps the old scene when the new one fails to build.
    bool LoadSceneNow(int buildIndex);
    bool LoadSceneNow(std::string_view name);
    // Raised after a new scene is loaded and awake.
    Event<Scene&> sceneLoaded;

    // A scene or settings record that could not be loaded: the game cannot go on as it was asked to.
    // The engine keeps running the scene it has; hosts stop a headless run with the message and a
    // non-zero exit, and a window shows it with a retry and a quit. The first failure is kept until
    // retried. `retry` tries again (false: it failed again and was reported anew); without one, a
    // retry loads the scene whose load failed, or reloads the active scene.
    void ReportDataFailure(std::string message, std::function<bool()> retry = {});
    // The same on the current engine, when there is one (loaders outside any engine stay silent).
    static void ReportDataFailureToCurrent(std::string message);
    bool HasDataFailure() const { return !dataFailure_.empty(); }
    const std::string& DataFailureMessage() const { return dataFailure_; }
    // Clears the failure and runs its retry; true when that worked.
    bool RetryAfterDataFailure();

    // Objects created between Begin and End (nestable) get no callbacks until the outermost End;
    // then every one of them is awoken in creation order. Used to build scenes and templates whole.
    void BeginConstruction();
    void EndConstruction();
    // Ends the innermost Begin by dropping what it created, without any callback (a failed build).
    void AbortConstruction();
    bool Constructing() const { return constructionDepth_ > 0; }

    // Destruction.
    void Destroy(Object* object, float delaySeconds = 0.0f);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(SceneObject* object);

    // Systems.
    template <class T, class... A>
    T* AddSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = s.get();
        systems_.push_back({std::type_index(typeid(T)), std::move(s)});
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        return nullptr;
    }

    // Runs `fn` as a callback of `component`: exceptions are logged with object and component names.
    template <class F>
    void SafeCall(Component* component, const char* callback, F&& fn) {
        Component* saved = current_;
        current_ = component;
        try {
            fn();
        } catch (const std::exception& e) {
            LogCallbackException(component, callback, e.what());
        } catch (...) {
            LogCallbackException(component, callback, "unknown exception");
        }
        current_ = saved;
    }
    Component* CurrentComponent() const { return current_; }
    // Components switched on (OnEnable) so far: lets tools tell frames that activated something.
    std::uint64_t EnableCount() const { return enableCount_; }

    // For a system's own pass over many components (the update dispatcher), instead of a SafeCall
    // per component: the guard saves the current component once and restores it at the end of the
    // pass, Enter makes each component current before its call, and Failed logs what escaped one as
    // SafeCall does, so the pass can go on with the next.
    class PassGuard {
    public:
        explicit PassGuard(Engine& engine) : engine_(engine), saved_(engine.current_) {}
        ~PassGuard() { engine_.current_ = saved_; }
        PassGuard(const PassGuard&) = delete;
        PassGuard& operator=(const PassGuard&) = delete;
        void Enter(Component* component) { engine_.current_ = component; }
        void Failed(Component* component, const char* callback, const char* what) {
            engine_.LogCallbackException(component, callback, what);
        }

    private:
        Engine& engine_;
        Component* saved_;
    };

    // Scene-wide lookups over the active and the kept-objects scenes, depth first in hierarchy order.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        auto visit = [&](SceneObject* o) { o->GetComponents(out); };
        if (active_) active_->ForEachObject(visit, includeInactive);
        if (persistent_) persistent_->ForEachObject(visit, includeInactive);
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        std::vector<T*> all;
        FindObjectsOfType(all, includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    SceneObject* FindObject(std::string_view name) const;

    // Live components (enabled, object active) of an engine list, kept as components are enabled and
    // disabled, so systems never walk the scene. Cameras are in enable order; every other list is in
    // hierarchy order (the active scene, then the kept-objects scene, depth first), re-sorted only
    // after its members or a hierarchy changed. Entries may be null (disabled during the walk): walk by
    // index, skip nulls, and call again rather than keep the reference across callbacks.
    const std::vector<Component*>& Kept(EngineList list);

    // Internal, used by SceneObject and Component.
    void RegisterNew(SceneObject* object);
    void OnComponentAttached(Component* c);
    void RefreshActivation(SceneObject* object);
    void SetComponentEnabled(Component* c, bool enabled);
    Scene* SceneForNewObjects() const;

private:
    struct FramePhase {
        const char* name;
        void (Engine::*run)();
    };
    static const FramePhase kFramePhases[];
    enum ListId { kFixedList = 0, kUpdateList = 1, kLateList = 2 };

    void PhaseInput();
    void PhaseStart();
    void PhaseFixed();
    void PhaseUpdate();
    void PhaseTasks();
    void PhaseTweens();
    void PhaseLate();
    void PhaseEndOfFrame();
    void PhaseRender();

    void RunList(ListId list, void (Component::*fn)(), const char* name);
    // Start for every component enabled since the last call and still live.
    void RunPendingStarts();
    void Enlist(Component* c);
    void Delist(Component* c);
    void CompactLists();
    void RenumberHierarchy();
    void Propagate(SceneObject* o, bool parentActive);
    void ActivateComponents(SceneObject* o);
    void DeactivateComponents(SceneObject* o);
    void EnableNow(Component* c);
    void DisableNow(Component* c);
    void DestroyObjectNow(SceneObject* o);
    void DestroyComponentNow(Component* c);
    void UnloadScene(std::unique_ptr<Scene>& scene);
    bool ReloadActiveScene();
    bool ReplaceScene(std::string name, std::string path, int buildIndex, const std::function<void()>& build);
    void FreeGraveyard();
    void LogCallbackException(Component* c, const char* callback, const char* what);

    EngineConfig config_;
    TimeState time_;
    InputState input_;
    Scheduler scheduler_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::shared_ptr<SceneSource> source_;
    int pendingLoad_ = -1;
    std::string pendingLoadName_;  // a scene outside the build list, when pendingLoad_ is -1
    double fixedAccumulator_ = 0;

    std::vector<Component*> lists_[3];
    bool listDirty_[3] = {false, false, false};
    int iterating_[3] = {0, 0, 0};
    struct KeptList {
        std::vector<Component*> items;
        bool holes = false;     // a member left: compact before the next read
        bool unsorted = false;  // a member joined: sort before the next read (hierarchy-ordered lists)
        std::uint64_t sortedAt = 0;  // Transform::HierarchyChangeCount() when last sorted
    };
    KeptList kept_[kEngineListCount];
    std::uint64_t numberedAt_ = ~std::uint64_t{0};  // hierarchy change count of the last numbering
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> startingNow_;  // the list PhaseStart walks
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<Ref<SceneObject>> unborn_;
    std::vector<Transform*> propagateStack_;  // children being walked by Propagate, innermost last
    int constructionDepth_ = 0;
    std::vector<std::size_t> constructionMarks_;

    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };
    std::vector<SystemEntry> systems_;
    Component* current_ = nullptr;
    std::uint64_t enableCount_ = 0;
    Engine* previous_ = nullptr;
    bool quitRequested_ = false;
    bool quit_ = false;
    std::function<double()> realClock_;
    double realOrigin_ = 0;
    double lastFrameReal_ = -1;
    std::string dataFailure_;
    std::function<bool()> dataRetry_;
};

// Engine-wide free functions, as game code calls them.
void Destroy(Object* object, float delaySeconds = 0.0f);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(SceneObject* object);
template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
    Engine::Current()->FindObjectsOfType(out, includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine::Current()->FindObjectsOfType(out, includeInactive);
    return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current()->FindObjectOfType<T>(includeInactive);
}

}  // namespace Platform
