#pragma once
// Position, rotation and scale of a scene object in a parent/children hierarchy.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace Platform {

class SceneObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject* GetSceneObject() const { return owner_; }

    Transform* Parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& Children() const { return children_; }
    Transform* Root();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    // Child by name, or by a "a/b/c" path of names below this transform; nullptr when absent.
    Transform* Find(std::string_view path) const;

    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& v);
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& v);
    Vector3 LocalEulerAngles() const { return Quat::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }

    Vector3 Position() const;
    void SetPosition(const Vector3& world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 EulerAngles() const { return Quat::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quat::Euler(degrees)); }
    // World scale, ignoring shear from rotated non-uniform parents.
    Vector3 LossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 Forward() const { return Rotation() * Vectors::Forward; }
    Vector3 Right() const { return Rotation() * Vectors::Right; }
    Vector3 Up() const { return Rotation() * Vectors::Up; }
    void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quat::Inverse(Rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& up = Vectors::Up);

    // Bumped on every change of this transform or an ancestor; lets followers skip unchanged frames.
    unsigned Version() const;
    // Counts changes to any transform in the process; lets caches over many transforms skip a pass
    // when nothing moved since they last looked.
    static std::uint64_t ChangeCount() { return changeCount_; }
    // Counts changes to the shape of any hierarchy (objects added, removed, re-parented, reordered),
    // so lists kept in hierarchy order re-sort only after one.
    static std::uint64_t HierarchyChangeCount() { return hierarchyChanges_; }
    static void NoteHierarchyChange() { ++hierarchyChanges_; }

private:
    friend class SceneObject;
    friend class Engine;
    void MarkDirty();
    void DetachFromParent();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4x4 world_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    unsigned version_ = 0;
    static inline std::uint64_t changeCount_ = 0;
    static inline std::uint64_t hierarchyChanges_ = 0;
};

}  // namespace Platform
