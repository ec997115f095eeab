/*
 * Runs one sphere or box query around the root object and leaves the hits at the front of the
 * settings' fixed array, with their count beside them.
 */
#include "kit/utilities/OverlapExt.h"

#include <span>

#include "platform/engine/Errors.h"

namespace Development::Global::Code::System {

void OverlapExt::PerformOverlap(OverlapSettings& s) {
    Platform::SceneObject* root = s.unitRoot.Get();
    // Returns before anything is written, so size and Colliders still hold the previous query's
    // results.
    if (!root) return;
    const Platform::Transform& node = root->GetTransform();
    const Platform::Vector3 center = node.Position() + s.positionOffset;
    const std::span<Platform::Collider*> slots(s.Colliders);
    int written = 0;
    switch (s.overlapType) {
        case OverlapType::Sphere:
            written = Platform::Physics::OverlapSphereNonAlloc(center, s.sphereRadius, slots, s.searchLayer);
            break;
        case OverlapType::Box:
            // The query takes half extents, so an edge of 1 is passed as 0.5.
            written = Platform::Physics::OverlapBoxNonAlloc(center, s.boxSize * 0.5f, slots, node.Rotation(), s.searchLayer);
            break;
        default: throw Platform::ArgumentOutOfRangeException("overlapType");
    }
    s.size = written;
    // Slots past the count would otherwise hold colliders of an older query.
    for (std::size_t i = static_cast<std::size_t>(written); i < slots.size(); ++i) slots[i] = nullptr;
}

}  // namespace Development::Global::Code::System
