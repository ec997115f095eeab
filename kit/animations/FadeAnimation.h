#pragma once
// Fades the alpha of the target's MeshRenderer (the engine's sprite) and of its UI Graphic to
// CalculatedTo; from zero up to the graphic's own alpha with _fromZero.
#include "kit/animations/DAnimation.h"

namespace Tessel::Animations {

class FadeAnimation : public DAnimation {
public:
    bool _fromZero = false;  // UI graphic: start at alpha 0 and fade in to its current alpha

    // Throws InvalidOperationException when the target has nothing to fade.
    Platform::Tween CreateTween() override;
};

}  // namespace Tessel::Animations
