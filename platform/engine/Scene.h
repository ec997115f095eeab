#pragma once
// Scenes: the set of objects loaded together, and where scenes come from.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/SceneObject.h"

namespace Platform {

class Scene {
public:
    Scene(std::string name, std::string path, int buildIndex)
        : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex), serial_(NextSerial()) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }
    // Position in the build list; -1 for scenes made in code and for the kept-objects scene.
    int BuildIndex() const { return buildIndex_; }
    const std::vector<Transform*>& RootTransforms() const { return roots_; }
    std::vector<Transform*>& MutableRootTransforms() {
        Transform::NoteHierarchyChange();
        return roots_;
    }
    std::size_t ObjectCount() const { return objects_.size(); }
    // True while the engine tears the whole scene down: its root list is dropped in one go at the end,
    // so objects leaving it one by one do not each search it (which made unloading quadratic).
    bool Unloading() const { return unloading_; }
    // Unique for the process, never reused (scenes loaded again get new ones); never 0.
    std::uint64_t Serial() const { return serial_; }

    // Visits every object depth first, roots in order, children in sibling order.
    template <class F>
    void ForEachObject(F&& f, bool includeInactive) const {
        for (Transform* r : std::vector<Transform*>(roots_)) Visit(r, f, includeInactive);
    }

private:
    friend class Engine;
    friend class SceneObject;
    template <class F>
    static void Visit(Transform* t, F& f, bool includeInactive) {
        SceneObject* o = t->GetSceneObject();
        if (o->IsDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) return;
        f(o);
        for (std::size_t i = 0; i < t->Children().size(); ++i) Visit(t->Children()[i], f, includeInactive);
    }
    static std::uint64_t NextSerial() {
        static std::uint64_t next = 0;
        return ++next;
    }
    void Adopt(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Release(SceneObject* object);

    std::string name_;
    std::string path_;
    int buildIndex_;
    std::vector<Transform*> roots_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    bool unloading_ = false;
    std::uint64_t serial_;
};

// Where scenes by build index come from: the JSON data layer, or code in tests.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual int SceneCount() const = 0;
    virtual std::string SceneNameAt(int buildIndex) const = 0;
    virtual std::string ScenePathAt(int buildIndex) const = 0;
    // Creates the scene's objects into the active construction; throws DataError on bad data.
    virtual void BuildScene(int buildIndex) = 0;
    // Scenes outside the build list that can still be loaded by name (samples, tools). They get build
    // index -1, so they count in no level arithmetic. None by default.
    virtual bool HasUnlistedScene(std::string_view /*name*/) const { return false; }
    virtual std::string UnlistedScenePath(std::string_view name) const { return std::string(name); }
    virtual void BuildUnlistedScene(std::string_view /*name*/) {}
};

// Scenes built by functions, in the order added: for tests and tools.
class CodeSceneSource : public SceneSource {
public:
    void Add(std::string name, std::function<void()> build) { scenes_.push_back({std::move(name), std::move(build)}); }
    int SceneCount() const override { return static_cast<int>(scenes_.size()); }
    std::string SceneNameAt(int i) const override { return scenes_.at(static_cast<std::size_t>(i)).name; }
    std::string ScenePathAt(int i) const override { return "code/" + SceneNameAt(i); }
    void BuildScene(int i) override { scenes_.at(static_cast<std::size_t>(i)).build(); }

private:
    struct Entry {
        std::string name;
        std::function<void()> build;
    };
    std::vector<Entry> scenes_;
};

}  // namespace Platform
