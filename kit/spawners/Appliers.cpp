/*
 * Applies random variation to objects and switches children by a number or a fraction. Most of the
 * randomisers act in Start, drawing through DMath and writing straight to the transform, body or
 * renderer, while the explosion acts on every enable. The child switchers turn a count or factor
 * into clamped child indices, so values out of range still give a valid choice.
 */
#include "kit/spawners/Appliers.h"

#include <algorithm>
#include <cmath>

#include "kit/utilities/DMath.h"
#include "kit/utilities/EnumerableSugar.h"
#include "kit/utilities/GameplaySugar.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Render.h"

namespace Tessel::Gameplay {
using Platform::Vector3;
using Utilities::DMath;

// Does nothing without a body on the same object. With a range of 2 and axes {1, 0, 1}, x and z
// fall in [-2, 2] and y stays 0.
void RandomForcesApplier::Start() {
    auto* body = GetComponent<Platform::Rigidbody>();
    if (!body) return;
    body->AddForce(DMath::Multiply(DMath::RandomPointInsideBox(_forceRange), _forceAxes), Platform::ForceMode::Impulse);
    body->AddTorque(DMath::Multiply(DMath::RandomPointInsideBox(_torqueRange), torqueAxes_), Platform::ForceMode::Impulse);
}

void RandomRotationApplier::Start() {
    GetTransform()->Rotate(DMath::Multiply(DMath::RandomPointInsideBox(_amplitude), _axes), Platform::Space::Self);
}

void RandomScaleApplier::Start() {
    const float s = DMath::RandomFloat(_scaleRange);
    Platform::Transform& node = *GetTransform();
    // A draw of 1.5 turns a scale of {2, 1, 1} into {3, 1.5, 1.5} when relative, and into {1.5,
    // 1.5, 1.5} otherwise.
    node.SetLocalScale((_isRelative ? node.LocalScale() : Vector3{1, 1, 1}) * s);
}

void RandomSwiftApplier::Start() {
    Platform::Transform& node = *GetTransform();
    node.SetPosition(node.Position() + DMath::Multiply(DMath::RandomPointInsideBox(_amplitude), _axes));
}

}  // namespace Tessel::Gameplay

namespace Tessel {
using Platform::Vector3;
using Utilities::DMath;

void RandomMaterialApplier::Start() { Apply(); }

void RandomMaterialApplier::Update() {
    if (Platform::Input::GetKeyDown(Platform::KeyCode::F)) Apply();
}

// Keeps the current material when there is no renderer or the drawn entry is null. A new draw may
// give the same material again.
void RandomMaterialApplier::Apply() {
    auto* renderer = GetComponent<Platform::MeshRenderer>();
    if (!renderer) return;
    if (Platform::Material* material = Utilities::EnumerableSugar::GetRandomElement(_materials)) renderer->SetMaterial(*material);
}

void RandomChildrenSwitcher::Start() {
    const std::vector<Platform::Transform*> children = GetTransform()->Children();
    for (Platform::Transform* child : children) child->GetSceneObject()->SetActive(false);
    // Leaving here keeps the draw below from running over 0 to -1; ActiveChild then stays null.
    if (children.empty()) return;
    const int pick = DMath::Random(0, static_cast<int>(children.size()) - 1);
    _activeChild = children[static_cast<std::size_t>(pick)]->GetSceneObject();
    _activeChild->SetActive(true);
}

void ExplosionForceApplier::OnEnable() {
    const Platform::SceneObject* origin = _origin ? _origin.Get() : GetSceneObject();
    const Vector3 center = origin->GetTransform().Position();
    std::vector<Platform::Rigidbody*> bodies;
    GetComponentsInChildren(bodies, true);
    // Force and radius are drawn anew for each body, while the centre was read once and is shared.
    for (Platform::Rigidbody* body : bodies)
        body->AddExplosionForce(DMath::RandomFloat(_force), center, DMath::RandomFloat(_radius), _upwardsModifier);
}

// Sets the state from _isOn and does not flip it, so a second call with the same value changes
// nothing.
void SwitchCollidersForChildren::SwitchColliders() {
    std::vector<Platform::Collider*> colliders;
    GetComponentsInChildren(colliders, true);
    for (Platform::Collider* c : colliders) c->SetEnabled(_isOn);
}

// Children that stay visible are also switched off and on again. With five children and n = 2, top
// first shows indices 0 and 1, bottom first 4 and 3.
void NumericSiblingActivator::SetActiveChildrenCount(int n) {
    const std::vector<Platform::Transform*> children = GetTransform()->Children();
    const int count = static_cast<int>(children.size());
    for (Platform::Transform* child : children) child->GetSceneObject()->SetActive(false);
    const int k = std::clamp(n, 0, count);
    for (int i = 0; i < k; ++i) {
        const int index = _isFromTopToBottom ? i : count - 1 - i;
        children[static_cast<std::size_t>(index)]->GetSceneObject()->SetActive(true);
    }
}

// The list is emptied first so that entries already in it are not doubled. Children added after
// this are not switched.
void FactorChildSwitcher::Start() {
    _children.clear();
    for (Platform::Transform* child : GetTransform()->Children()) _children.emplace_back(child->GetSceneObject());
}

void FactorChildSwitcher::Update() {
    const int count = static_cast<int>(_children.size());
    if (count == 0) return;
    // NaN or infinite factors (an animation gone wrong) show the first child rather than none.
    const float scaled = std::floor(factor * static_cast<float>(count));
    // With four children a factor of 0.6 gives floor(2.4) = 2, and a factor of 1 gives 4, clamped
    // to 3. Clamping comes before the cast so that a huge factor never reaches the integer
    // conversion.
    const int on = std::isfinite(scaled) ? static_cast<int>(std::clamp(scaled, 0.0f, static_cast<float>(count - 1))) : 0;
    // Touches only children in the wrong state, so a steady factor causes no switching.
    for (int i = 0; i < count; ++i)
        if (Platform::SceneObject* child = _children[static_cast<std::size_t>(i)].Get(); child && child->ActiveSelf() != (i == on))
            child->SetActive(i == on);
}

void ChildNumericPhysicsBodyHandler::Awake() {
    for (auto& body : _children)
        if (body) body->isKinematic = true;
}

// The bodies found for an empty list are kept for later calls. Calls only release: a smaller n
// later makes nothing kinematic again, and a repeated call runs the action again on bodies already
// released. With five bodies, _isFromTop and n = 2, indices 4 and 3 go.
void ChildNumericPhysicsBodyHandler::SetNonKinematicCount(int n, const std::function<void(Platform::Rigidbody*)>& action) {
    if (_children.empty()) {
        std::vector<Platform::Rigidbody*> bodies;
        GetComponentsInChildren(bodies, true);
        _children.assign(bodies.begin(), bodies.end());
    }
    const int count = ChildCount();
    const int k = std::clamp(n, 0, count);
    for (int i = 0; i < k; ++i) {
        Platform::Rigidbody* body = _children[static_cast<std::size_t>(_isFromTop ? count - 1 - i : i)].Get();
        // A missing body still uses up one of the n places.
        if (!body) continue;
        if (action) action(body);
        body->isKinematic = false;
    }
}

}  // namespace Tessel
