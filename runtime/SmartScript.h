#pragma once
// Base components whose lookups of nearby components fail with a message naming the type and the
// object when a required component is missing.
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"

namespace Tessel {

namespace Detail {
// The demangled, namespace-qualified C++ name ("Tessel::UI::DButton").
std::string FullTypeName(const std::type_info& type);
}  // namespace Detail

// Every lookup takes canBeNull (default false): a missing single result then throws
// NullReferenceException "Single NOT found <full type> for <object name>!". Array results are never
// missing: an empty array is a result.
class SmartScript : public Platform::Component {
public:
    // One T on this object.
    template <class T>
    T* Get(bool canBeNull = false) const {
        return Single<T>(GetComponent<T>(), canBeNull);
    }
    template <class T>
    std::vector<T*> Gets(bool canBeNull = false) const {
        std::vector<T*> out;
        GetComponents(out);
        return Many(std::move(out), canBeNull);
    }
    // One T on this object or below, active objects only.
    template <class T>
    T* ChildrenGet(bool canBeNull = false) const {
        return Single<T>(GetComponentInChildren<T>(), canBeNull);
    }
    template <class T>
    std::vector<T*> ChildrenGets(bool canBeNull = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out);
        return Many(std::move(out), canBeNull);
    }
    // One T on this object or above, active objects only.
    template <class T>
    T* ParentGet(bool canBeNull = false) const {
        return Single<T>(GetComponentInParent<T>(), canBeNull);
    }
    template <class T>
    std::vector<T*> ParentGets(bool canBeNull = false) const {
        std::vector<T*> out;
        GetSceneObject()->GetComponentsInParent(out);
        return Many(std::move(out), canBeNull);
    }
    // One active T anywhere in the loaded scenes.
    template <class T>
    T* Find(bool canBeNull = false) const {
        return Single<T>(Platform::FindObjectOfType<T>(), canBeNull);
    }
    template <class T>
    std::vector<T*> Finds(bool canBeNull = false) const {
        return Many(Platform::FindObjectsOfType<T>(), canBeNull);
    }

protected:
    template <class T>
    T* Single(T* result, bool canBeNull) const {
        if (!Platform::IsAlive(result) && !canBeNull)
            throw Platform::NullReferenceException("Single NOT found " + Detail::FullTypeName(typeid(T)) + " for " +
                                                   GetSceneObject()->Name() + "!");
        return Platform::IsAlive(result) ? result : nullptr;
    }
    // A vector always exists, so there is nothing to fail on ("Many NOT found" cannot happen).
    template <class T>
    static std::vector<T*> Many(std::vector<T*> result, bool /*canBeNull*/) {
        return result;
    }
};

// The same eight lookups with per-kind caches. Chain NoAlloc() to answer from the cache while the
// cached components are alive (no new search), CanBeNull() to allow a missing result; both switches
// return to their defaults after every lookup. A missing required result throws
// NullReferenceException "Component was not found!".
class SmartScriptAlloc : public Platform::Component {
public:
    SmartScriptAlloc& NoAlloc() {
        _isAlloc = false;
        return *this;
    }
    SmartScriptAlloc& CanBeNull() {
        _canBeNull = true;
        return *this;
    }
    void ResetParameters() {
        _canBeNull = false;
        _isAlloc = true;
    }
    // Both the core settings' allocationEnabled and this component's switch are on: every lookup
    // searches anew. Throws when the CoreSettings record is missing.
    bool IsAllocationEnabled() const;

    template <class T>
    T* Get() {
        return One<T>(_getCache, [this] { return GetComponent<T>(); });
    }
    template <class T>
    T* ChildrenGet() {
        return One<T>(_childrenGetCache, [this] { return GetComponentInChildren<T>(); });
    }
    template <class T>
    T* ParentGet() {
        return One<T>(_parentGetCache, [this] { return GetComponentInParent<T>(); });
    }
    template <class T>
    T* Find() {
        return One<T>(_findCache, [] { return Platform::FindObjectOfType<T>(); });
    }
    template <class T>
    std::vector<T*> Gets() {
        return All<T>(_getsCache, [this](std::vector<T*>& out) { GetComponents(out); });
    }
    template <class T>
    std::vector<T*> ChildrenGets() {
        return All<T>(_childrenGetsCache, [this](std::vector<T*>& out) { GetComponentsInChildren(out); });
    }
    template <class T>
    std::vector<T*> ParentGets() {
        return All<T>(_parentGetsCache, [this](std::vector<T*>& out) { GetSceneObject()->GetComponentsInParent(out); });
    }
    template <class T>
    std::vector<T*> Finds() {
        return All<T>(_findsCache, [](std::vector<T*>& out) { Platform::FindObjectsOfType(out); });
    }

private:
    using OneCache = std::unordered_map<std::type_index, Platform::Ref<Platform::Component>>;
    using ManyCache = std::unordered_map<std::type_index, std::vector<Platform::Ref<Platform::Component>>>;

    // Switches back to their defaults however the lookup ends.
    struct ResetGuard {
        SmartScriptAlloc* self;
        ~ResetGuard() { self->ResetParameters(); }
    };

    template <class T, class F>
    T* One(OneCache& cache, F&& search) {
        ResetGuard guard{this};
        Platform::Ref<Platform::Component>& slot = cache[typeid(T)];
        T* result = nullptr;
        if (!IsAllocationEnabled()) result = dynamic_cast<T*>(slot.Get());
        if (!result) {
            result = search();
            slot.Reset(result);
        }
        if (!Platform::IsAlive(result) && !_canBeNull) throw Platform::NullReferenceException("Component was not found!");
        return Platform::IsAlive(result) ? result : nullptr;
    }

    template <class T, class F>
    std::vector<T*> All(ManyCache& cache, F&& search) {
        ResetGuard guard{this};
        std::vector<Platform::Ref<Platform::Component>>& slot = cache[typeid(T)];
        std::vector<T*> out;
        bool cached = !IsAllocationEnabled() && !slot.empty();
        if (cached) {
            out.reserve(slot.size());
            for (auto& ref : slot) {
                T* t = dynamic_cast<T*>(ref.Get());
                if (!t) {
                    cached = false;
                    break;
                }
                out.push_back(t);
            }
        }
        if (!cached) {
            out.clear();
            search(out);
            slot.assign(out.begin(), out.end());
        }
        return out;
    }

    OneCache _getCache, _parentGetCache, _childrenGetCache, _findCache;
    ManyCache _getsCache, _parentGetsCache, _childrenGetsCache, _findsCache;
    bool _canBeNull = false;
    bool _isAlloc = true;
};

}  // namespace Tessel
