#pragma once
// Ray casts from nodes against layer masks, single or fanned around the vertical axis, and a component
// that casts forward at each physics step.
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "runtime/SmartScript.h"

namespace Tessel {

namespace Utilities {

class DRay {
public:
    // The nearest hit of a ray from the node's world position along `direction` (any length) for
    // `length` units against `mask`; nothing on a miss.
    static std::optional<Platform::RaycastHit> GetHit(const Platform::Transform& node, const Platform::Vector3& direction,
                                                      float length, Platform::LayerMask mask);
    // The same along the node's forward direction.
    static std::optional<Platform::RaycastHit> GetForwardHit(const Platform::Transform& node, float length,
                                                             Platform::LayerMask mask);
    static bool IsForwardHit(const Platform::Transform& node, float length, Platform::LayerMask mask);
    static bool IsHit(const Platform::Transform& node, const Platform::Vector3& direction, float length,
                      Platform::LayerMask mask);
    // Casts raysCount rays, the i-th along `normal` turned by 360 / raysCount x i degrees about the world
    // vertical; returns the hits in ray order (misses left out). No rays for raysCount <= 0.
    static std::vector<Platform::RaycastHit> GetHitAngular(const Platform::Transform& node,
                                                           const Platform::Vector3& normal, float length,
                                                           Platform::LayerMask mask, int raysCount = 10);
    // At least one of those rays hits.
    static bool IsHitAngular(const Platform::Transform& node, const Platform::Vector3& normal, float length,
                             Platform::LayerMask mask, int raysCount = 10);
    // Mean turn angle in degrees of the rays that hit; nothing when none does.
    static std::optional<float> GetAverageHitAngle(const Platform::Transform& node, const Platform::Vector3& normal,
                                                   float length, Platform::LayerMask mask, int raysCount = 10);
};

}  // namespace Utilities

// Casts forward from its own node at each physics step and keeps the result. With _checkFramesDelay
// below 0 it casts every step; above 0 only in frames whose count is a multiple of it; 0 never casts.
class DRay : public SmartScriptAlloc {
public:
    Platform::LayerMask _layer = Platform::Physics::DefaultRaycastLayers;
    float _distance = 0;
    float _checkFramesDelay = -1;

    // The last hit, or nothing. Its collider, body and node read null once they are destroyed.
    std::optional<Platform::RaycastHit> Hit() const;
    // Whether the last cast hit.
    bool IsHit() const { return _is; }

    void FixedUpdate() override;

private:
    bool _is = false;
    std::optional<Platform::RaycastHit> _hit;
    // Handles behind the hit's pointers, which outlive the frame they were valid in.
    Platform::Ref<Platform::Collider> hitCollider_;
    Platform::Ref<Platform::Rigidbody> hitBody_;
};

}  // namespace Tessel
