#pragma once
// The reference registry: scene singletons by type. Get<T> answers with the registered T, else the
// scene's single live T (surplus ones destroyed), registered now; GetNotNull creates one when there is
// none. Emptied when the scene's GameStartup is destroyed.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "runtime/RefsInfo.h"
#include "runtime/ZellList.h"

namespace Kavo::Global::System {

// One registration: the object and the index of the type it was registered under. Immutable.
class Injection {
public:
    Injection() = default;  // an empty slot: Id 0 names no type
    Injection(Platform::Object* instance, int id) : _instance(instance), _id(id) {}

    // The registered object; nullptr once it is destroyed.
    Platform::Object* Instance() const { return _instance.Get(); }
    int Id() const { return _id; }
    bool IsEmpty() const { return _id == 0; }

private:
    Platform::Ref<Platform::Object> _instance;
    int _id = 0;
};

}  // namespace Kavo::Global::System

namespace Source::Code::References {

class Refs {
public:
    Refs() = delete;

    // The registered T; else the scene's first active T, registered now (others are destroyed at the
    // end of the frame); else nullptr when ignoreNull, or NullReferenceException(T's name).
    // A registration whose object was destroyed no longer answers.
    template <class T>
    static T* Get(bool ignoreNull = false) {
        const int k = Kavo::Global::System::RefsInfo<T>::GetIndex();
        for (const auto& injection : Injections().Components) {
            if (injection.Id() != k) continue;
            if (Platform::Object* instance = injection.Instance()) return dynamic_cast<T*>(instance);
        }
        T* e = GetSingleInstance<T>();
        if (Platform::IsAlive(e)) {
            InjectAsSingle<T>(e);
            return e;
        }
        if (ignoreNull) return nullptr;
        throw Platform::NullReferenceException(Platform::Detail::ShortTypeName(typeid(T)));
    }

    // Get<T>(true), or a new object "[SingleEntity] T" with a registered T on it. Never null.
    template <class T>
    static T* GetNotNull() {
        if (T* e = Get<T>(true); Platform::IsAlive(e)) return e;
        auto* object = Platform::SceneObject::Create("[SingleEntity] " + Platform::Detail::ShortTypeName(typeid(T)));
        T* created = object->AddComponent<T>();
        InjectAsSingle<T>(created);
        return created;
    }

    // Whether a live object is registered under T's index.
    template <class T>
    static bool Has() {
        const int k = Kavo::Global::System::RefsInfo<T>::GetIndex();
        for (const auto& injection : Injections().Components)
            if (injection.Id() == k && injection.Instance()) return true;
        return false;
    }

    // Registers obj under T's index (not obj's own class) unless T has a live registration or obj is
    // absent.
    template <class T>
    static void InjectAsSingle(T* obj) {
        if (Has<T>() || !Platform::IsAlive(obj)) return;
        const int k = Kavo::Global::System::RefsInfo<T>::GetIndex();
        ForgetDead(k);
        Injections().Add(Kavo::Global::System::Injection(obj, k));
    }

    // The scene's first active T after destroying (end of frame) all the others; nullptr when none.
    template <class T>
    static T* GetSingleInstance() {
        std::vector<T*> found;
        Platform::FindObjectsOfType(found, false);
        if (found.empty()) return nullptr;
        for (std::size_t i = 1; i < found.size(); ++i) Platform::Destroy(found[i]);
        return found.front();
    }

    // Forgets every registration.
    static void Reset();

    // The registry's list (capacity 32 after a reset), for inspection.
    static const Kavo::Global::Ecs::ZellList<Kavo::Global::System::Injection>& Registered() { return Injections(); }

private:
    static Kavo::Global::Ecs::ZellList<Kavo::Global::System::Injection>& Injections();
    static void ForgetDead(int id);
};

}  // namespace Source::Code::References
