#pragma once
// Entities and modules: an entity component (a car, a unit) and its capabilities as separate module
// components on its object or below it. Modules find their owner by themselves; an entity finds and
// sets up a module the first time somebody asks for it, so readiness follows demand.
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "runtime/RefsInfo.h"
#include "runtime/ZellCache.h"
#include "runtime/ZellList.h"

namespace Development::Global::Code::Units::N1::Main {

// A module of an entity of type T, as the entity sees it.
template <class T>
class IModuleOf {
public:
    virtual ~IModuleOf() = default;
    // The owning entity; found on first read (see Module::Owner).
    virtual T* Owner() = 0;
    // RefsInfo index of the module type; modules derived from a module share their base's.
    virtual int Index() const = 0;
    virtual std::type_index Type() const = 0;
    virtual bool ModuleInitialized() const = 0;
    virtual bool ModuleIsSetup() const = 0;
    // Owner known, listed by the owner, OnSetup done; does nothing the second time.
    virtual void Setup(T* ownerToSetup) = 0;
};

namespace Detail {
// A module entry counts as absent once its component is destroyed, as engine objects do.
template <class T>
bool IsLive(IModuleOf<T>* module) {
    if (!module) return false;
    const auto* object = dynamic_cast<const Platform::Object*>(module);
    return !object || !object->IsDestroyed();
}
}  // namespace Detail

template <class TOwner, class TModule>
class Module;

// Base entity component; T is the entity class itself (class Car : public Entity<Car>).
template <class T>
class Entity : public Kavo::Global::Cache::ZellCache {
public:
    // Lists and sets up every module on this object and its active descendants, once. For entities
    // spawned at run time; others set modules up through Init and GetModule.
    void InstallModules() {
        if (_modulesInstalled) return;
        std::vector<IModuleOf<T>*> found;
        CachedSceneObject()->GetComponentsInChildren(found, false);
        for (IModuleOf<T>* m : found) _cachedModules.Add(m);
        for (IModuleOf<T>* m : _cachedModules.Components)
            if (Detail::IsLive(m)) m->Setup(Self());
        _modulesInstalled = true;
    }

    // Lists the module unless one of its module type is listed already.
    template <class TModule>
    void AddModule(TModule* module) {
        if (HasModule<TModule>()) return;
        _cachedModules.Add(static_cast<IModuleOf<T>*>(module));
    }

    template <class TModule>
    bool HasModule() const {
        const int k = Kavo::Global::System::RefsInfo<TModule>::GetIndex();
        for (IModuleOf<T>* m : _cachedModules.Components)
            if (Detail::IsLive(m) && m->Index() == k) return true;
        return false;
    }

    // The listed module of that type (set up on the way), else one found on this object or its active
    // descendants, listed and set up now; nullptr when there is none.
    template <class TModule>
    TModule* GetModule() {
        const int k = Kavo::Global::System::RefsInfo<TModule>::GetIndex();
        for (int i = 0; i < _cachedModules.Count; ++i) {
            IModuleOf<T>* m = _cachedModules[i];
            if (!Detail::IsLive(m) || m->Index() != k) continue;
            if (!m->ModuleIsSetup()) m->Setup(Self());
            return dynamic_cast<TModule*>(m);
        }
        TModule* found = CachedSceneObject()->template GetComponentInChildren<TModule>(false);
        if (!found) return nullptr;
        AddModule<TModule>(found);
        found->Setup(Self());
        return found;
    }

    // GetModule, then `action(module)` when both exist.
    template <class TModule, class F>
    TModule* GetModule(F&& action) {
        TModule* module = GetModule<TModule>();
        if (module) action(module);
        return module;
    }

    template <class TModule>
    bool TryGetModule(TModule*& module) {
        module = GetModule<TModule>();
        return module != nullptr;
    }

    // Unlists every module of that type; their components stay.
    template <class TModule>
    void RemoveModule() {
        const int k = Kavo::Global::System::RefsInfo<TModule>::GetIndex();
        for (int i = 0; i < _cachedModules.Count;) {
            IModuleOf<T>* m = _cachedModules[i];
            if (m && m->Index() == k) _cachedModules.RemoveAt(i);
            else ++i;
        }
    }

    // Unlists the first module of that type and destroys its component at once.
    template <class TModule>
    void DestroyModule() {
        const int k = Kavo::Global::System::RefsInfo<TModule>::GetIndex();
        for (int i = 0; i < _cachedModules.Count; ++i) {
            IModuleOf<T>* m = _cachedModules[i];
            if (!m || m->Index() != k) continue;
            _cachedModules.RemoveAt(i);
            if (auto* component = dynamic_cast<Platform::Component*>(m)) Platform::DestroyImmediate(component);
            return;
        }
    }

    // The modules known to this entity (references: modules are components with their own life).
    const Kavo::Global::Ecs::ZellList<IModuleOf<T>*>& Modules() const { return _cachedModules; }
    bool ModulesInstalled() const { return _modulesInstalled; }

protected:
    Kavo::Global::Ecs::ZellList<IModuleOf<T>*> _cachedModules{12};
    bool _modulesInstalled = false;

private:
    template <class, class>
    friend class Module;
    T* Self() { return static_cast<T*>(this); }
    void Forget(IModuleOf<T>* module) { _cachedModules.Remove(module); }
};

// Base module component. TModule names the module in its own base (class CarEngine : public
// Module<Car, CarEngine>); a class derived from a module keeps TModule, so it counts as the same module.
template <class TOwner, class TModule>
class Module : public Kavo::Global::Cache::ZellCache,
               public virtual Kavo::Global::Cache::IZellInit,
               public IModuleOf<TOwner> {
public:
    // Whether Init sets the module up (editor-set); false: set up only on demand, OnInit never runs.
    bool autoInit = true;

    Module() : _index(Kavo::Global::System::RefsInfo<TModule>::GetIndex()), _type(typeid(TModule)) {}
    // A freed module leaves its owner's list, so the list never holds a dangling entry.
    ~Module() override {
        if (TOwner* owner = _cachedOwner.Get()) owner->Forget(this);
    }

    // Called once by the installer: Setup(Owner()), then OnInit, when autoInit is on.
    void Init() override {
        if (_moduleInitialized || !autoInit) return;
        Setup(Owner());
        OnInit();
        _moduleInitialized = true;
    }

    // The cached owner while alive; else a TOwner on this object or its ancestors (when it has a
    // parent), else on this object or its descendants, inactive objects included (ownership is
    // structure, not activity). Throws NullReferenceException
    // "foundOwner is null, component requires <TOwner>" when there is none.
    TOwner* Owner() override {
        if (TOwner* cached = _cachedOwner.Get()) return cached;
        Platform::SceneObject* self = CachedSceneObject();
        TOwner* found = nullptr;
        if (self->GetTransform().Parent()) found = self->template GetComponentInParent<TOwner>(true);
        if (!found) found = self->template GetComponentInChildren<TOwner>(true);
        if (!found)
            throw Platform::NullReferenceException("foundOwner is null, component requires " +
                                                   Platform::Detail::ShortTypeName(typeid(TOwner)));
        _cachedOwner = found;
        return found;
    }

    int Index() const override { return _index; }
    std::type_index Type() const override { return _type; }
    bool ModuleInitialized() const override { return _moduleInitialized; }
    bool ModuleIsSetup() const override { return _moduleIsSetup; }

    void Setup(TOwner* ownerToSetup) override {
        if (_moduleIsSetup) return;
        SetOwner(ownerToSetup);
        Owner()->template AddModule<TModule>(static_cast<TModule*>(this));
        OnSetup();
        _moduleIsSetup = true;
    }

protected:
    // Hooks for concrete modules. OnSetup may ask the owner for other modules (no cycles back to a
    // module still inside its own OnSetup).
    virtual void OnSetup() {}
    virtual void OnInit() {}
    // Keeps an owner already cached.
    void SetOwner(TOwner* owner) {
        if (!_cachedOwner.Get()) _cachedOwner = owner;
    }

private:
    int _index;
    std::type_index _type;
    bool _moduleInitialized = false;
    bool _moduleIsSetup = false;
    Platform::Ref<TOwner> _cachedOwner;
};

}  // namespace Development::Global::Code::Units::N1::Main
