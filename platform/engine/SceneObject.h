#pragma once
// Scene objects: a name, a layer, an active flag, a transform and an ordered list of components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace Platform {

class Scene;
class Engine;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    // Creates an active object in `parent`'s scene, or in the active scene when parent is null.
    static SceneObject* Create(std::string name = "SceneObject", Transform* parent = nullptr);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene* GetScene() const { return scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Activating runs Awake (first time) and OnEnable below; deactivating runs OnDisable and stops routines.
    void SetActive(bool active);

    int layer = 0;
    std::string tag = "Untagged";
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Adds a component; if the object is active it is awoken (and enabled) at once.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c), Detail::CallbackMaskOf<T>());
        return raw;
    }
    // Adds a component made elsewhere (the type registry's factories); `callbacks` from CallbackMaskOf<T>.
    Component* AttachComponent(std::unique_ptr<Component> component, std::uint32_t callbacks);

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Bumped whenever a component is added to or removed from this object: lets a component keep
    // pointers to its siblings and look them up again only after a change.
    std::uint32_t ComponentsVersion() const { return componentsVersion_; }

    // First component of type T (derived types match) in list order; nullptr when none.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Depth first, self first, children in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.Children())
            if (T* t = ch->GetSceneObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* ch : transform_.Children()) ch->GetSceneObject()->GetComponentsInChildren(out, includeInactive);
    }
    // Self first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->Parent()) {
            const SceneObject* o = t->GetSceneObject();
            if (!includeInactive && !o->activeInHierarchy_) continue;
            if (T* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->Parent()) {
            const SceneObject* o = t->GetSceneObject();
            if (includeInactive || o->activeInHierarchy_) o->GetComponents(out);
        }
    }

    // "Root/Child/Name", for messages.
    std::string Path() const;
    bool IsPendingDestroy() const { return pendingDestroy_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    explicit SceneObject(std::string name);
    void MoveToScene(Scene* scene, bool asRoot);
    void OnParentChanged();

    Transform transform_{this};
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool born_ = false;  // false while under construction: no callbacks yet
    bool pendingDestroy_ = false;
    std::size_t sceneIndex_ = 0;
    std::uint32_t hierarchyOrder_ = 0;  // depth-first position, numbered when a kept list is sorted
    std::uint32_t componentsVersion_ = 0;
};

template <class T>
T* Component::GetComponent() const { return sceneObject_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return sceneObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return sceneObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
void Component::GetComponents(std::vector<T*>& out) const { sceneObject_->GetComponents(out); }
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    sceneObject_->GetComponentsInChildren(out, includeInactive);
}

}  // namespace Platform
