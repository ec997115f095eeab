/*
 * Builds views that read and write one axis of a vector held by a node or a physics body. Each
 * factory checks its target at once, then packs a handle into a getter and a setter, and both
 * resolve that handle again on every call. SetY(0) on a position of (1, 2, 3) therefore reads all
 * three components and writes back (1, 0, 3).
 */
#include "kit/utilities/Vector3ClassSugar.h"

#include "platform/engine/Errors.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Physics.h"

namespace Tessel::Utilities {
using Platform::Transform;
using Platform::Vector3;

namespace {
// A handle to the node's object, so a view kept past the object's life fails cleanly.
struct NodeHandle {
    Platform::Ref<Platform::SceneObject> object;
    // Resolved per call and not cached, so the reference is good only for the call at hand.
    Transform& Node() const {
        Platform::SceneObject* o = object.Get();
        if (!o) throw Platform::NullReferenceException("target");
        return o->GetTransform();
    }
};

// Refuses a null or dead node while the view is being made, so the error appears at the caller and
// not at the first read.
NodeHandle HandleOf(Transform* target) {
    if (target == nullptr || !Platform::IsAlive(target->GetSceneObject()))
        throw Platform::NullReferenceException("target");
    return {target->GetSceneObject()};
}

template <class Get, class Set>
Vector3ClassSugar::Vector3Class Make(Transform* target, Get get, Set set) {
    // Both lambdas copy the handle and the accessor, so the view depends on no local of this
    // function.
    NodeHandle h = HandleOf(target);
    return {[h, get] { return get(h.Node()); }, [h, set](const Vector3& v) { set(h.Node(), v); }};
}
}  // namespace

Vector3ClassSugar::Vector3Class Vector3ClassSugar::Velocity(Platform::Rigidbody* target) {
    if (!Platform::IsAlive(target)) throw Platform::NullReferenceException("target");
    // The handle is to the body itself, not to its object as in NodeHandle, so the view ends with
    // the body.
    Platform::Ref<Platform::Rigidbody> body = target;
    auto require = [body]() -> Platform::Rigidbody& {
        Platform::Rigidbody* b = body.Get();
        if (!b) throw Platform::NullReferenceException("target");
        return *b;
    };
    return {[require] { return require().Velocity(); }, [require](const Vector3& v) { require().SetVelocity(v); }};
}

Vector3ClassSugar::Vector3Class Vector3ClassSugar::Position(Transform* target) {
    return Make(target, [](Transform& t) { return t.Position(); }, [](Transform& t, const Vector3& v) { t.SetPosition(v); });
}

Vector3ClassSugar::Vector3Class Vector3ClassSugar::LocalPosition(Transform* target) {
    return Make(
        target, [](Transform& t) { return t.LocalPosition(); },
        [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); });
}

Vector3ClassSugar::Vector3Class Vector3ClassSugar::Euler(Transform* target) {
    return Make(
        target, [](Transform& t) { return t.EulerAngles(); }, [](Transform& t, const Vector3& v) { t.SetEulerAngles(v); });
}

Vector3ClassSugar::Vector3Class Vector3ClassSugar::LocalEuler(Transform* target) {
    return Make(
        target, [](Transform& t) { return t.LocalEulerAngles(); },
        [](Transform& t, const Vector3& v) { t.SetLocalEulerAngles(v); });
}

}  // namespace Tessel::Utilities
