#pragma once
// Randomisers that act once when their object starts (forces, rotation, scale, offset, material,
// which child shows, an explosion), and switchers of children by a number or a fraction.
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "runtime/SmartScript.h"

namespace Platform {
class Material;
class Rigidbody;
}  // namespace Platform

namespace Tessel::Gameplay {

// An impulse force and torque, each a random box (every component in [-range, range]) times its axes.
class RandomForcesApplier : public Platform::Component {
public:
    float _forceRange = 0;
    Platform::Vector3 _forceAxes{1, 1, 1};
    float _torqueRange = 0;
    Platform::Vector3 torqueAxes_{1, 1, 1};

    void Start() override;
};

// Turns about its own axes by a random box of `_amplitude` degrees times `_axes`.
class RandomRotationApplier : public Platform::Component {
public:
    float _amplitude = 0;
    Platform::Vector3 _axes{1, 1, 1};

    void Start() override;
};

// A random uniform scale from `_scaleRange`, times the current one when relative.
class RandomScaleApplier : public Platform::Component {
public:
    Platform::Vector2 _scaleRange{1, 1};
    bool _isRelative = false;

    void Start() override;
};

// Moves by a random box of `_amplitude` times `_axes` in world space.
class RandomSwiftApplier : public Platform::Component {
public:
    float _amplitude = 0;
    Platform::Vector3 _axes{1, 1, 1};

    void Start() override;
};

}  // namespace Tessel::Gameplay

namespace Tessel {

// Gives its object's mesh a random material of the list; each press of F draws again.
class RandomMaterialApplier : public SmartScript {
public:
    std::vector<Platform::Material*> _materials;

    void Start() override;
    void Update() override;
    void Apply();
};

// Leaves one random direct child on, the others off.
class RandomChildrenSwitcher : public Platform::Component {
public:
    void Start() override;
    Platform::SceneObject* ActiveChild() const { return _activeChild.Get(); }

private:
    Platform::Ref<Platform::SceneObject> _activeChild;
};

// Each switch-on pushes every body on its object and below away from `_origin`.
class ExplosionForceApplier : public SmartScript {
public:
    Platform::Vector2 _force{0, 0};   // (min, max), drawn per body
    Platform::Vector2 _radius{0, 0};  // (min, max), drawn per body
    float _upwardsModifier = 0;
    Platform::Ref<Platform::SceneObject> _origin;  // its own object when empty
    bool _showGizmoo = true;                      // editor preview

    void OnEnable() override;
};

// Switches every collision volume on its object and below on or off.
class SwitchCollidersForChildren : public SmartScript {
public:
    bool _isOn = false;
    void SwitchColliders();
};

// Switches its direct children so that a number of them show, from the top or the bottom.
class NumericSiblingActivator : public SmartScript {
public:
    bool _isFromTopToBottom = true;
    // All off, then the first (or last) n, n clamped to [0, children].
    void SetActiveChildrenCount(int n);
};

// Keeps exactly one direct child on: the one at floor(factor x count), clamped.
class FactorChildSwitcher : public Platform::Component {
public:
    float factor = 0;  // 0..1, usually animated or set by code
    std::vector<Platform::Ref<Platform::SceneObject>> _children;  // taken at start

    void Start() override;
    void Update() override;
};

// Makes bodies kinematic at creation and lets a number of them go, from the top or the bottom.
class ChildNumericPhysicsBodyHandler : public SmartScript {
public:
    bool _isFromTop = false;
    std::vector<Platform::Ref<Platform::Rigidbody>> _children;

    void Awake() override;
    // The first (or, with _isFromTop, the last) n bodies, n clamped to [0, bodies], become dynamic,
    // each after `action` (when given) ran on it. Without a list, the bodies on its object and below.
    void SetNonKinematicCount(int n, const std::function<void(Platform::Rigidbody*)>& action);
    void SetNonKinematicCount(int n) { SetNonKinematicCount(n, {}); }
    int ChildCount() const { return static_cast<int>(_children.size()); }
};

}  // namespace Tessel
