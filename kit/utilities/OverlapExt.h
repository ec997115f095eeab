#pragma once
// Overlap queries around a root node into a fixed array of 32 slots, so a query each step allocates nothing.
#include <array>
#include <cstdint>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Physics.h"

namespace Development::Global::Code::System {

enum class OverlapType : std::int32_t { Box = 0, Sphere = 1 };

struct OverlapSettings {
    static constexpr int kSlots = 32;
    // Results of the last query: the first `size` slots are set, the rest are null.
    std::array<Platform::Collider*, kSlots> Colliders{};
    std::int32_t size = 0;
    Platform::LayerMask searchLayer = Platform::Physics::AllLayers;
    // The node the query is centred on (its object).
    Platform::Ref<Platform::SceneObject> unitRoot;
    OverlapType overlapType = OverlapType::Box;
    // Full edge lengths of the box, turned like the root.
    Platform::Vector3 boxSize{1, 1, 1};
    // Added to the root's world position, in world axes.
    Platform::Vector3 positionOffset{0, 0, 0};
    float sphereRadius = 0.8f;
    Platform::Color gizmosColor = Platform::Color::Red();
    bool drawGizmos = false;
};

class OverlapExt {
public:
    // Fills s.Colliders with what overlaps the sphere or box at the root and sets s.size (at most 32);
    // nothing when the root is missing. Another overlapType fails with out-of-range "overlapType".
    static void PerformOverlap(OverlapSettings& s);
};

}  // namespace Development::Global::Code::System
