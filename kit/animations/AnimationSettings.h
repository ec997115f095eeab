#pragma once
// Small animation settings edited inline as data (a move, a rotation, a scale), each played on a
// node with one call.
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace Utilities {

class AnimationSettingsBase {
public:
    virtual ~AnimationSettingsBase() = default;
    // Starts the animation on `node`; the tween targets the node's object and dies with it.
    virtual Platform::Tween Play(Platform::Transform& node) const = 0;
};

// World position to `to` (added to the start when isRelative) over `duration` seconds.
class Move : public AnimationSettingsBase {
public:
    Platform::Vector3 to{0, 0, 0};
    float duration = 1;  // seconds
    Platform::Ease ease = Platform::Ease::Linear;
    bool isRelative = true;

    Platform::Tween Play(Platform::Transform& node) const override;
};

// Rotation (world, or local with isLocal) to Euler angles `to`, through every degree.
class Rotation : public AnimationSettingsBase {
public:
    Platform::Vector3 to{0, 0, 0};  // degrees
    float duration = 1;             // seconds
    Platform::Ease ease = Platform::Ease::Linear;
    bool isRelative = false;
    bool isLocal = false;

    Platform::Tween Play(Platform::Transform& node) const override;
};

// Uniform local scale to `to` over `duration` seconds.
class Scale : public AnimationSettingsBase {
public:
    float to = 1;
    float duration = 1;  // seconds
    Platform::Ease ease = Platform::Ease::Linear;
    bool isRelative = false;

    Platform::Tween Play(Platform::Transform& node) const override;
};

}  // namespace Utilities
