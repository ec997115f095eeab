#pragma once
// Child access on nodes.
#include <vector>

#include "platform/engine/Transform.h"

namespace Tessel::Utilities {

class TransformSugar {
public:
    // A new list of the direct children, in sibling order.
    static std::vector<Platform::Transform*> GetChildTransforms(const Platform::Transform& node);
    // The last direct child, or nullptr.
    static Platform::Transform* GetLastChild(const Platform::Transform& node);
    // Destroys the objects of all direct children at once (not at the end of the frame).
    static void ClearChildren(Platform::Transform& node);
};

}  // namespace Tessel::Utilities
