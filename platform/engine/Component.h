#pragma once
// Components: behaviour attached to a scene object, called by the engine through its lifecycle.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/Object.h"

namespace Platform {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class Task;

// Frame callbacks a component type overrides; the engine calls only those.
enum CallbackBits : std::uint32_t {
    kCallbackFixedUpdate = 1u << 0,
    kCallbackUpdate = 1u << 1,
    kCallbackLateUpdate = 1u << 2,
    // OnBecameVisible or OnBecameInvisible: the renderer tracks visibility only for such objects.
    kCallbackVisibility = 1u << 3,
};

// Lists of live components (enabled, object active) the engine keeps for its systems, so no system
// walks the scene to find what it works on. A type joins by declaring `kEngineLists` (derived types
// inherit it); visibility listeners are found from the callback mask.
enum class EngineList : std::uint8_t {
    Renderers,
    Lights,
    ParticleSystems,
    Canvases,
    Cameras,
    VisibilityListeners,
    Count
};
constexpr std::uint32_t EngineListBit(EngineList list) { return 1u << (8 + static_cast<unsigned>(list)); }
constexpr int kEngineListCount = static_cast<int>(EngineList::Count);

// Stops a routine started with Component::StartRoutine; 0 is "none".
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject* GetSceneObject() const { return sceneObject_; }
    Transform* GetTransform() const;

    // The behaviour's own flag; callbacks run only while it is set and the object is active in hierarchy.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return live_; }
    // Registered type name, or the class name without namespaces.
    virtual std::string_view TypeName() const;

    // Lifecycle callbacks. Overrides must be public: the engine detects them per type at AddComponent.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // Physics contacts; `other` is the collider of the other object.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // Rendering visibility, raised by the renderer of this object.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    // Lookup sugar, forwarding to the scene object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    // Routines: tasks that also stop when this object is deactivated, or by handle.
    RoutineHandle StartRoutine(Task task);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls `method` (registered on this type, see TypeRegistry) after `seconds` of game time.
    void Invoke(std::string_view method, float seconds);
    void CancelInvoke();

    // Frame callbacks it overrides (CallbackBits) and the engine lists it joins (EngineListBit).
    std::uint32_t CallbackMask() const { return callbacks_; }
    bool InEngineList(EngineList list) const { return (callbacks_ & EngineListBit(list)) != 0; }
    // Engine lists a type joins while live; none by default.
    static constexpr std::uint32_t kEngineLists = 0;

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* sceneObject_ = nullptr;
    std::uint32_t callbacks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool pendingDestroy_ = false;
    int listIndex_[3] = {-1, -1, -1};  // slots in the engine's FixedUpdate/Update/LateUpdate lists
    int keptIndex_[kEngineListCount] = {-1, -1, -1, -1, -1, -1};  // slots in the engine's kept lists
};

namespace Detail {
template <class T>
constexpr std::uint32_t CallbackMaskOf() {
    std::uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kCallbackFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCallbackUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCallbackLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnBecameVisible), void (Component::*)()> ||
                  !std::is_same_v<decltype(&T::OnBecameInvisible), void (Component::*)()>)
        m |= kCallbackVisibility | EngineListBit(EngineList::VisibilityListeners);
    return m | T::kEngineLists;
}
// Demangled class name without namespaces and template arguments' namespaces kept short.
std::string ShortTypeName(const std::type_info& info);
const std::string& ShortTypeNameCached(const std::type_info& info);
}  // namespace Detail

}  // namespace Platform
