/*
 * Stores each transform's pose relative to its parent and derives the world pose on demand.
 * Setters change local values and mark the whole subtree dirty; the next world reading recomputes
 * the matrix through the ancestors and caches it. World-space setters convert into the parent's
 * space and end in the local setters. Re-parenting captures the world pose, relinks the child
 * lists or scene roots, moves the owner between scenes if needed, then restores the pose and
 * refreshes activation.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>  // Required for: translate/scale matrices

#include "platform/engine/Errors.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace Platform {

// Reading a child's world matrix cleans its ancestors first, which is why a dirty node has dirty
// descendants. The process-wide counter rises once for each node visited, so it shows that
// something changed, not how many moves were made.
void Transform::MarkDirty() {
    ++changeCount_;
    ++version_;
    if (dirty_) {
        // Descendants of a dirty node are dirty already, but their versions must move too.
        for (Transform* c : children_) c->MarkDirty();
        return;
    }
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

unsigned Transform::Version() const {
    unsigned v = version_;
    // Own version 3 under a parent at 5 and a grandparent at 2 gives 10.
    for (const Transform* p = parent_; p; p = p->parent_) v += p->version_;
    return v;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (dirty_) {
        // Applied right to left: scale, rotate, translate. With scale 2, no rotation and position
        // (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
        Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(Matrix4x4(1.0f), localScale_);
        if (parent_) {
            world_ = parent_->LocalToWorldMatrix() * local;
            // Rotation is cached apart from the matrix, whose axes also carry scale; normalizing
            // stops rounding errors from building up along the chain.
            worldRotation_ = glm::normalize(parent_->Rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::Position() const { return Vector3(LocalToWorldMatrix()[3]); }

Quaternion Transform::Rotation() const {
    // Called for its side effect: it refreshes worldRotation_ when the transform is dirty.
    LocalToWorldMatrix();
    return worldRotation_;
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetLocalPosition(const Vector3& v) {
    localPosition_ = v;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& v) {
    localScale_ = v;
    MarkDirty();
}

void Transform::SetPosition(const Vector3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quaternion& world) {
    // World rotation is parent times local, so the parent's inverse goes on the left to recover
    // the local part.
    SetLocalRotation(parent_ ? Quat::Inverse(parent_->Rotation()) * world : world);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(LocalToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(WorldToLocalMatrix() * Vector4(p, 1.0f));
}
// The zero fourth component drops the translation but keeps scale, unlike TransformDirection,
// which only rotates.
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(LocalToWorldMatrix() * Vector4(v, 0.0f)); }

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    // In both modes the delta is in world units; Self only turns it to the transform's own axes,
    // without scaling it.
    if (relativeTo == Space::World) SetPosition(Position() + delta);
    else SetPosition(Position() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion r = Quat::Euler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * r);
    else SetRotation(r * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion r = Quat::AngleAxis(degrees, axis);
    // The offset from the pivot is turned, then added back: a half turn about Y around the origin
    // takes (1, 0, 0) to (-1, 0, 0).
    SetPosition(point + r * (Position() - point));
    SetRotation(r * Rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 d = worldPoint - Position();
    // A point closer than about 1e-6 gives no usable direction, so the rotation is left as it is.
    if (Vec::SqrMagnitude(d) > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_->GetScene()->RootTransforms();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : owner_->GetScene()->MutableRootTransforms();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    NoteHierarchyChange();
    list.erase(it);
    // Clamped after the erase, so the index is the final position: in a list of four, 9 becomes 3,
    // the last place.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes the first child with a matching name at each level and does not go back: if two children
// are called "a" and only the second has "b", "a/b" finds nothing. An empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->owner_->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// Leaves the transform in no parent's child list and, unless the scene is unloading, in no root
// list, so a caller that keeps it must link it again.
void Transform::DetachFromParent() {
    NoteHierarchyChange();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_ = nullptr;
    } else if (Scene* scene = owner_->GetScene(); scene && !scene->Unloading()) {
        auto& roots = scene->MutableRootTransforms();
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf counts the transform itself, so parenting to itself throws as well, before
    // anything has changed.
    if (parent && parent->IsChildOf(this))
        throw InvalidOperationException("Cannot parent '" + owner_->Name() + "' to its own descendant");
    Vector3 wp{};
    Quaternion wr{};
    Vector3 ws{};
    // Must be read before detaching, while the old parent chain still defines the world pose.
    if (worldPositionStays) {
        wp = Position();
        wr = Rotation();
        ws = LossyScale();
    }
    DetachFromParent();
    NoteHierarchyChange();
    parent_ = parent;
    if (parent) {
        // Linked before the scene move, so MoveToScene sees a child and does not add it to the new
        // scene's roots.
        parent->children_.push_back(this);
        // A child always lives in its parent's scene.
        if (parent->owner_->GetScene() != owner_->GetScene()) owner_->MoveToScene(parent->owner_->GetScene(), false);
    } else if (owner_->GetScene()) {
        owner_->GetScene()->MutableRootTransforms().push_back(this);
    }
    if (worldPositionStays) {
        Vector3 ps = parent ? parent->LossyScale() : Vector3{1, 1, 1};
        // World scale 6 under a parent of scale 3 gives local 2; an axis where the parent's scale
        // is 0 keeps the world value to avoid dividing by zero.
        localScale_ = Vector3{ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
        MarkDirty();
        SetPosition(wp);
        SetRotation(wr);
    } else {
        MarkDirty();
    }
    // The new ancestors may differ in their active state, so this runs once the links and the pose
    // are final.
    owner_->OnParentChanged();
}

}  // namespace Platform
