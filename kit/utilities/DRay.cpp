/*
 * Casts rays from a node and keeps the latest forward result for a component. The single and fan
 * queries in Utilities::DRay all end in GetHit, so the debug drawing and the optional pause apply
 * to each of them. The component stores what its last cast in FixedUpdate returned, and Hit
 * rebuilds that record from handles, so callers can read it between casts.
 */
#include "kit/utilities/DRay.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "runtime/CoreSettings.h"
#include "runtime/Facades.h"

namespace Tessel {
namespace Utilities {
using Platform::LayerMask;
using Platform::RaycastHit;
using Platform::Transform;
using Platform::Vector3;

std::optional<RaycastHit> DRay::GetHit(const Transform& node, const Vector3& direction, float length, LayerMask mask) {
    RaycastHit hit;
    const Vector3 origin = node.Position();
    const bool found = Platform::Physics::Raycast(origin, direction, length, hit, mask);
    // Development aid: the ray in the overlay (green to the hit, red in full on a miss), and a pause
    // when the core settings ask for one at every cast.
    if (Platform::Debug::LinesEnabled()) {
        // The drawn ray is scaled by length, so the direction is normalized first; a zero vector
        // is left as it is because it has no unit form.
        const Vector3 unit = Platform::Vec::SqrMagnitude(direction) > 0 ? Platform::Vec::Normalized(direction) : direction;
        if (found) Platform::Debug::DrawLine(origin, hit.point, Platform::Color::Green());
        else Platform::Debug::DrawRay(origin, unit * length, Platform::Color::Red());
    }
    if (const auto* core = SettingsFacade::_coreData(); core && core->raycastDebugPauseEnabled) Platform::Debug::Break();
    if (found) return hit;
    return std::nullopt;
}

std::optional<RaycastHit> DRay::GetForwardHit(const Transform& node, float length, LayerMask mask) {
    return GetHit(node, node.Forward(), length, mask);
}

bool DRay::IsForwardHit(const Transform& node, float length, LayerMask mask) {
    return GetForwardHit(node, length, mask).has_value();
}

bool DRay::IsHit(const Transform& node, const Vector3& direction, float length, LayerMask mask) {
    return GetHit(node, direction, length, mask).has_value();
}

namespace {
// Calls onHit(hit, turnDegrees) for each ray of the fan that hits.
template <class F>
void CastFan(const Transform& node, const Vector3& normal, float length, LayerMask mask, int raysCount, F&& onHit) {
    // Returning here also keeps the division below away from zero.
    if (raysCount <= 0) return;
    const float step = 360.0f / static_cast<float>(raysCount);
    for (int i = 0; i < raysCount; ++i) {
        const float turn = step * static_cast<float>(i);
        // Ten rays give a step of 36 degrees and turns from 0 to 324; 360 is never reached, so the
        // first ray is not cast twice.
        const Vector3 direction = Platform::Quat::AngleAxis(turn, Platform::Vectors::Up) * normal;
        if (auto hit = DRay::GetHit(node, direction, length, mask)) onHit(*hit, turn);
    }
}
}  // namespace

std::vector<RaycastHit> DRay::GetHitAngular(const Transform& node, const Vector3& normal, float length, LayerMask mask,
                                            int raysCount) {
    std::vector<RaycastHit> hits;
    CastFan(node, normal, length, mask, raysCount, [&](const RaycastHit& h, float) { hits.push_back(h); });
    return hits;
}

bool DRay::IsHitAngular(const Transform& node, const Vector3& normal, float length, LayerMask mask, int raysCount) {
    bool any = false;
    // The fan runs to its end even after a hit, so each call costs raysCount casts.
    CastFan(node, normal, length, mask, raysCount, [&](const RaycastHit&, float) { any = true; });
    return any;
}

std::optional<float> DRay::GetAverageHitAngle(const Transform& node, const Vector3& normal, float length,
                                              LayerMask mask, int raysCount) {
    float sum = 0;
    int count = 0;
    CastFan(node, normal, length, mask, raysCount, [&](const RaycastHit&, float turn) {
        sum += turn;
        ++count;
    });
    if (count == 0) return std::nullopt;
    // Hits at turns 36 and 72 give 54. The turns are measured from `normal`, not from the node's
    // forward direction.
    return sum / static_cast<float>(count);
}

}  // namespace Utilities

std::optional<Platform::RaycastHit> DRay::Hit() const {
    if (!_hit) return std::nullopt;
    // Works on a copy and replaces its pointers with what the handles still reach; the node is
    // taken from the collider, so it goes null together with it.
    Platform::RaycastHit hit = *_hit;
    hit.collider = hitCollider_.Get();
    hit.rigidbody = hitBody_.Get();
    hit.transform = hit.collider ? hit.collider->GetTransform() : nullptr;
    return hit;
}

void DRay::FixedUpdate() {
    if (_checkFramesDelay == 0) return;
    // A delay of 3 casts in frames 0, 3, 6 and so on; in the frames between, the previous result
    // stays in place.
    if (_checkFramesDelay > 0 &&
        std::fmod(static_cast<double>(Platform::Time::FrameCount()), static_cast<double>(_checkFramesDelay)) != 0.0)
        return;
    _hit = Utilities::DRay::GetForwardHit(*GetTransform(), _distance, _layer);
    _is = _hit.has_value();
    // Handles are taken right after the cast, while the pointers are fresh, and a miss clears them
    // so no older hit lingers.
    hitCollider_.Reset(_is ? _hit->collider : nullptr);
    hitBody_.Reset(_is ? _hit->rigidbody : nullptr);
}

}  // namespace Tessel
