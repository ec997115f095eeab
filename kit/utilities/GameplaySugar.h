#pragma once
// Activation, lookup and delay sugar for scene objects. A component or node given as a target stands
// for its scene object. Delayed activations are the tween engine's delayed calls in unscaled time: they
// run during a pause and are cleared with the other tweens when a scene is left.
#include <bit>
#include <cstdint>
#include <functional>
#include <ranges>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"  // Required for: delayed calls in unscaled time
#include "runtime/SmartScript.h"      // Required for: the type names of lookup failures

namespace Tessel::Utilities {

// Fully qualified C++ name of a type ("Tessel::Utilities::DMath"), as lookup failures print it.
template <class T>
std::string FullTypeName() {
    return Tessel::Detail::FullTypeName(typeid(T));
}

// A scene object, or the object of a component or node; reads absent when null or destroyed.
class SceneTarget {
public:
    SceneTarget() = default;
    SceneTarget(std::nullptr_t) {}
    SceneTarget(Platform::SceneObject* object) : object_(object) {}
    SceneTarget(Platform::SceneObject& object) : object_(&object) {}
    SceneTarget(Platform::Transform* node) : object_(node ? node->GetSceneObject() : nullptr) {}
    SceneTarget(Platform::Transform& node) : object_(node.GetSceneObject()) {}
    template <class T>
        requires std::is_base_of_v<Platform::Component, T>
    SceneTarget(T* component) : object_(Platform::IsAlive(component) ? component->GetSceneObject() : nullptr) {}
    template <class T>
    SceneTarget(const Platform::Ref<T>& ref) : SceneTarget(ref.Get()) {}

    // The object, or nullptr when absent.
    Platform::SceneObject* Get() const { return object_.Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // The object's name for messages; "null" when absent.
    std::string NameForMessage() const { return Get() ? Get()->Name() : std::string("null"); }

private:
    Platform::Ref<Platform::SceneObject> object_;
};

namespace Detail {
// Absent: a null pointer, a destroyed engine object, an empty handle or function.
template <class X>
bool IsMissing(const X& x) {
    if constexpr (std::is_pointer_v<X> && std::is_base_of_v<Platform::Object, std::remove_cv_t<std::remove_pointer_t<X>>>)
        return !Platform::IsAlive(x);
    else if constexpr (std::is_pointer_v<X> || std::is_same_v<X, std::nullptr_t>)
        return x == nullptr;
    else if constexpr (std::is_same_v<X, SceneTarget>)
        return !x;
    else
        return !static_cast<bool>(x);
}
[[noreturn]] void ThrowSingleNotFound(const std::string& typeName, const SceneTarget& on);
[[noreturn]] void ThrowManyNotFound(const std::string& typeName, const SceneTarget& on);
}  // namespace Detail

class GameplaySugar {
public:
    // --- Activation. Each checks the target with IsObjectValid first.

    // Switches the object on.
    static void On(const SceneTarget& target, bool canBeNull = true);
    // Switches the object off.
    static void Off(const SceneTarget& target, bool canBeNull = true);
    // Switches the object on after `after` unscaled seconds (nothing if it is gone by then).
    static void On(const SceneTarget& target, float after, bool canBeNull = true);
    // Switches the object off after `after` unscaled seconds (nothing if it is gone by then).
    static void Off(const SceneTarget& target, float after, bool canBeNull = true);
    // Off, then on at once: OnDisable then OnEnable run on its components.
    static void Reactivate(const SceneTarget& target, bool canBeNull = true);
    // Off now, on after `delay` unscaled seconds.
    static void Reactivate(const SceneTarget& target, float delay, bool canBeNull = true);
    // Inverts the object's own active flag.
    static void SwitchActivity(const SceneTarget& target, bool canBeNull = true);
    // True for a live object; a missing one gives false when canBeNull, else ArgumentNullException "target".
    static bool IsObjectValid(const SceneTarget& target, bool canBeNull);
    // On / Off for each item (scene objects, components or nodes).
    template <std::ranges::input_range R>
    static void OnAll(const R& targets) {
        for (const auto& t : targets) On(SceneTarget(t));
    }
    template <std::ranges::input_range R>
    static void OffAll(const R& targets) {
        for (const auto& t : targets) Off(SceneTarget(t));
    }
    // Moves the object to the scene root (world pose kept), then switches it on.
    static void DeattachOn(const SceneTarget& target);
    // Runs `action` after `delay` unscaled seconds; the handle kills it (inactive for no action).
    static Platform::Tween AfterCall(float delay, std::function<void()> action);
    // Awaitable in a Task: `delay` seconds of scaled time, resumed at the per-frame update.
    static Platform::WaitSeconds Seconds(float f) { return Platform::WaitSeconds{f}; }
    // Index of the highest set bit of a layer mask; -1 for an empty mask.
    static int ToLayer(std::uint32_t mask) { return static_cast<int>(std::bit_width(mask)) - 1; }
    // Sets the layer of the object and all its descendants.
    static void SetLayerRecursively(const SceneTarget& object, int layer);
    // Play() on each present item, in order (tween animation components).
    template <std::ranges::input_range R>
    static void PlayAll(const R& animations) {
        for (const auto& a : animations)
            if (!Detail::IsMissing(a)) a->Play();
    }

    // --- Lookups. Required ones (canBeNull false) fail with NullReferenceException
    // "Single NOT found <type> for <object>!" or "Many NOT found <type> for <object>!". An empty
    // array is a result; only a missing object makes an array lookup fail.

    // One T on the object.
    template <class T>
    static T* Get(const SceneTarget& on, bool canBeNull = true) {
        return Single<T>(on, canBeNull, [](Platform::SceneObject* o) { return o->GetComponent<T>(); });
    }
    // All T on the object.
    template <class T>
    static std::vector<T*> Gets(const SceneTarget& on, bool canBeNull = true) {
        return Many<T>(on, canBeNull, [](Platform::SceneObject* o, std::vector<T*>& out) { o->GetComponents(out); });
    }
    // One T on the object or its active descendants, depth first.
    template <class T>
    static T* ChildrenGet(const SceneTarget& on, bool canBeNull = true) {
        return Single<T>(on, canBeNull, [](Platform::SceneObject* o) { return o->GetComponentInChildren<T>(); });
    }
    // All T on the object and its active descendants.
    template <class T>
    static std::vector<T*> ChildrenGets(const SceneTarget& on, bool canBeNull = true) {
        return Many<T>(on, canBeNull,
                       [](Platform::SceneObject* o, std::vector<T*>& out) { o->GetComponentsInChildren(out); });
    }
    // One T on the object or its active ancestors, nearest first.
    template <class T>
    static T* ParentGet(const SceneTarget& on, bool canBeNull = true) {
        return Single<T>(on, canBeNull, [](Platform::SceneObject* o) { return o->GetComponentInParent<T>(); });
    }
    // All T on the object and its active ancestors.
    template <class T>
    static std::vector<T*> ParentGets(const SceneTarget& on, bool canBeNull = true) {
        return Many<T>(on, canBeNull,
                       [](Platform::SceneObject* o, std::vector<T*>& out) { o->GetComponentsInParent(out); });
    }
    // One active T anywhere in the loaded scenes; `on` only names the asker in the message.
    template <class T>
    static T* Find(const SceneTarget& on, bool canBeNull = true) {
        T* found = Platform::FindObjectOfType<T>();
        if (!found && !canBeNull) Detail::ThrowSingleNotFound(FullTypeName<T>(), on);
        return found;
    }
    // All active T in the loaded scenes.
    template <class T>
    static std::vector<T*> Finds(const SceneTarget& /*on*/, bool /*canBeNull*/ = true) {
        return Platform::FindObjectsOfType<T>();
    }
    // The array forms with an action: call it for each found item, then return the array.
    template <class T>
    static std::vector<T*> Gets(const SceneTarget& on, const std::function<void(T*)>& action, bool canBeNull = true) {
        return ForEachFound(Gets<T>(on, canBeNull), action);
    }
    template <class T>
    static std::vector<T*> ChildrenGets(const SceneTarget& on, const std::function<void(T*)>& action,
                                        bool canBeNull = true) {
        return ForEachFound(ChildrenGets<T>(on, canBeNull), action);
    }
    template <class T>
    static std::vector<T*> ParentGets(const SceneTarget& on, const std::function<void(T*)>& action,
                                      bool canBeNull = true) {
        return ForEachFound(ParentGets<T>(on, canBeNull), action);
    }
    template <class T>
    static std::vector<T*> Finds(const SceneTarget& on, const std::function<void(T*)>& action, bool canBeNull = true) {
        return ForEachFound(Finds<T>(on, canBeNull), action);
    }

    // True when the object is present and carries a T.
    template <class T>
    static bool Is(const SceneTarget& target) {
        Platform::SceneObject* o = target.Get();
        return o != nullptr && o->GetComponent<T>() != nullptr;
    }
    // The T on the other object of a physics collision, or nullptr.
    template <class T, class C>
        requires std::is_same_v<C, Platform::Collision>
    static T* Get(const C& collision) {
        return Platform::IsAlive(collision.sceneObject) ? collision.sceneObject->template GetComponent<T>() : nullptr;
    }
    // Whether the other object of a collision carries a T.
    template <class T, class C>
        requires std::is_same_v<C, Platform::Collision>
    static bool Is(const C& collision) {
        return Get<T>(collision) != nullptr;
    }
    // Calls action with the T on the other object of a collision, when there is one.
    template <class T, class C, class F>
        requires std::is_same_v<C, Platform::Collision>
    static void IfCanGet(const C& collision, F&& action) {
        if (T* t = Get<T>(collision)) action(t);
    }
    // Calls action with the T on the object, when there is one.
    template <class T, class F>
    static void IfCanGet(const SceneTarget& on, F&& action) {
        if (T* t = Get<T>(on)) action(t);
    }
    // Calls action with the T on the object or its descendants, when there is one.
    template <class T, class F>
    static void IfCanChildrenGet(const SceneTarget& on, F&& action) {
        if (T* t = ChildrenGet<T>(on)) action(t);
    }
    // Calls action with the first active T of the scene, when there is one.
    template <class T, class F>
    static void IfCanFind(const SceneTarget& on, F&& action) {
        if (T* t = Find<T>(on)) action(t);
    }
    // Calls action(x) when x is missing.
    template <class X, class F>
    static void IfNull(const X& x, F&& action) {
        if (Detail::IsMissing(x)) action(x);
    }
    // Calls action(x) when x is present.
    template <class X, class F>
    static void IfNotNull(const X& x, F&& action) {
        if (!Detail::IsMissing(x)) action(x);
    }
    // x when present; else logs "<type> not found for <g>!" (or "<type> not found!" without g), nullptr.
    template <class T>
    static T* NotNull(T* x, const SceneTarget& g = nullptr) {
        if (!Detail::IsMissing(x)) return x;
        LogNotFound(FullTypeName<T>(), g);
        return nullptr;
    }
    // Alias of NotNull.
    template <class T>
    static T* Important(T* x, const SceneTarget& g = nullptr) {
        return NotNull(x, g);
    }

private:
    static void LogNotFound(const std::string& typeName, const SceneTarget& g);
    static void SetActiveLater(const SceneTarget& target, float after, bool active);

    template <class T, class L>
    static T* Single(const SceneTarget& on, bool canBeNull, L&& lookup) {
        Platform::SceneObject* o = on.Get();
        T* found = o ? lookup(o) : nullptr;
        if (!found && !canBeNull) Detail::ThrowSingleNotFound(FullTypeName<T>(), on);
        return found;
    }
    template <class T, class L>
    static std::vector<T*> Many(const SceneTarget& on, bool canBeNull, L&& lookup) {
        std::vector<T*> out;
        Platform::SceneObject* o = on.Get();
        if (o) lookup(o, out);
        else if (!canBeNull) Detail::ThrowManyNotFound(FullTypeName<T>(), on);
        return out;
    }
    template <class T>
    static std::vector<T*> ForEachFound(std::vector<T*> found, const std::function<void(T*)>& action) {
        if (action)
            for (T* t : found) action(t);
        return found;
    }
};

}  // namespace Tessel::Utilities
