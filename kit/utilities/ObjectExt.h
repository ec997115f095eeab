#pragma once
// Plain engine lookups, without failure handling: absent results are nullptr or an empty array.
#include <vector>

#include "platform/engine/Engine.h"

namespace Kavo::Global::System {

class ObjectExt {
public:
    // First active T in the loaded scenes, or nullptr.
    template <class T>
    static T* Find() {
        return Platform::FindObjectOfType<T>();
    }
    // All active T in the loaded scenes.
    template <class T>
    static std::vector<T*> Finds() {
        return Platform::FindObjectsOfType<T>();
    }
    // First T on the object, or nullptr.
    template <class T>
    static T* Get(const Platform::SceneObject& object) {
        return object.GetComponent<T>();
    }
    template <class T>
    static T* Get(const Platform::Component& component) {
        return component.GetComponent<T>();
    }
    // All T on the object.
    template <class T>
    static std::vector<T*> Gets(const Platform::SceneObject& object) {
        std::vector<T*> out;
        object.GetComponents(out);
        return out;
    }
    template <class T>
    static std::vector<T*> Gets(const Platform::Component& component) {
        return Gets<T>(*component.GetSceneObject());
    }
    // First T on the object or its active descendants, or nullptr.
    template <class T>
    static T* GetInChildren(const Platform::SceneObject& object) {
        return object.GetComponentInChildren<T>();
    }
    template <class T>
    static T* GetInChildren(const Platform::Component& component) {
        return component.GetComponentInChildren<T>();
    }
    // All T on the object and its active descendants.
    template <class T>
    static std::vector<T*> GetsInChildren(const Platform::SceneObject& object) {
        std::vector<T*> out;
        object.GetComponentsInChildren(out);
        return out;
    }
    template <class T>
    static std::vector<T*> GetsInChildren(const Platform::Component& component) {
        return GetsInChildren<T>(*component.GetSceneObject());
    }
};

}  // namespace Kavo::Global::System
