/*
 * Builds named objects, hands their ownership to a scene, and keeps the scene's owning list, its
 * root transforms and the parent/child links in step. Create makes an object, has a scene adopt
 * it, links it under a parent or among the roots, and only then tells the engine. Moving to
 * another scene passes the owning pointer through Release and Adopt, then repeats for the
 * children. Activation changes and new components are reported to the engine, which does the
 * follow-up work.
 */
#include "platform/engine/SceneObject.h"

#include <cxxabi.h>  // Required for: demangling type names for messages

#include <map>
#include <typeindex>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/TypeRegistry.h"

namespace Platform {

SceneObject::SceneObject(std::string name) { SetName(std::move(name)); }

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    Engine* engine = Engine::Current();
    // The parent decides the scene, so a child starts in the same scene as its parent.
    Scene* scene = parent ? parent->GetSceneObject()->GetScene() : engine->SceneForNewObjects();
    std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
    SceneObject* o = owned.get();
    scene->Adopt(std::move(owned));
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
        // A new object is active itself, so its effective state is simply the parent's: under an
        // inactive parent it starts inactive.
        o->activeInHierarchy_ = parent->GetSceneObject()->activeInHierarchy_;
    } else {
        scene->roots_.push_back(&o->transform_);
    }
    // Registered last, so the engine receives an object whose scene, parent link and active state
    // are already set.
    engine->RegisterNew(o);
    return o;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Engine::Current()->RefreshActivation(this);
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, std::uint32_t callbacks) {
    if (IsDestroyed()) throw InvalidOperationException("Cannot add a component to destroyed object '" + Name() + "'");
    Component* c = component.get();
    // Owner and callback mask must be set before the engine is told of the component.
    c->sceneObject_ = this;
    c->callbacks_ = callbacks;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    Engine::Current()->OnComponentAttached(c);
    return c;
}

std::string SceneObject::Path() const {
    std::string path = Name();
    // Each step up prepends a name: C under B under A grows from "C" to "B/C" to "A/B/C".
    for (const Transform* t = transform_.Parent(); t; t = t->Parent()) path = t->GetSceneObject()->Name() + "/" + path;
    return path;
}

void SceneObject::MoveToScene(Scene* target, bool asRoot) {
    // Detaching first makes the object a root of its present scene, so the code below can take it
    // out of that scene's roots.
    if (asRoot && transform_.Parent()) transform_.SetParent(nullptr, true);
    if (scene_ == target) return;
    bool isRoot = transform_.Parent() == nullptr;
    if (isRoot && scene_) {
        auto& roots = scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &transform_), roots.end());
    }
    auto owned = scene_->Release(this);
    target->Adopt(std::move(owned));
    if (isRoot) target->roots_.push_back(&transform_);
    // Children keep their parent links, so they are not roots and only their ownership moves.
    for (Transform* ch : transform_.Children()) ch->GetSceneObject()->MoveToScene(target, false);
}

void SceneObject::OnParentChanged() { Engine::Current()->RefreshActivation(this); }

// ---- Component ----

Transform* Component::GetTransform() const { return sceneObject_ ? &sceneObject_->GetTransform() : nullptr; }

void Component::SetEnabled(bool enabled) {
    if (!sceneObject_) {
        // Without an owner the flag is only stored, and the engine is not involved.
        enabled_ = enabled;
        return;
    }
    Engine::Current()->SetComponentEnabled(this, enabled);
}

std::string_view Component::TypeName() const {
    if (const TypeInfo* t = TypeRegistry::Global().TypeOf(*this)) return t->Name();
    return Detail::ShortTypeNameCached(typeid(*this));
}

namespace Detail {
std::string ShortTypeName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : info.name();
    // The demangler allocates its result with malloc, so it is freed here; after a failure the
    // pointer is null, which free accepts.
    std::free(demangled);
    // Strip namespaces outside template arguments: "A::B::Car<X::Y>" -> "Car<X::Y>".
    int depth = 0;
    std::size_t start = 0;
    // For "A::B::Car<X::Y>" start goes 0, 3, 6; the "::" inside the brackets is met at depth 1 and
    // ignored.
    for (std::size_t i = 0; i < full.size(); ++i) {
        char ch = full[i];
        if (ch == '<') ++depth;
        else if (ch == '>') --depth;
        else if (depth == 0 && ch == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

const std::string& ShortTypeNameCached(const std::type_info& info) {
    // Map nodes do not move as the map grows, so returned references and views of them stay valid.
    static std::map<std::type_index, std::string> cache;
    auto it = cache.find(info);
    if (it == cache.end()) it = cache.emplace(info, ShortTypeName(info)).first;
    return it->second;
}
}  // namespace Detail

// ---- Scene ----

Scene::~Scene() = default;

// Takes ownership only; putting a parentless object among the roots is left to the caller.
void Scene::Adopt(std::unique_ptr<SceneObject> object) {
    Transform::NoteHierarchyChange();
    object->scene_ = this;
    object->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject* object) {
    std::size_t i = object->sceneIndex_;
    // Checks that the slot really holds this object, so one owned by another scene yields null and
    // changes nothing.
    if (i >= objects_.size() || objects_[i].get() != object) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(objects_[i]);
    Transform::NoteHierarchyChange();
    // The last object fills the gap, which avoids shifting but changes the order: removing b from
    // [a, b, c, d] leaves [a, d, c], with d's index now 1.
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
    if (!object->transform_.Parent() && !unloading_) std::erase(roots_, &object->transform_);
    object->scene_ = nullptr;
    return owned;
}

}  // namespace Platform
