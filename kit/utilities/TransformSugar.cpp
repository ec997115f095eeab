/*
 * Reads a node's direct children, or destroys them all by way of a snapshot of handles to their
 * objects.
 */
#include "kit/utilities/TransformSugar.h"

#include "platform/engine/Engine.h"

namespace Tessel::Utilities {
using Platform::Transform;

std::vector<Transform*> TransformSugar::GetChildTransforms(const Transform& node) { return node.Children(); }

Transform* TransformSugar::GetLastChild(const Transform& node) {
    // Emptiness is tested first because back() on an empty vector is undefined.
    return node.Children().empty() ? nullptr : node.Children().back();
}

void TransformSugar::ClearChildren(Transform& node) {
    // A copy: each destroy removes the child from the list being walked.
    std::vector<Platform::Ref<Platform::SceneObject>> children;
    // The count is known here, so the snapshot is allocated once.
    children.reserve(node.Children().size());
    for (Transform* child : node.Children()) children.emplace_back(child->GetSceneObject());
    for (auto& child : children) Platform::DestroyImmediate(child.Get());
}

}  // namespace Tessel::Utilities
