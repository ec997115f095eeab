/*
 * Each Play builds a tween from the stored settings, sets its ease and relative mode, and returns
 * it so the caller can go on configuring it.
 */
#include "kit/animations/AnimationSettings.h"

namespace Utilities {

Platform::Tween Move::Play(Platform::Transform& node) const {
    Platform::Tween tween = Platform::DOMove(node, to, duration);
    tween.SetEase(ease).SetRelative(isRelative);
    return tween;
}

Platform::Tween Rotation::Play(Platform::Transform& node) const {
    // FastBeyond360 keeps angles above a full turn: from 0, a target of 720 spins twice.
    Platform::Tween tween = isLocal ? Platform::DOLocalRotate(node, to, duration, Platform::RotateMode::FastBeyond360)
                                    : Platform::DORotate(node, to, duration, Platform::RotateMode::FastBeyond360);
    tween.SetEase(ease).SetRelative(isRelative);
    return tween;
}

Platform::Tween Scale::Play(Platform::Transform& node) const {
    Platform::Tween tween = Platform::DOScale(node, to, duration);
    tween.SetEase(ease).SetRelative(isRelative);
    return tween;
}

}  // namespace Utilities
